#include "tools/tq7ctl/usb_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/whole_file.h"
#include "settings/config_file_format.h"
#include "text/latin1.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/stop_signals.h"
#include "tools/tq7ctl/tty_access.h"
#include "tools/tq7ctl/usb_output.h"
#include "usb_console/converters.h"
#include "usb_console/exchanges.h"
#include "usb_console/line_settings.h"
#include "usb_console/link.h"
#include "usb_console/reports.h"
#include "usb_console/settings_exchanges.h"

namespace tq7ctl {
namespace {

// What the exchanges tell goes to standard error when something went wrong; the steps that went
// through are what the command prints. With --verbose, so does the exchange log as it grows: each
// line sent and each reply, on a line of its own, the password never shown, not even where a
// reply echoes it.
class PrintedEvents final : public ConsoleEvents {
public:
    PrintedEvents(std::ostream& err, bool verbose, std::string_view password)
        : m_err(err), m_verbose(verbose), m_password(password) {}
    void Log(std::string_view entry) override {
        if (m_verbose) Print('"' + text::TerminalText(WithoutPassword(entry)) + '"');
    }
    void LogSecret(std::string_view) override { Print(std::string(kPasswordShown)); }
    void ClearLog() override {}
    void Tell(NoticeKind kind, std::string_view text) override {
        if (kind != NoticeKind::kDone) m_err << "tq7ctl: " << text::TerminalText(text) << '\n';
    }
    void Show(ConsoleView) override {}
    bool Stopping() const override { return StopSignals::Caught() != 0; }

private:
    void Print(const std::string& entry) {
        if (m_verbose) m_err << "tq7ctl: log: " << entry << '\n';
    }
    std::string WithoutPassword(std::string_view entry) const {
        std::string shown(entry);
        for (std::size_t at = 0; !m_password.empty() && (at = shown.find(m_password, at)) != std::string::npos;) {
            shown.replace(at, m_password.size(), kPasswordShown);
            at += kPasswordShown.size();
        }
        return shown;
    }

    static constexpr std::string_view kPasswordShown = "(the password)";
    std::ostream& m_err;
    bool m_verbose;
    std::string_view m_password;
};

std::string TtyPath(const ConverterEntry& converter) {
    return platform::FtdiDeviceNodePath(platform::FtdiRootsFromEnvironment(), converter.comPort).string();
}

std::string TtyName(const ConverterEntry& converter) { return "ttyUSB" + std::to_string(converter.comPort); }

std::string Listed(const std::vector<ConverterEntry>& converters) {
    std::string names;
    for (const ConverterEntry& converter : converters)
        names.append(names.empty() ? "" : ", ").append("'" + converter.text + "' (" + TtyName(converter) + ")");
    return names;
}

// The converter --device names (its entry text, its tty name or a path to its tty), or the only
// one.
std::optional<ConverterEntry> Chosen(const std::vector<ConverterEntry>& converters,
                                     const std::optional<std::string>& device, std::string& why) {
    if (!device) {
        if (converters.size() == 1) return converters.front();
        why = "several converters are attached: choose one with --device: " + Listed(converters);
        return std::nullopt;
    }
    const bool path = device->find('/') != std::string::npos;
    for (const ConverterEntry& converter : converters)
        if (converter.text == *device || TtyName(converter) == *device ||
            (path && LeadsToTty(*device, TtyPath(converter))))
            return converter;
    why = "no converter '" + *device + "' is attached; there are " + Listed(converters);
    return std::nullopt;
}

ExitCode List(const UsbInvocation& invocation, const std::vector<ConverterEntry>& converters, std::ostream& out) {
    for (const ConverterEntry& converter : converters)
        out << (invocation.json ? ConverterJson(converter, TtyPath(converter))
                                : ConverterLine(converter, TtyPath(converter)))
            << '\n';
    return kExitOk;
}

// With the cause's number, as the window shows it.
std::string FileFailure(std::string_view verb, const std::string& file, platform::FileCause cause) {
    return "cannot " + std::string(verb) + " '" + file + "': " + std::string(platform::FileCauseText(cause)) +
           " (cause " + std::to_string(static_cast<int>(cause)) + ")";
}

// A file given for load, read and checked before the converter is touched.
struct LoadedFile {
    std::optional<ShownSettings> shown;
    std::string error;
};

LoadedFile ReadSettingsFile(const std::string& file, std::istream& in) {
    std::string text;
    if (file == "-") {
        std::vector<char> start(settings::kLongestConfigFile);
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        text.assign(start.data(), static_cast<std::size_t>(in.gcount()));
    } else {
        const auto outcome = platform::ReadFileStart(file, settings::kLongestConfigFile, text);
        if (outcome.cause != platform::FileCause::kNone)
            return {std::nullopt, FileFailure("read", file, outcome.cause)};
    }
    const settings::ConfigFileValues values = settings::ParseConfigFile(text);
    if (auto why = WhyFileCannotBeShown(values))
        return {std::nullopt, "'" + file + "': " + *why + "; nothing was sent"};
    const ShownSettings shown = ShownFromFile(values);
    if (auto why = WhyNotAsShown(shown, ShownUse::kSend)) return {std::nullopt, *why};
    return {shown, {}};
}

// Over the logged-in console: the command's own work. The link stays as the work leaves it.
class Session {
public:
    Session(UsbLink& link, const UsbInvocation& invocation, const Surroundings& surroundings,
            const std::string& password)
        : m_link(link),
          m_invocation(invocation),
          m_out(surroundings.out),
          m_err(surroundings.err),
          m_events(surroundings.err, invocation.verbose, password),
          m_password(password) {}

    ExitCode LogIn(const ConverterEntry& converter) {
        UsbLatchLineSettings(m_link, m_invocation.baudPosition, m_invocation.modePosition);
        if (!UsbOpenConverter(m_link, m_events, converter.text)) {
            if (auto why = WhyTtyDidNotOpen(TtyPath(converter), m_link.lastStatus))
                m_err << "tq7ctl: " << text::TerminalText(*why) << '\n';
            return kExitEngineFailure;
        }
        UsbPurge(m_link);
        return ConsoleConnect(m_link, m_events, m_invocation.login, m_password) ? kExitOk : kExitNoAnswer;
    }

    ExitCode Work(const std::optional<ShownSettings>& fromFile) {
        switch (m_invocation.command) {
            case UsbCommand::Show: return Show();
            case UsbCommand::Save: return Save();
            case UsbCommand::Set: return Set();
            case UsbCommand::Load: return Load(*fromFile);
            case UsbCommand::Report: return Report();
            case UsbCommand::Restart: return Restart();
            case UsbCommand::List: break;
        }
        return kExitOk;
    }

    // A lost link has been told and the link closed.
    ExitCode LogOut() {
        if (!UsbIsOpen(m_link)) return kExitOk;
        return ConsoleLogout(m_link, m_events, LogoutCaller::kDisconnect) == LogoutResult::kFailed ? kExitNoAnswer
                                                                                                   : kExitOk;
    }

private:
    // What the replies give since this login; the rest stays not read. False when the link was lost
    // or a signal stopped the read.
    bool Read() {
        m_shown = UnreadShownSettings();
        ShownSettingsSink sink(m_shown);
        return LoadSettings(m_link, m_events, sink) && StopSignals::Caught() == 0;
    }

    ExitCode Show() {
        if (!Read()) return kExitNoAnswer;
        const settings::ConfigFileValues values = FileValuesOf(m_shown);
        const KeysNotRead notRead = NotReadIn(m_shown);
        m_out << (m_invocation.json ? SettingsJson(values, notRead) : SettingsLines(values, notRead));
        return kExitOk;
    }

    ExitCode Save() {
        if (!Read()) return kExitNoAnswer;
        if (auto why = WhyNotAsShown(m_shown, ShownUse::kSave)) return Refuse(*why);
        const std::string text = settings::ConfigFileText(FileValuesOf(m_shown));
        if (m_invocation.file == "-") {
            m_out << text;
            return kExitOk;
        }
        const auto outcome = platform::WriteWholeFile(m_invocation.file, text);
        if (outcome.cause == platform::FileCause::kNone) return kExitOk;
        return Refuse(FileFailure("write", m_invocation.file, outcome.cause));
    }

    ExitCode Set() {
        if (!Read()) return kExitNoAnswer;
        ShownSettings wanted = m_shown;
        if (m_invocation.ipAddress) wanted.ipAddress = {*m_invocation.ipAddress};
        if (m_invocation.submask) wanted.submask = {*m_invocation.submask};
        if (m_invocation.gateway) wanted.gateway = {*m_invocation.gateway};
        if (m_invocation.dhcp) wanted.dhcp = ChoiceOfDhcp(*m_invocation.dhcp);
        if (m_invocation.speed) wanted.speed = ChoiceOfSpeed(*m_invocation.speed);
        if (m_invocation.profile) wanted.profile = ChoiceOfProfile(*m_invocation.profile);
        const bool addresses = m_invocation.ipAddress || m_invocation.submask || m_invocation.gateway;
        if (addresses && wanted.dhcp.position != settings::kDhcpOff)
            return Refuse(
                "the converter takes its address from DHCP, so --ip, --mask and --gateway would not be "
                "sent: add --dhcp off");
        return Apply(wanted);
    }

    // The file's values replace all six, after the read a connect makes.
    ExitCode Load(const ShownSettings& fromFile) {
        if (!Read()) return kExitNoAnswer;
        return Apply(fromFile);
    }

    ExitCode Apply(const ShownSettings& wanted) {
        if (auto why = WhyNotAsShown(wanted, ShownUse::kSend)) return Refuse(*why);
        // Each line as its answer comes: a run a signal stops has told what it changed.
        ApplySettings(m_link, m_events, wanted,
                      [this](const SetOutcome& outcome) { m_out << SetOutcomeLine(outcome) << std::flush; });
        if (m_link.errorState == kLinkFailed) return kExitNoAnswer;
        if (m_link.errorState == kSetRefused) return kExitRefused;
        // One login for the change and its restart; a run a signal stopped is not restarted.
        if (m_invocation.restart && StopSignals::Caught() == 0) return Restart();
        return kExitOk;
    }

    ExitCode Report() {
        for (const int report : m_invocation.reports) {
            if (StopSignals::Caught() != 0) break;
            const ConsoleReport& which = kConsoleReports[static_cast<std::size_t>(report)];
            const ReportOutcome outcome = RunConsoleReport(m_link.handle, which);
            if (outcome.failed) {
                // An "Error" in the reply leaves the link working and the console logged in.
                ConsoleLeave(m_link, m_events);
                EndOnLostLink(m_link, m_events);
                return kExitNoAnswer;
            }
            m_out << which.command << '\n';
            for (const std::string& line : outcome.lines) m_out << text::TerminalText(text::Latin1ToUtf8(line)) << '\n';
        }
        return kExitOk;
    }

    // The converter goes away to restart: there is no one left to log out.
    ExitCode Restart() {
        if (ConsoleRestart(m_link, m_events) != kNoError) {
            ConsoleLeave(m_link, m_events);
            EndOnLostLink(m_link, m_events);
            return kExitNoAnswer;
        }
        UsbClose(m_link);
        return kExitOk;
    }

    // The session goes on to log out; the command fails with `why`.
    ExitCode Refuse(const std::string& why) {
        m_err << "tq7ctl: " << text::TerminalText(why) << '\n';
        return kExitRefused;
    }

    UsbLink& m_link;
    const UsbInvocation& m_invocation;
    std::ostream& m_out;
    std::ostream& m_err;
    PrintedEvents m_events;
    const std::string& m_password;
    ShownSettings m_shown;
};

}  // namespace

ExitCode RunUsb(const UsbInvocation& invocation, const Surroundings& surroundings) {
    UsbLink link;
    const std::vector<ConverterEntry> converters = UsbFindConverters(link);
    if (!platform::IsOk(link.lastStatus)) {
        surroundings.err << "tq7ctl: the USB serial devices could not be listed\n";
        return kExitEngineFailure;
    }
    if (converters.empty()) {
        surroundings.err << "tq7ctl: no converter is attached over USB\n";
        if (auto why = WhyConvertersHaveNoTty(platform::FtdiRootsFromEnvironment().sysfs))
            surroundings.err << "tq7ctl: " << *why << '\n';
        return kExitEngineFailure;
    }
    if (invocation.command == UsbCommand::List) return List(invocation, converters, surroundings.out);

    std::string why;
    const std::optional<ConverterEntry> converter = Chosen(converters, invocation.device, why);
    if (!converter) return UsageError(surroundings.err, why, invocation.command);
    std::optional<ShownSettings> fromFile;
    if (invocation.command == UsbCommand::Load) {
        LoadedFile loaded = ReadSettingsFile(invocation.file, surroundings.in);
        // What is wrong is the file, not the command line.
        if (!loaded.shown) {
            surroundings.err << "tq7ctl: " << text::TerminalText(loaded.error) << '\n';
            return kExitRefused;
        }
        fromFile = std::move(loaded.shown);
    }
    // Seconds of logging in and reading are wasted on a file that cannot be written.
    if (invocation.command == UsbCommand::Save && invocation.file != "-") {
        const auto writable = platform::CheckWritable(invocation.file);
        if (writable.cause != platform::FileCause::kNone) {
            surroundings.err << "tq7ctl: " << text::TerminalText(FileFailure("write", invocation.file, writable.cause))
                             << '\n';
            return kExitRefused;
        }
    }
    PasswordResult password = surroundings.readPassword(invocation.passwordStdin, PasswordUse::kConsoleLogin);
    if (!password.password) return UsageError(surroundings.err, password.error, invocation.command);
    const PasswordWipe wipe(*password.password);

    const StopSignals stopSignals;
    const auto stopped = [] { return static_cast<ExitCode>(ExitForSignal(StopSignals::Caught())); };
    Session session(link, invocation, surroundings, *password.password);
    if (const ExitCode login = session.LogIn(*converter); login != kExitOk)
        return StopSignals::Caught() != 0 ? stopped() : login;
    // A signal during the login still leaves the console logged in: the logout follows at once.
    const ExitCode work = StopSignals::Caught() != 0 ? kExitOk : session.Work(fromFile);
    const ExitCode logout = session.LogOut();
    if (StopSignals::Caught() != 0) return stopped();
    return work != kExitOk ? work : logout;
}

}  // namespace tq7ctl
