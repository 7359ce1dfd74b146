/*
 * Implements the session steps and the event sink that prints what the exchanges tell.
 * PrintedEvents sends notices to standard error, and with --verbose each log entry too, with every
 * occurrence of the password replaced. UsbSession keeps references to the link, the invocation,
 * the output streams and the password, so these must outlive it. A command calls LogIn first, then
 * Read or Apply as it needs. It ends with either Restart, which closes the link itself, or LogOut,
 * which does nothing once the link is closed.
 */
#include "tools/tq7ctl/usb/usb_session.h"

#include <vector>

#include "platform/ftdi_linux.h"
#include "settings/config_file_format.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/common/input_file.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/usb/tty_access.h"
#include "tools/tq7ctl/usb/usb_output.h"
#include "usb_console/exchanges.h"
#include "usb_console/line_settings.h"
#include "usb_console/settings_exchanges.h"

namespace tq7ctl {
namespace {

constexpr std::string_view kPasswordShown = "(the password)";

}  // namespace

// m_verbose is tested here before the masking work as well as in Print.
void PrintedEvents::Log(std::string_view entry) {
    if (m_verbose) Print('"' + text::TerminalText(WithoutPassword(entry)) + '"');
}

// The secret text is ignored; only the placeholder is printed, and only with --verbose, because
// Print checks the flag.
void PrintedEvents::LogSecret(std::string_view) { Print(std::string(kPasswordShown)); }

// kDone notices are dropped; every other kind is printed with the tool's prefix.
void PrintedEvents::Tell(usbconsole::NoticeKind kind, std::string_view text) {
    if (kind != usbconsole::NoticeKind::kDone) m_err << "tq7ctl: " << text::TerminalText(text) << '\n';
}

bool PrintedEvents::Stopping() const { return StopsNow(m_stopAt); }

void PrintedEvents::Print(const std::string& entry) {
    if (m_verbose) m_err << "tq7ctl: log: " << entry << '\n';
}

// Scanning resumes after each inserted placeholder, so the inserted text is never searched again.
// An empty password leaves the text unchanged, and the guard also keeps the loop from finding an
// empty match forever. With password "pw", "a pw pw" becomes "a (the password) (the password)".
std::string PrintedEvents::WithoutPassword(std::string_view entry) const {
    std::string shown(entry);
    for (std::size_t at = 0; !m_password.empty() && (at = shown.find(m_password, at)) != std::string::npos;) {
        shown.replace(at, m_password.size(), kPasswordShown);
        at += kPasswordShown.size();
    }
    return shown;
}

std::string TtyPath(const usbconsole::ConverterEntry& converter) {
    return platform::FtdiDeviceNodePath(platform::FtdiRootsFromEnvironment(), converter.comPort).string();
}

// comPort 0 gives "ttyUSB0".
std::string TtyName(const usbconsole::ConverterEntry& converter) {
    return "ttyUSB" + std::to_string(converter.comPort);
}

// With verb "read" and file "a.cfg": "cannot read 'a.cfg': " then the cause's text, then " (cause
// N)" with the cause's number.
std::string FileFailure(std::string_view verb, const std::string& file, platform::FileCause cause) {
    return "cannot " + std::string(verb) + " '" + file + "': " + std::string(platform::FileCauseText(cause)) +
           " (cause " + std::to_string(static_cast<int>(cause)) + ")";
}

// The read is capped at kLongestConfigFile bytes. A read failure and contents that cannot be shown
// both return no settings with a message, and only the second says nothing was sent.
LoadedFile ReadSettingsFile(const std::string& file, std::istream& in) {
    std::string text;
    if (const auto cause = ReadInputFile(file, in, settings::kLongestConfigFile, text);
        cause != platform::FileCause::kNone)
        return {std::nullopt, FileFailure("read", file, cause)};
    const settings::ConfigFileReading reading = settings::ReadConfigFile(text);
    if (auto why = usbconsole::WhyFileCannotBeShown(reading))
        return {std::nullopt, "'" + file + "': " + *why + "; nothing was sent"};
    return {usbconsole::ShownFromFile(reading.values), {}};
}

// A driver set in the surroundings takes the place of the system's.
platform::FtdiDriver& UsbDriverOf(const Surroundings& surroundings) {
    return surroundings.usbDriver ? *surroundings.usbDriver : platform::SystemFtdiDriver();
}

// m_events keeps a string_view of the same string that m_password refers to, so the caller's
// password must stay alive and unchanged for the whole session.
UsbSession::UsbSession(usbconsole::UsbLink& link, const UsbInvocation& invocation, const Surroundings& surroundings,
                       const std::string& password, StopAt stopAt)
    : m_link(link),
      m_invocation(invocation),
      m_out(surroundings.out),
      m_err(surroundings.err),
      m_events(surroundings.err, invocation.verbose, password, stopAt),
      m_password(password),
      m_stopAt(stopAt) {}

// If the open fails, the exit is kExitEngineFailure, with a tty-specific reason printed only when
// WhyTtyDidNotOpen finds one. If the console refuses the login or does not answer, the exit is
// kExitNoAnswer.
ExitCode UsbSession::LogIn(const usbconsole::ConverterEntry& converter) {
    usbconsole::UsbLatchLineSettings(m_link, m_invocation.baudPosition, m_invocation.modePosition);
    if (!usbconsole::UsbOpenConverter(m_link, m_events, converter.text)) {
        if (auto why = WhyTtyDidNotOpen(TtyPath(converter), m_link.lastStatus))
            m_err << "tq7ctl: " << text::TerminalText(*why) << '\n';
        return kExitEngineFailure;
    }
    usbconsole::UsbPurge(m_link);
    return usbconsole::ConsoleConnect(m_link, m_events, m_invocation.login, m_password) ? kExitOk : kExitNoAnswer;
}

bool UsbSession::Read() {
    // m_shown is reset to all not read before each load, so no value from an earlier read
    // survives. A stop signal that arrives after a complete load still makes the result false.
    m_shown = usbconsole::UnreadShownSettings();
    usbconsole::ShownSettingsSink sink(m_shown);
    return usbconsole::LoadSettings(m_link, m_events, sink) && !StopsNow(m_stopAt);
}

// A refusal from WhyNotAsShown returns before any line is sent, and m_taken stays empty in that
// case.
ExitCode UsbSession::Apply(const usbconsole::ShownSettings& wanted) {
    m_taken.clear();
    if (auto why = usbconsole::WhyNotAsShown(wanted, usbconsole::ShownUse::kSend)) return Refuse(*why);
    // Each line as its answer comes: a run a signal stops has told what it changed.
    const std::vector<usbconsole::SetOutcome> outcomes = usbconsole::ApplySettings(
        m_link, m_events, wanted,
        [this](const usbconsole::SetOutcome& outcome) { m_out << SetOutcomeLine(outcome) << std::flush; });
    // Only accepted lines are kept, cut at their first line feed.
    for (const usbconsole::SetOutcome& outcome : outcomes)
        if (outcome.errorState == usbconsole::kNoError)
            m_taken.push_back(outcome.line.substr(0, outcome.line.find('\n')));
    // A lost link outranks a refused line when the link's final state says which one happened.
    if (m_link.errorState == usbconsole::kLinkFailed) return kExitNoAnswer;
    if (m_link.errorState == usbconsole::kSetRefused) return kExitRefused;
    return kExitOk;
}

ExitCode UsbSession::Restart() {
    // Leaving the console and then ending as on a lost link runs on every failure here, and the
    // exit is always kExitNoAnswer.
    if (usbconsole::ConsoleRestart(m_link, m_events) != usbconsole::kNoError) {
        // An "Error" in the reply leaves the link working and the console logged in.
        usbconsole::ConsoleLeave(m_link, m_events);
        usbconsole::EndOnLostLink(m_link, m_events);
        return kExitNoAnswer;
    }
    usbconsole::UsbClose(m_link);
    return kExitOk;
}

ExitCode UsbSession::LogOut() {
    // A link already closed, for example by Restart, counts as logged out.
    if (!usbconsole::UsbIsOpen(m_link)) return kExitOk;
    return usbconsole::ConsoleLogout(m_link, m_events, usbconsole::LogoutCaller::kDisconnect) ==
                   usbconsole::LogoutResult::kFailed
               ? kExitNoAnswer
               : kExitOk;
}

// Only prints and returns kExitRefused; the link stays open, so the caller still logs out.
ExitCode UsbSession::Refuse(const std::string& why) {
    m_err << "tq7ctl: " << text::TerminalText(why) << '\n';
    return kExitRefused;
}

}  // namespace tq7ctl
