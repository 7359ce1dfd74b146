/*
 * Runs the usb commands against a converter's console over a USB serial link. List only enumerates
 * the converters. The other commands go through OverConsole, which lists and chooses a converter,
 * runs a precheck, reads the password, logs in, hands the logged-in UsbSession to the command's
 * work and logs out. Show, Save, Set and Load first call session.Read(), whose settings
 * session.Shown() then returns. Set and Load send their result through Apply, optionally followed
 * by a restart in the same login. Stop signals are checked between steps, and a caught one ends
 * the run with the signal's exit status, after a logout whenever the login succeeded.
 */
#include "tools/tq7ctl/usb/usb_commands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/whole_file.h"
#include "settings/config_file_format.h"
#include "text/latin1.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/common/stop_signals.h"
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

std::string Listed(const std::vector<usbconsole::ConverterEntry>& converters) {
    std::string names;
    for (const usbconsole::ConverterEntry& converter : converters)
        names.append(names.empty() ? "" : ", ").append("'" + converter.text + "' (" + TtyName(converter) + ")");
    return names;
}

// The converter --device names (its entry text, its tty name or a path to its tty), or the only
// one.
std::optional<usbconsole::ConverterEntry> Chosen(const std::vector<usbconsole::ConverterEntry>& converters,
                                                 const std::optional<std::string>& device, std::string& why) {
    // Attached has already refused an empty list. So without --device, one converter is taken and
    // two or more are refused.
    if (!device) {
        if (converters.size() == 1) return converters.front();
        why = "several converters are attached: choose one with --device: " + Listed(converters);
        return std::nullopt;
    }
    // A slash marks a path, and only a path is compared by device node. That lets a link such as
    // /dev/serial/by-id/... match the converter it leads to.
    const bool path = device->find('/') != std::string::npos;
    // The first converter matching by entry text, tty name or path wins.
    for (const usbconsole::ConverterEntry& converter : converters)
        if (converter.text == *device || TtyName(converter) == *device ||
            (path && LeadsToTty(*device, TtyPath(converter))))
            return converter;
    why = "no converter '" + *device + "' is attached; there are " + Listed(converters);
    return std::nullopt;
}

// The converters attached; none, said on standard error, when they could not be listed or none is.
std::optional<std::vector<usbconsole::ConverterEntry>> Attached(usbconsole::UsbLink& link, std::ostream& err) {
    std::vector<usbconsole::ConverterEntry> converters = usbconsole::UsbFindConverters(link);
    // Failure is read from link.lastStatus, not from the list, so a listing that failed is not
    // mistaken for no converters.
    if (!platform::IsOk(link.lastStatus)) {
        err << "tq7ctl: the USB serial devices could not be listed\n";
        return std::nullopt;
    }
    if (converters.empty()) {
        err << "tq7ctl: no converter is attached over USB\n";
        // With none found, sysfs is searched for converters no driver took, so the missing udev
        // rule can be named.
        if (auto why = WhyConvertersHaveNoTty(platform::FtdiRootsFromEnvironment().sysfs))
            err << "tq7ctl: " << *why << '\n';
        return std::nullopt;
    }
    return converters;
}

// What must hold before the password is asked for: an exit status when it does not.
using Precheck = std::function<std::optional<ExitCode>()>;
// The command's own work over the logged-in console. The link stays as the work leaves it.
using ConsoleWork = std::function<ExitCode(UsbSession&)>;

// The precheck for commands that have nothing to check before the password.
std::optional<ExitCode> NothingToCheck() { return std::nullopt; }

// The converter chosen, the precheck, the password, the login, the work and the logout.
ExitCode OverConsole(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings,
                     const Precheck& precheck, const ConsoleWork& work) {
    usbconsole::UsbLink link(UsbDriverOf(surroundings));
    const auto converters = Attached(link, surroundings.err);
    if (!converters) return kExitEngineFailure;
    std::string why;
    const std::optional<usbconsole::ConverterEntry> converter = Chosen(*converters, invocation.device, why);
    // An ambiguous or unknown --device is a usage error, and `why` names the converters attached.
    if (!converter) return UsageError(surroundings.err, why, command);
    // The precheck runs before the password prompt, so a bad file is reported without asking for a
    // password.
    if (const auto failed = precheck()) return *failed;
    PasswordResult password = surroundings.readPassword(invocation.passwordStdin, PasswordUse::kConsoleLogin);
    if (!password.password) return UsageError(surroundings.err, password.error, command);
    // The wipe lasts to the end of the function, past the login, the work and the logout, all of
    // which use the password.
    const PasswordWipe wipe(*password.password);

    const StopSignals stopSignals;
    const auto stopped = [] { return static_cast<ExitCode>(ExitForSignal(StopSignals::Caught())); };
    UsbSession session(link, invocation, surroundings, *password.password);
    // If a signal was caught, a failed login returns the signal's status instead of the login's,
    // and no logout is attempted.
    if (const ExitCode login = session.LogIn(*converter); login != kExitOk)
        return StopSignals::Caught() != 0 ? stopped() : login;
    // A signal during the login still leaves the console logged in: the logout follows at once.
    const ExitCode worked = StopSignals::Caught() != 0 ? kExitOk : work(session);
    // The logout runs even when the work failed.
    const ExitCode logout = session.LogOut();
    if (StopSignals::Caught() != 0) return stopped();
    // The work's failure outranks the logout's. The logout's status is returned only when the work
    // succeeded.
    return worked != kExitOk ? worked : logout;
}

ExitCode Show(UsbSession& session, bool json, std::ostream& out) {
    // Nothing is printed when the settings cannot be read.
    if (!session.Read()) return kExitNoAnswer;
    const settings::ConfigFileValues values = usbconsole::FileValuesOf(session.Shown());
    const KeysNotRead notRead = NotReadIn(session.Shown());
    out << (json ? SettingsJson(values, notRead) : SettingsLines(values, notRead));
    return kExitOk;
}

ExitCode Save(UsbSession& session, const std::string& file, std::ostream& out) {
    if (!session.Read()) return kExitNoAnswer;
    // Settings that WhyNotAsShown refuses for saving are never written, neither to a file nor to
    // standard output.
    if (auto why = usbconsole::WhyNotAsShown(session.Shown(), usbconsole::ShownUse::kSave)) return session.Refuse(*why);
    const std::string text = settings::ConfigFileText(usbconsole::FileValuesOf(session.Shown()));
    // "-" writes to standard output, and nothing is checked for it.
    if (file == "-") {
        out << text;
        return kExitOk;
    }
    const auto outcome = platform::WriteWholeFile(file, text);
    if (outcome.cause == platform::FileCause::kNone) return kExitOk;
    // A write failure is reported through the session's refusal, inside the same login.
    return session.Refuse(FileFailure("write", file, outcome.cause));
}

// The restart, and a line saying it was made: the converter answers nothing while it starts again.
ExitCode RestartAndSay(UsbSession& session, std::ostream& out) {
    const ExitCode restarted = session.Restart();
    if (restarted == kExitOk)
        out << "restarted: the converter uses its settings once it has started again\n" << std::flush;
    return restarted;
}

// One login for the change and its restart; a run a signal stopped is not restarted.
ExitCode ApplyAndRestart(UsbSession& session, const usbconsole::ShownSettings& wanted, bool restart,
                         std::ostream& out) {
    const ExitCode applied = session.Apply(wanted);
    // A signal caught during Apply skips the restart but still returns Apply's status. OverConsole
    // then turns that into the signal's exit status.
    if (applied == kExitOk && restart && StopSignals::Caught() == 0) return RestartAndSay(session, out);
    return applied;
}

ExitCode Set(UsbSession& session, const UsbInvocation& invocation, std::ostream& out) {
    if (!session.Read()) return kExitNoAnswer;
    usbconsole::ShownSettings wanted = session.Shown();
    // The work starts from the converter's settings as read, so any setting not given is sent back
    // unchanged.
    if (invocation.ipAddress) wanted.ipAddress = {*invocation.ipAddress};
    if (invocation.submask) wanted.submask = {*invocation.submask};
    if (invocation.gateway) wanted.gateway = {*invocation.gateway};
    if (invocation.dhcp) wanted.dhcp = usbconsole::ChoiceOfDhcp(*invocation.dhcp);
    if (invocation.speed) wanted.speed = usbconsole::ChoiceOfSpeed(*invocation.speed);
    if (invocation.profile) wanted.profile = usbconsole::ChoiceOfProfile(*invocation.profile);
    const bool addresses = invocation.ipAddress || invocation.submask || invocation.gateway;
    // This tests the resulting DHCP, either the one given or the converter's own. It catches what
    // ReadUsbSet cannot: DHCP on in the converter with no --dhcp given.
    if (addresses && wanted.dhcp.position != settings::kDhcpOff)
        return session.Refuse(
            "the converter takes its address from DHCP, so --ip, --mask and --gateway would not be "
            "sent: add --dhcp off");
    return ApplyAndRestart(session, wanted, invocation.restart, out);
}

ExitCode Report(UsbSession& session, const std::vector<int>& reports, std::ostream& out) {
    usbconsole::UsbLink& link = session.Link();
    for (const int report : reports) {
        // A signal stops the loop before the next report. Reports already printed stay printed,
        // and OverConsole's signal check sets the exit status.
        if (StopSignals::Caught() != 0) break;
        const usbconsole::ConsoleReport& which = usbconsole::kConsoleReports[static_cast<std::size_t>(report)];
        // Reports run over the link's driver and handle directly rather than through the session's
        // calls.
        const usbconsole::ReportOutcome outcome = usbconsole::RunConsoleReport(link.driver, link.handle, which);
        if (outcome.failed) {
            // An "Error" in the reply leaves the link working and the console logged in.
            usbconsole::ConsoleLeave(link, session.Events());
            usbconsole::EndOnLostLink(link, session.Events());
            return kExitNoAnswer;
        }
        // Each report is headed by its console command. Its lines follow, converted from Latin-1
        // to UTF-8 and passed through TerminalText.
        out << which.command << '\n';
        for (const std::string& line : outcome.lines) out << text::TerminalText(text::Latin1ToUtf8(line)) << '\n';
    }
    return kExitOk;
}

}  // namespace

// List needs no password or login. It prints each converter with its tty path, as JSON or as a
// line.
ExitCode RunUsbList(const UsbInvocation& invocation, const cmdline::Command&, const Surroundings& surroundings) {
    usbconsole::UsbLink link(UsbDriverOf(surroundings));
    const auto converters = Attached(link, surroundings.err);
    if (!converters) return kExitEngineFailure;
    for (const usbconsole::ConverterEntry& converter : *converters)
        surroundings.out << (invocation.json ? ConverterJson(converter, TtyPath(converter))
                                             : ConverterLine(converter, TtyPath(converter)))
                         << '\n';
    return kExitOk;
}

ExitCode RunUsbShow(const UsbInvocation& invocation, const cmdline::Command& command,
                    const Surroundings& surroundings) {
    return OverConsole(invocation, command, surroundings, NothingToCheck,
                       [&](UsbSession& session) { return Show(session, invocation.json, surroundings.out); });
}

ExitCode RunUsbSet(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return OverConsole(invocation, command, surroundings, NothingToCheck,
                       [&](UsbSession& session) { return Set(session, invocation, surroundings.out); });
}

ExitCode RunUsbSave(const UsbInvocation& invocation, const cmdline::Command& command,
                    const Surroundings& surroundings) {
    // Seconds of logging in and reading are wasted on a file that cannot be written.
    const auto writable = [&]() -> std::optional<ExitCode> {
        // Standard output is always writable here.
        if (invocation.file == "-") return std::nullopt;
        const auto checked = platform::CheckWritable(invocation.file);
        if (checked.cause == platform::FileCause::kNone) return std::nullopt;
        surroundings.err << "tq7ctl: " << text::TerminalText(FileFailure("write", invocation.file, checked.cause))
                         << '\n';
        // A file that cannot be written ends the run before any password is asked for.
        return kExitRefused;
    };
    return OverConsole(invocation, command, surroundings, writable,
                       [&](UsbSession& session) { return Save(session, invocation.file, surroundings.out); });
}

ExitCode RunUsbLoad(const UsbInvocation& invocation, const cmdline::Command& command,
                    const Surroundings& surroundings) {
    // The precheck fills this before the login. The work reads it only after the precheck
    // succeeded, so it is never empty there.
    std::optional<usbconsole::ShownSettings> fromFile;
    const auto readable = [&]() -> std::optional<ExitCode> {
        // The file is read in the precheck, so a bad file is reported before the password is asked
        // for.
        LoadedFile loaded = ReadSettingsFile(invocation.file, surroundings.in);
        if (loaded.shown)
            if (auto notSent = usbconsole::WhyNotAsShown(*loaded.shown, usbconsole::ShownUse::kSend))
                loaded = {std::nullopt, *notSent};
        if (!loaded.shown) {
            surroundings.err << "tq7ctl: " << text::TerminalText(loaded.error) << '\n';
            return kExitUsage;
        }
        fromFile = std::move(loaded.shown);
        return std::nullopt;
    };
    // The file's values replace all six, after the read a connect makes.
    return OverConsole(invocation, command, surroundings, readable, [&](UsbSession& session) {
        // A failed read ends with kExitNoAnswer before anything is sent.
        if (!session.Read()) return kExitNoAnswer;
        return ApplyAndRestart(session, *fromFile, invocation.restart, surroundings.out);
    });
}

ExitCode RunUsbReport(const UsbInvocation& invocation, const cmdline::Command& command,
                      const Surroundings& surroundings) {
    return OverConsole(invocation, command, surroundings, NothingToCheck,
                       [&](UsbSession& session) { return Report(session, invocation.reports, surroundings.out); });
}

ExitCode RunUsbRestart(const UsbInvocation& invocation, const cmdline::Command& command,
                       const Surroundings& surroundings) {
    // Restart needs no read first: it only sends the restart and says so.
    return OverConsole(invocation, command, surroundings, NothingToCheck,
                       [&](UsbSession& session) { return RestartAndSay(session, surroundings.out); });
}

}  // namespace tq7ctl
