#include "tools/tq7ctl/usb/usb_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/whole_file.h"
#include "settings/config_file_format.h"
#include "text/latin1.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/provision/usb_provision.h"
#include "tools/tq7ctl/usb/tty_access.h"
#include "tools/tq7ctl/usb/usb_output.h"
#include "tools/tq7ctl/usb/usb_session.h"
#include "usb_console/converters.h"
#include "usb_console/exchanges.h"
#include "usb_console/link.h"
#include "usb_console/reports.h"
#include "usb_console/settings_exchanges.h"

namespace tq7ctl {
namespace {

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

// Over the logged-in console: the command's own work. The link stays as the work leaves it.
class CommandWork {
public:
    CommandWork(UsbSession& session, const UsbInvocation& invocation, std::ostream& out)
        : m_session(session), m_invocation(invocation), m_out(out) {}

    ExitCode Work(const std::optional<ShownSettings>& fromFile) {
        switch (m_invocation.command) {
            case UsbCommand::Show: return Show();
            case UsbCommand::Save: return Save();
            case UsbCommand::Set: return Set();
            case UsbCommand::Load: return Load(*fromFile);
            case UsbCommand::Report: return Report();
            case UsbCommand::Restart: return m_session.Restart();
            case UsbCommand::List:
            case UsbCommand::Provision: break;
        }
        return kExitOk;
    }

private:
    ExitCode Show() {
        if (!m_session.Read()) return kExitNoAnswer;
        const settings::ConfigFileValues values = FileValuesOf(m_session.Shown());
        const KeysNotRead notRead = NotReadIn(m_session.Shown());
        m_out << (m_invocation.json ? SettingsJson(values, notRead) : SettingsLines(values, notRead));
        return kExitOk;
    }

    ExitCode Save() {
        if (!m_session.Read()) return kExitNoAnswer;
        if (auto why = WhyNotAsShown(m_session.Shown(), ShownUse::kSave)) return m_session.Refuse(*why);
        const std::string text = settings::ConfigFileText(FileValuesOf(m_session.Shown()));
        if (m_invocation.file == "-") {
            m_out << text;
            return kExitOk;
        }
        const auto outcome = platform::WriteWholeFile(m_invocation.file, text);
        if (outcome.cause == platform::FileCause::kNone) return kExitOk;
        return m_session.Refuse(FileFailure("write", m_invocation.file, outcome.cause));
    }

    ExitCode Set() {
        if (!m_session.Read()) return kExitNoAnswer;
        ShownSettings wanted = m_session.Shown();
        if (m_invocation.ipAddress) wanted.ipAddress = {*m_invocation.ipAddress};
        if (m_invocation.submask) wanted.submask = {*m_invocation.submask};
        if (m_invocation.gateway) wanted.gateway = {*m_invocation.gateway};
        if (m_invocation.dhcp) wanted.dhcp = ChoiceOfDhcp(*m_invocation.dhcp);
        if (m_invocation.speed) wanted.speed = ChoiceOfSpeed(*m_invocation.speed);
        if (m_invocation.profile) wanted.profile = ChoiceOfProfile(*m_invocation.profile);
        const bool addresses = m_invocation.ipAddress || m_invocation.submask || m_invocation.gateway;
        if (addresses && wanted.dhcp.position != settings::kDhcpOff)
            return m_session.Refuse(
                "the converter takes its address from DHCP, so --ip, --mask and --gateway would not be "
                "sent: add --dhcp off");
        return ApplyAndRestart(wanted);
    }

    // The file's values replace all six, after the read a connect makes.
    ExitCode Load(const ShownSettings& fromFile) {
        if (!m_session.Read()) return kExitNoAnswer;
        return ApplyAndRestart(fromFile);
    }

    // One login for the change and its restart; a run a signal stopped is not restarted.
    ExitCode ApplyAndRestart(const ShownSettings& wanted) {
        const ExitCode applied = m_session.Apply(wanted);
        if (applied == kExitOk && m_invocation.restart && StopSignals::Caught() == 0) return m_session.Restart();
        return applied;
    }

    ExitCode Report() {
        UsbLink& link = m_session.Link();
        for (const int report : m_invocation.reports) {
            if (StopSignals::Caught() != 0) break;
            const ConsoleReport& which = kConsoleReports[static_cast<std::size_t>(report)];
            const ReportOutcome outcome = RunConsoleReport(link.handle, which);
            if (outcome.failed) {
                // An "Error" in the reply leaves the link working and the console logged in.
                ConsoleLeave(link, m_session.Events());
                EndOnLostLink(link, m_session.Events());
                return kExitNoAnswer;
            }
            m_out << which.command << '\n';
            for (const std::string& line : outcome.lines) m_out << text::TerminalText(text::Latin1ToUtf8(line)) << '\n';
        }
        return kExitOk;
    }

    UsbSession& m_session;
    const UsbInvocation& m_invocation;
    std::ostream& m_out;
};

}  // namespace

ExitCode RunUsb(const UsbInvocation& invocation, const Surroundings& surroundings) {
    // It waits for converters to come and go: none attached yet is where it starts.
    if (invocation.command == UsbCommand::Provision) return RunUsbProvision(invocation, surroundings);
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
        if (loaded.shown)
            if (auto notSent = WhyNotAsShown(*loaded.shown, ShownUse::kSend)) loaded = {std::nullopt, *notSent};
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
    UsbSession session(link, invocation, surroundings, *password.password);
    if (const ExitCode login = session.LogIn(*converter); login != kExitOk)
        return StopSignals::Caught() != 0 ? stopped() : login;
    // A signal during the login still leaves the console logged in: the logout follows at once.
    const ExitCode work =
        StopSignals::Caught() != 0 ? kExitOk : CommandWork(session, invocation, surroundings.out).Work(fromFile);
    const ExitCode logout = session.LogOut();
    if (StopSignals::Caught() != 0) return stopped();
    return work != kExitOk ? work : logout;
}

}  // namespace tq7ctl
