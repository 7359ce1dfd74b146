/*
 * Carries out the command lines that plug simulated converters into the fake device tree and pull
 * them out. Answer rejects NUL bytes and numbers errors, Carry splits the line into words and
 * picks the command, and Plug, Unplug and List work on m_plugged, where each converter's serial
 * number, tty and console are kept. No two converters plugged in share a serial number or a tty.
 */
#include "tools/tq7sim/usb_plugging.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/ftdi.h"
#include "text/terminal_text.h"

namespace tq7sim {
namespace {

// Splits at spaces, tabs and carriage returns, so a line ended by CR LF gives no trailing CR word,
// and runs of separators give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::string Error(std::string_view why) { return "error: " + std::string(why) + '\n'; }

std::string TtyName(std::int32_t number) { return "ttyUSB" + std::to_string(number); }

// What a serial number may be: a sysfs attribute on one line, one word in these commands, and no
// longer than the driver keeps, or two units would be listed as one.
bool UsableSerial(std::string_view serial) {
    // A leading dash is refused, so that no serial number can be taken for an option such as
    // --password.
    return !serial.empty() && serial.size() <= platform::kFtdiSerialNumberBytes && !serial.starts_with("-") &&
           std::ranges::all_of(serial, [](char c) { return c > ' ' && c < 0x7f; });
}

// A MAC of the locally administered range, one per converter plugged in.
std::string MacFor(int index) {
    // Seventeen characters and a NUL: index 258, for example, gives 02:00:00:00:01:02.
    char text[18];
    std::snprintf(text, sizeof text, "02:00:00:%02x:%02x:%02x", (index >> 16) & 0xff, (index >> 8) & 0xff,
                  index & 0xff);
    return text;
}

}  // namespace

void UsbPlugging::Adopt(const sim::console::FakeUsbSerial& device, sim::console::SimulatedConsole& console) {
    m_plugged.push_back({device.serial, device.ttyNumber, &console});
}

std::string_view UsbPlugging::CommandHelp() {
    return "plug [SERIAL] [--password WORD]  plug in a converter with its own serial number (the next\n"
           "                                 free one when none is given), tty and settings; with\n"
           "                                 --password its console takes that password instead\n"
           "unplug SERIAL|ttyUSBN            pull it out: the line hangs up, its tty goes\n"
           "list                             the converters plugged in: serial, tty and IP address\n"
           "help                             these lines\n";
}

std::string UsbPlugging::Answer(std::string_view line, std::size_t number) {
    // A NUL byte is refused before any word is looked at.
    std::string answer = line.find('\0') == std::string_view::npos ? Carry(line) : Error("a NUL byte in the line");
    if (answer.starts_with("error: ")) answer.insert(7, "line " + std::to_string(number) + ": ");
    return answer;
}

std::string UsbPlugging::Carry(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return {};
    if (words[0] == "plug") return Plug(words);
    if (words[0] == "unplug") return Unplug(words);
    // "list" or "help" followed by more words falls through to the unknown-command error.
    if (words[0] == "list" && words.size() == 1) return List();
    if (words[0] == "help" && words.size() == 1) return std::string(CommandHelp());
    return Error("unknown command '" + text::RepeatedText(line) + "': plug, unplug, list or help");
}

std::string UsbPlugging::Plug(const std::vector<std::string_view>& words) {
    std::string serial;
    sim::console::ConsoleOptions options;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--password") {
            // The word after --password is taken whatever it is, even one that would pass as a
            // serial number.
            if (++i == words.size()) return Error("--password needs a word");
            options.users.front().password = std::string(words[i]);
        } else if (serial.empty() && UsableSerial(words[i])) {
            serial = std::string(words[i]);
        } else {
            return Error("plug takes a serial number of up to " + std::to_string(platform::kFtdiSerialNumberBytes) +
                         " printable characters and --password WORD, not '" + text::RepeatedText(words[i]) + "'");
        }
    }
    if (serial.empty()) serial = NextFreeSerial();
    // A serial number given on the line may match one already plugged in. NextFreeSerial never
    // returns such a one.
    if (std::ranges::find(m_plugged, serial, &Plugged::serial) != m_plugged.end())
        return Error("a converter with serial number " + serial + " is plugged in already");
    const sim::console::FakeUsbSerial device{.ttyNumber = LowestFreeTty(), .serial = serial};
    // m_plugs starts at 1, so the first plug command gives 02:00:00:00:00:02. It goes up even when
    // AddConsole then throws.
    options.identity.mac = MacFor(++m_plugs);
    try {
        sim::console::SimulatedConsole& console = m_tree.AddConsole(device, std::move(options));
        // Recorded only after AddConsole returns, so a throw leaves m_plugged as it was.
        m_plugged.push_back({serial, device.ttyNumber, &console});
    } catch (const std::exception& problem) {
        return Error(std::string("cannot plug it in: ") + problem.what());
    }
    return "plugged " + serial + " on " + TtyName(device.ttyNumber) + '\n';
}

std::string UsbPlugging::Unplug(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return Error("unplug takes one serial number or tty name");
    const auto plugged = std::ranges::find_if(
        m_plugged, [&](const Plugged& one) { return one.serial == words[1] || TtyName(one.tty) == words[1]; });
    if (plugged == m_plugged.end()) return Error("no converter '" + text::RepeatedText(words[1]) + "' is plugged in");
    // Built before erase, which would leave `plugged` pointing at no entry.
    const std::string answer = "unplugged " + plugged->serial + " from " + TtyName(plugged->tty) + '\n';
    plugged->console->Unplug();
    m_plugged.erase(plugged);
    return answer;
}

std::string UsbPlugging::List() const {
    std::string answer;
    for (const Plugged& one : m_plugged)
        answer += one.serial + '\t' + TtyName(one.tty) + '\t' + one.console->Settings().ipAddress + '\n';
    // The count line ends every answer. An empty bus answers "listed 0".
    return answer + "listed " + std::to_string(m_plugged.size()) + '\n';
}

std::string UsbPlugging::NextFreeSerial() {
    for (;; ++m_nextSerial) {
        char serial[16];
        // Taking the counter modulo a million keeps six digits, so 1 gives TQ7000001 and 1000001
        // gives it again. A number already plugged in is skipped.
        std::snprintf(serial, sizeof serial, "TQ7%06d", m_nextSerial % 1000000);
        if (std::ranges::find(m_plugged, std::string_view(serial), &Plugged::serial) == m_plugged.end()) {
            ++m_nextSerial;
            return serial;
        }
    }
}

// As the kernel numbers them: a tty given up is given to the next device.
std::int32_t UsbPlugging::LowestFreeTty() const {
    // With ttys 0, 1 and 3 plugged in, this returns 2.
    std::int32_t number = 0;
    while (std::ranges::find(m_plugged, number, &Plugged::tty) != m_plugged.end()) ++number;
    return number;
}

}  // namespace tq7sim
