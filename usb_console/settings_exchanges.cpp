/*
 * Reads the converter's network, Ethernet and serial-profile settings with three "show" queries,
 * and writes them back as a sequence of "set" lines. Queries and sets are skipped once errorState
 * is set or the client is stopping. A link failure met along the way ends the session through
 * EndOnLostLink. ShownSettingsSink keeps what the loads found in m_shown, which SetLinesFor turns
 * into command lines.
 */
#include "usb_console/settings_exchanges.h"

#include <chrono>
#include <optional>

#include "platform/time.h"
#include "settings/reply_values.h"
#include "settings/set_commands.h"
#include "usb_console/exchanges.h"
#include "usb_console/link.h"
#include "usb_console/string_ids.h"

namespace usbconsole {

namespace {

using settings::ColumnAt;

// The console needs a moment between reports.
constexpr std::chrono::milliseconds kPauseBetweenQueries{1000};

// A refusal was told when it happened and concerns that one command; left standing it would
// make the next read or write skip every command without a word.
void ForgetEarlierRefusal(UsbLink& link) {
    if (link.errorState == kSetRefused) link.errorState = kNoError;
}

// The reply to `command` as the parsers read it, behind the command itself; nothing when the
// exchange was skipped or failed.
std::optional<std::string> Query(UsbLink& link, const ConsoleEvents& events, std::string_view command) {
    // Once one query has failed the link, the later ones send nothing and come back empty.
    if (link.errorState != kNoError || events.Stopping()) return std::nullopt;
    std::optional<std::string> reply = ConsoleShow(link, command);
    if (reply) reply->insert(0, command);
    return reply;
}

std::optional<ShownAddress> AddressIn(std::string_view reply, std::string_view keyword) {
    const auto value = settings::ColonLineValue(reply, keyword);
    // A reply without the keyword's line leaves that address out of the update, so the sink keeps
    // its earlier value.
    if (!value) return std::nullopt;
    return ShownAddress{ShownAddressText(*value)};
}

}  // namespace

void ShownSettingsSink::ShowNetwork(const std::optional<ShownAddress>& ipAddress,
                                    const std::optional<ShownAddress>& submask,
                                    const std::optional<ShownAddress>& gateway, std::optional<int> dhcp) {
    // Each missing value leaves its field as it was: a reply with only an ipaddress line updates
    // ipAddress alone.
    if (ipAddress) m_shown.ipAddress = *ipAddress;
    if (submask) m_shown.submask = *submask;
    if (gateway) m_shown.gateway = *gateway;
    if (dhcp) m_shown.dhcp = ChoiceOfDhcp(*dhcp);
}

void ShownSettingsSink::ShowSpeed(int position) { m_shown.speed = ChoiceOfSpeed(position); }

void ShownSettingsSink::ShowProfile(int position) { m_shown.profile = ChoiceOfProfile(position); }

bool LoadSettings(UsbLink& link, ConsoleEvents& events, SettingsSink& sink) {
    ForgetEarlierRefusal(link);
    // There is no pause once the client is stopping, so a signal does not cost the seconds left to
    // wait.
    const auto pause = [&] {
        if (!events.Stopping()) platform::SleepFor(kPauseBetweenQueries);
    };
    if (const auto reply = Query(link, events, "show network"))
        sink.ShowNetwork(AddressIn(*reply, "ipaddress"), AddressIn(*reply, "submask"), AddressIn(*reply, "gateway"),
                         settings::ParseDhcp(*reply));
    pause();
    if (const auto reply = Query(link, events, "show ethernet"))
        if (const auto speed = settings::ParseEthernetSpeed(*reply)) sink.ShowSpeed(*speed);
    pause();
    if (const auto reply = Query(link, events, "show profile")) {
        if (const auto profile = settings::ParseSerialProfile(*reply)) sink.ShowProfile(*profile);
        // Told whenever the profile query got a reply, even one the parser could not read.
        events.Tell(NoticeKind::kDone, StringText(kStringLoaded));
    }
    events.Log("Load wlan ok");
    events.Log("Load serial ok");
    // A stop, or replies the parsers could not read, still return true; only a link failure ends
    // the session.
    if (link.errorState != kLinkFailed) return true;
    EndOnLostLink(link, events);
    return false;
}

std::vector<std::string> SetLinesFor(const ShownSettings& shown) {
    using settings::SetCommandLine;
    std::vector<std::string> lines;
    const int dhcp = shown.dhcp.position;
    // With DHCP off, three address lines come first, giving seven lines in all; otherwise there
    // are four.
    if (dhcp == settings::kDhcpOff) {
        lines.push_back(SetCommandLine(settings::kSetIpAddress, shown.ipAddress.text));
        lines.push_back(SetCommandLine(settings::kSetSubmask, shown.submask.text));
        lines.push_back(SetCommandLine(settings::kSetGateway, shown.gateway.text));
    }
    lines.push_back(
        SetCommandLine(settings::kSetStatic, ColumnAt(settings::kDhcpModes, &settings::DhcpEntry::staticSent, dhcp)));
    lines.push_back(
        SetCommandLine(settings::kSetDhcp, ColumnAt(settings::kDhcpModes, &settings::DhcpEntry::dhcpSent, dhcp)));
    lines.push_back(SetCommandLine(
        settings::kSetSpeed,
        ColumnAt(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::sentKeyword, shown.speed.position)));
    lines.push_back(SetCommandLine(
        settings::kSetProfile,
        ColumnAt(settings::kSerialProfiles, &settings::SerialProfileEntry::sentKeyword, shown.profile.position)));
    return lines;
}

std::vector<SetOutcome> ApplySettings(UsbLink& link, ConsoleEvents& events, const ShownSettings& shown,
                                      const std::function<void(const SetOutcome&)>& answered) {
    ForgetEarlierRefusal(link);
    ClearReceiveBuffer(link);
    const std::vector<std::string> lines = SetLinesFor(shown);
    std::vector<SetOutcome> outcomes;
    for (const std::string& line : lines) {
        // A refusal stops the rest as well: errorState 2 breaks the loop, so the later lines are
        // never sent and get no outcome.
        if (link.errorState != kNoError || events.Stopping()) break;
        SetReply reply = ConsoleSendSet(link, events, line);
        outcomes.push_back({line, reply.errorState, std::move(reply.refusal)});
        // The callback sees each outcome before the next line goes out.
        if (answered) answered(outcomes.back());
    }
    // A refusal, already told by ConsoleSendSet, keeps the link open and the "saved" message
    // unsaid. A stop partway leaves errorState 0 but fewer outcomes than lines, so it also tells
    // nothing.
    if (link.errorState == kLinkFailed)
        EndOnLostLink(link, events);
    else if (link.errorState == kNoError && outcomes.size() == lines.size())
        events.Tell(NoticeKind::kDone, StringText(kStringSaved));
    return outcomes;
}

}  // namespace usbconsole
