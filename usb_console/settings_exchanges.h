#pragma once
// Reading the converter's settings over the logged-in console and writing them back with "set"
// commands. Each runs on one thread, like every exchange, and leaves its outcome in the link's
// errorState too.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "usb_console/events.h"
#include "usb_console/link.h"
#include "usb_console/shown_settings.h"

namespace usbconsole {

// Where the settings read go as each reply comes in, before the next is asked for.
class SettingsSink {
public:
    virtual ~SettingsSink() = default;
    // Each address comes with what the reply says, blank included, or as nothing when the reply
    // lacks its line (a cut-short reply); the DHCP list only a value it knows.
    virtual void ShowNetwork(const std::optional<ShownAddress>& ipAddress, const std::optional<ShownAddress>& submask,
                             const std::optional<ShownAddress>& gateway, std::optional<int> dhcp) = 0;
    virtual void ShowSpeed(int position) = 0;
    virtual void ShowProfile(int position) = 0;
};

// Reads "show network", "show ethernet" and "show profile", a second apart, into `sink`, and says
// "Configuration loaded" after the last. A refusal left from an earlier command is forgotten
// first. A lost link skips what is left and ends the session (EndOnLostLink); so does Stopping(),
// without ending it. False when the link was lost. Blocks a few seconds.
bool LoadSettings(UsbLink& link, ConsoleEvents& events, SettingsSink& sink);

// A SettingsSink that keeps what it is given over a picture of the settings; what it is not given
// stays as it was (not read, for a picture that starts as UnreadShownSettings).
class ShownSettingsSink final : public SettingsSink {
public:
    explicit ShownSettingsSink(ShownSettings& shown) : m_shown(shown) {}
    void ShowNetwork(const std::optional<ShownAddress>& ipAddress, const std::optional<ShownAddress>& submask,
                     const std::optional<ShownAddress>& gateway, std::optional<int> dhcp) override;
    void ShowSpeed(int position) override;
    void ShowProfile(int position) override;

private:
    ShownSettings& m_shown;
};

// The "set" command lines that write `shown`, in the order they go: the address, mask and
// gateway only for a static address (DHCP "Off"), then DHCP, speed and profile. The lists go by
// their selected positions, never by the texts they show.
std::vector<std::string> SetLinesFor(const ShownSettings& shown);

struct SetOutcome {
    std::string line;             // as sent, its line feed included
    std::int32_t errorState = 0;  // of the exchange: 0 taken, 1 the link failed, 2 refused
    std::string refusal;          // the converter's words when refused, Latin-1

    bool operator==(const SetOutcome&) const = default;
};

// Sends SetLinesFor(shown), stopping at the first command that fails or once the events say
// Stopping(), after forgetting a refusal left from an earlier command. A lost link ends the
// session (EndOnLostLink); a refusal has been told by its exchange; otherwise, when every line
// went, "Configuration saved" is told. Gives each command sent with its outcome, to `answered` as
// its answer comes and all of them at the end. About a second a command.
std::vector<SetOutcome> ApplySettings(UsbLink& link, ConsoleEvents& events, const ShownSettings& shown,
                                      const std::function<void(const SetOutcome&)>& answered = {});

}  // namespace usbconsole
