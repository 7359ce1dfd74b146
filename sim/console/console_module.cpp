/*
 * Simulates the converter's serial console as a state machine fed bytes and times. Receive splits
 * incoming bytes into lines, logging every byte and line, and HandleLine routes each line by
 * state: user name, then password, then commands once logged in. Timed steps, the end of a boot
 * and the end of a failed-login pause, wait in m_due until Advance carries them out. With a shared
 * stored configuration, the console copies its network values at start and after each boot and
 * writes back what "set network" names. It also restarts when FollowStoredBoot sees a boot it has
 * not yet followed. Faults can silence, garble or override replies.
 */
#include "sim/console/console_module.h"

#include <algorithm>
#include <array>
#include <utility>

#include "sim/console/console_replies.h"
#include "text/ipv4.h"

namespace sim::console {
namespace {

constexpr std::string_view kEnd = "\r\n";
constexpr std::string_view kPrompt = "#> ";
constexpr std::string_view kLoginPrompt = "login: ";
constexpr std::string_view kPasswordPrompt = "password: ";
constexpr std::string_view kLoginIncorrect = "Login incorrect";
// A console takes lines of a sane length; the rest of a longer line is dropped.
constexpr std::size_t kMaxLine = 1024;
// Cap on the raw byte log, 1048576 bytes; later bytes are still handled but not recorded.
constexpr std::size_t kMaxLoggedBytes = 1 << 20;

// The profile names "set profile profile=" takes; "show profile" lists udp_sockets as
// udp_socket.
constexpr std::array<std::string_view, 10> kProfiles = {
    "console_management", "ia",          "modem_emulation", "realport",     "tcp_sockets",
    "tunneling",          "udp_sockets", "custom",          "local_config", "ppp"};

// Removes every NUL, CR and LF anywhere in the line, then strips spaces and tabs at both ends; "
// ip\0 \r" becomes "ip", and an all-blank line becomes empty.
std::string Trimmed(const std::string& raw) {
    std::string text;
    for (char c : raw)
        if (c != '\0' && c != '\r' && c != '\n') text += c;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits only on spaces, skipping runs of them, so tabs stay inside words; "set  network ip=1"
// gives three words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        // For the last word find returns npos, and min turns that into the text's end.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

bool IsAddress(const std::string& value) { return text::ParseIpv4(value).has_value(); }

bool IsOnOff(const std::string& value) { return value == "on" || value == "off"; }

std::string Refusal(const std::string& echo, const std::string& message) {
    return echo + std::string(kEnd) + "error: " + message + std::string(kEnd) + std::string(kRefusalFootnote) +
           std::string(kEnd) + std::string(kEnd) + std::string(kPrompt);
}

}  // namespace

// The stored values override those in the options, and the boot counter starts at the stored one
// so the first Receive does not treat an earlier boot as new.
ConsoleModule::ConsoleModule(ConsoleOptions options, platform::Clock::time_point now)
    : m_options(std::move(options)), m_started(now), m_settings(m_options.settings) {
    if (m_options.stored) {
        m_bootsFollowed = m_options.stored->LastBoot().number;
        TakeStoredNetwork();
    }
    // startLoggedIn has no effect when the user list is empty.
    if (m_options.startLoggedIn && !m_options.users.empty()) {
        m_state = ConsoleState::kLoggedIn;
        m_user = m_options.users.front().name;
    }
}

void ConsoleModule::ClearLog() {
    m_lines.clear();
    m_bytes.clear();
}

std::string ConsoleModule::Receive(std::string_view bytes, platform::Clock::time_point now) {
    FollowStoredBoot();
    // Logs only what fits under the cap; with 1048570 bytes logged, 10 more log just 6.
    if (m_bytes.size() < kMaxLoggedBytes) m_bytes.append(bytes.substr(0, kMaxLoggedBytes - m_bytes.size()));
    std::string out;
    for (char c : bytes) {
        // The LF of a CR LF pair ends no line of its own; it is appended to the logged line that
        // the CR ended.
        if (m_afterCr && c == '\n') {
            m_afterCr = false;
            if (!m_lines.empty()) m_lines.back() += '\n';
            continue;
        }
        // Any other byte breaks the pairing, so a later LF ends a new, possibly empty, line.
        m_afterCr = false;
        if (c == '\r' || c == '\n') {
            m_lines.push_back(m_line + c);
            m_afterCr = c == '\r';
            out += HandleLine(std::exchange(m_line, std::string()), now);
            continue;
        }
        // Characters past kMaxLine are dropped, but the line still ends at its CR or LF.
        if (m_line.size() < kMaxLine) m_line += c;
    }
    return out;
}

std::string ConsoleModule::Advance(platform::Clock::time_point now) {
    // A restart made on the LAN side is noticed first, so the due time it sets is the one checked
    // below.
    FollowStoredBoot();
    if (!m_due || now < *m_due) return {};
    m_due.reset();
    std::string out;
    if (m_state == ConsoleState::kBooting) {
        TakeStoredNetwork();
        out = std::string(kEnd) + "TQ7 converter console" + std::string(kEnd) + std::string(kEnd) +
              std::string(kLoginPrompt);
    } else if (m_state == ConsoleState::kLoginDelay) {
        out = std::string(kLoginIncorrect) + std::string(kEnd) + std::string(kEnd) + std::string(kLoginPrompt);
    }
    // Both timed states end at the login prompt even when the console is silent; silence only
    // withholds the text.
    m_state = ConsoleState::kLoginPrompt;
    return m_faults.silent ? std::string() : Garbled(std::move(out));
}

std::string ConsoleModule::HandleLine(const std::string& raw, platform::Clock::time_point now) {
    // Lines arriving during a boot or a login pause, or while the console is silent, are lost;
    // Receive has already logged them.
    if (m_faults.silent || m_state == ConsoleState::kBooting || m_state == ConsoleState::kLoginDelay) return {};
    const std::string text = Trimmed(raw);
    // A canned reply is matched against the trimmed line and overrides the handling of every
    // remaining state.
    if (const auto reply = m_faults.replies.find(text); reply != m_faults.replies.end()) return Garbled(reply->second);
    switch (m_state) {
        case ConsoleState::kLoginPrompt: return Garbled(UserName(text));
        case ConsoleState::kPasswordPrompt: return Garbled(Password(text, now));
        default: return Garbled(Command(text, now));
    }
}

std::string ConsoleModule::UserName(const std::string& name) {
    const std::string echo = name + std::string(kEnd);
    // An empty user name is refused at once, without asking for a password.
    if (name.empty())
        return echo + std::string(kLoginIncorrect) + std::string(kEnd) + std::string(kEnd) + std::string(kLoginPrompt);
    m_pendingUser = name;
    m_state = ConsoleState::kPasswordPrompt;
    return echo + std::string(kPasswordPrompt);
}

// Checks the password together with the name given before, and never echoes it; a failed attempt
// forgets the name.
std::string ConsoleModule::Password(const std::string& password, platform::Clock::time_point now) {
    const bool known = std::any_of(m_options.users.begin(), m_options.users.end(), [&](const ConsoleUser& user) {
        return user.name == m_pendingUser && user.password == password;
    });
    if (known) {
        m_state = ConsoleState::kLoggedIn;
        m_user = std::exchange(m_pendingUser, std::string());
        return std::string(kEnd) + std::string(kEnd) + std::string(kPrompt);
    }
    m_pendingUser.clear();
    m_state = ConsoleState::kLoginPrompt;
    // Nothing at all is sent, and the state is already back at the login prompt.
    if (m_options.quietLoginFailure) return {};
    // With a delay, only CR LF goes out now; Advance sends "Login incorrect" and the prompt once
    // the delay has passed.
    if (m_options.failedLoginDelay.count() > 0) {
        m_state = ConsoleState::kLoginDelay;
        m_due = now + platform::Scaled(m_options.failedLoginDelay);
        return std::string(kEnd);
    }
    return std::string(kEnd) + std::string(kLoginIncorrect) + std::string(kEnd) + std::string(kEnd) +
           std::string(kLoginPrompt);
}

std::string ConsoleModule::Command(const std::string& command, platform::Clock::time_point now) {
    const std::string echo = command + std::string(kEnd);
    if (command.empty()) return echo + std::string(kPrompt);
    // Checked before "exit", "boot" and "set", so any of those can be made to fail as well.
    if (m_faults.failingCommands.count(command) != 0)
        return echo + std::string(kEnd) + "Error: " + command + ": command failed" + std::string(kEnd) +
               std::string(kEnd) + std::string(kPrompt);
    if (command == "exit") {
        m_state = ConsoleState::kLoginPrompt;
        m_user.clear();
        return echo + std::string(kEnd) + std::string(kLoginPrompt);
    }
    if (command == "boot action=r") {
        StartBoot(now);
        // Taking the number Reboot returns as followed keeps FollowStoredBoot from starting this
        // boot a second time.
        if (m_options.stored) m_bootsFollowed = m_options.stored->Reboot(now);
        return echo + std::string(kEnd) + "Rebooting..." + std::string(kEnd);
    }
    // Only lines beginning with "set " go to Set; anything Body does not know gets the
    // unknown-command error.
    if (command.rfind("set ", 0) == 0) return Set(command);
    const std::string body = Body(command, now);
    if (body.empty())
        return echo + std::string(kEnd) + "Error: unknown command" + std::string(kEnd) + std::string(kEnd) +
               std::string(kPrompt);
    return echo + body + std::string(kPrompt);
}

// Uptime counts from construction in m_started, not from the last boot.
std::string ConsoleModule::Body(std::string_view command, platform::Clock::time_point now) const {
    if (command == "show network") return NetworkReport(m_settings);
    if (command == "show ethernet") return EthernetReport(m_settings);
    if (command == "show profile") return ProfileReport(m_settings);
    if (command == "display device") return DeviceReport(m_options.identity);
    if (command == "display uptime")
        return UptimeReport(std::chrono::duration_cast<std::chrono::seconds>(now - m_started));
    if (command == "show permissions") return PermissionsReport(m_user);
    return {};
}

// "set GROUP NAME=VALUE ...": every pair is checked before any is taken, so a refused line
// changes nothing.
std::string ConsoleModule::Set(const std::string& command) {
    const std::string echo = command + std::string(kEnd);
    const std::vector<std::string> words = Words(command);
    // A group and at least one pair are needed, so "set network" alone is refused.
    if (words.size() < 3) return Refusal(echo, "missing setting");
    const std::string& group = words[1];
    static const std::map<std::string, std::set<std::string>> kNames = {
        {"network", {"ip", "submask", "gateway", "static", "dhcp"}},
        {"ethernet", {"speed"}},
        {"profile", {"profile"}},
    };
    const auto names = kNames.find(group);
    if (names == kNames.end()) return Refusal(echo, "unknown group \"" + group + "\"");

    // Changes are made in a copy, and m_settings is replaced only after every pair has passed.
    ConsoleSettings changed = m_settings;
    std::set<std::string> named;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        const std::string name = words[i].substr(0, equals);
        // A word without '=' is refused just below as an unknown setting.
        const std::string value = equals == std::string::npos ? std::string() : words[i].substr(equals + 1);
        if (equals == std::string::npos || names->second.count(name) == 0)
            return Refusal(echo, "unknown setting \"" + words[i] + "\"");
        if (const auto refused = m_faults.refusedSettings.find(name); refused != m_faults.refusedSettings.end())
            return Refusal(echo, refused->second);
        const std::string invalid = "invalid value \"" + value + "\" for " + name;
        if (name == "ip" || name == "submask" || name == "gateway") {
            if (!IsAddress(value)) return Refusal(echo, invalid);
            (name == "ip" ? changed.ipAddress : name == "submask" ? changed.submask : changed.gateway) = value;
        } else if (name == "static" || name == "dhcp") {
            if (!IsOnOff(value)) return Refusal(echo, invalid);
            // dhcp=on and static=off both give true, while dhcp=off and static=on give false; a
            // later pair on the same line overrides an earlier one.
            changed.dhcp = (name == "dhcp") == (value == "on");
        } else if (name == "speed") {
            if (value != "auto" && value != "10" && value != "100") return Refusal(echo, invalid);
            changed.speed = value;
        } else {
            // Needs an exact match, so "udp_socket", the form "show profile" prints, is refused.
            if (std::find(kProfiles.begin(), kProfiles.end(), value) == kProfiles.end()) return Refusal(echo, invalid);
            changed.profile = value;
        }
        named.insert(name);
    }
    m_settings = changed;
    // Only the four network values can reach the stored configuration; speed and profile stay with
    // this console.
    StoreNetwork(named, changed);
    return echo + std::string(kEnd) + std::string(kPrompt);
}

// Clears the session and any half-typed line, and sets the end of the scaled boot silence as the
// next due time, replacing any pending login pause.
void ConsoleModule::StartBoot(platform::Clock::time_point at) {
    m_state = ConsoleState::kBooting;
    m_user.clear();
    m_pendingUser.clear();
    m_line.clear();
    m_due = at + platform::Scaled(m_options.bootSilence);
}

// A restart made on the LAN side restarts the console as well.
void ConsoleModule::FollowStoredBoot() {
    if (!m_options.stored) return;
    const sim::Boot boot = m_options.stored->LastBoot();
    if (boot.number == m_bootsFollowed) return;
    m_bootsFollowed = boot.number;
    // Timed from the moment of the stored boot rather than now, so its silence may already be over
    // at the next Advance.
    StartBoot(boot.at);
}

// Copies the address, mask, gateway and DHCP values only; speed and profile are never taken from
// storage.
void ConsoleModule::TakeStoredNetwork() {
    if (!m_options.stored) return;
    const StoredNetwork network = m_options.stored->Network();
    m_settings.ipAddress = network.ipAddress;
    m_settings.submask = network.submask;
    m_settings.gateway = network.gateway;
    m_settings.dhcp = network.dhcp;
}

// Only what the command named: the other stored settings may hold a change from the LAN side that
// this console shows only after a restart.
void ConsoleModule::StoreNetwork(const std::set<std::string>& names, const ConsoleSettings& settings) {
    if (!m_options.stored) return;
    // Only fields named by the command are overwritten, leaving values the LAN side stored intact.
    m_options.stored->Change([&](StoredNetwork& network) {
        if (names.count("ip") != 0) network.ipAddress = settings.ipAddress;
        if (names.count("submask") != 0) network.submask = settings.submask;
        if (names.count("gateway") != 0) network.gateway = settings.gateway;
        if (names.count("static") != 0 || names.count("dhcp") != 0) network.dhcp = settings.dhcp;
    });
}

// Maps each byte to one with the top bit set, mixed with its position, so equal text garbles
// alike. For example, 'A' (65) at position 0 gives 65*37 = 2405, 2405 & 0x7F = 101, and 0x80|101 =
// 0xE5.
std::string ConsoleModule::Garbled(std::string text) const {
    if (!m_faults.garbage) return text;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(0x80 | ((static_cast<unsigned char>(text[i]) * 37u + i * 11u) & 0x7F));
    return text;
}

}  // namespace sim::console
