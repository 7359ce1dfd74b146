#pragma once
// One login to a converter's console for a usb command: opening the link, logging in, reading and
// applying the settings, restarting and logging out, with what the exchanges tell printed. Each
// usb command is made of these steps, and so is each unit of a provisioning run.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/usb/usb_command_line.h"
#include "usb_console/converters.h"
#include "usb_console/events.h"
#include "usb_console/link.h"
#include "usb_console/shown_settings.h"

namespace tq7ctl {

// What the exchanges tell goes to standard error when something went wrong; the steps that went
// through are what the command prints. With --verbose, so does the exchange log as it grows: each
// line sent and each reply, on a line of its own, the password never shown, not even where a
// reply echoes it.
class PrintedEvents final : public usbconsole::ConsoleEvents {
public:
    PrintedEvents(std::ostream& err, bool verbose, std::string_view password, StopAt stopAt)
        : m_err(err), m_verbose(verbose), m_password(password), m_stopAt(stopAt) {}
    void Log(std::string_view entry) override;
    void LogSecret(std::string_view) override;
    void ClearLog() override {}
    void Tell(usbconsole::NoticeKind kind, std::string_view text) override;
    void Show(usbconsole::ConsoleView) override {}
    bool Stopping() const override;

private:
    void Print(const std::string& entry);
    std::string WithoutPassword(std::string_view entry) const;

    std::ostream& m_err;
    bool m_verbose;
    std::string_view m_password;
    StopAt m_stopAt;
};

// The driver the surroundings name, or the system's.
platform::FtdiDriver& UsbDriverOf(const Surroundings& surroundings);

std::string TtyPath(const usbconsole::ConverterEntry& converter);
std::string TtyName(const usbconsole::ConverterEntry& converter);  // "ttyUSB0"

// With the cause's number, as the window shows it.
std::string FileFailure(std::string_view verb, const std::string& file, platform::FileCause cause);

// A settings file, read and turned into what the window would show before the converter is
// touched; `error` says why not. Whether the settings can be sent as they stand is the caller's
// to check (WhyNotAsShown), once it has put in what it adds.
struct LoadedFile {
    std::optional<usbconsole::ShownSettings> shown;
    std::string error;
};
LoadedFile ReadSettingsFile(const std::string& file, std::istream& in);

// Its exchanges stop at the signal `stopAt` names, once the one under way has finished.
class UsbSession {
public:
    UsbSession(usbconsole::UsbLink& link, const UsbInvocation& invocation, const Surroundings& surroundings,
               const std::string& password, StopAt stopAt = StopAt::kFirstSignal);

    // Opens the converter's tty with the invocation's line settings and logs in.
    ExitCode LogIn(const usbconsole::ConverterEntry& converter);

    // What the replies give since this login; the rest stays not read. False when the link was lost
    // or a signal stopped the read.
    bool Read();
    const usbconsole::ShownSettings& Shown() const { return m_shown; }

    // Sends the "set" lines for `wanted`, each printed as its answer comes.
    ExitCode Apply(const usbconsole::ShownSettings& wanted);
    // The lines the converter took in the last Apply, without their line feeds.
    const std::vector<std::string>& Taken() const { return m_taken; }

    // The converter goes away to restart: there is no one left to log out.
    ExitCode Restart();

    // A lost link has been told and the link closed.
    ExitCode LogOut();

    // The session goes on to log out; the command fails with `why`.
    ExitCode Refuse(const std::string& why);

    usbconsole::UsbLink& Link() { return m_link; }
    usbconsole::ConsoleEvents& Events() { return m_events; }

private:
    usbconsole::UsbLink& m_link;
    const UsbInvocation& m_invocation;
    std::ostream& m_out;
    std::ostream& m_err;
    PrintedEvents m_events;
    const std::string& m_password;
    StopAt m_stopAt;
    usbconsole::ShownSettings m_shown;
    std::vector<std::string> m_taken;
};

}  // namespace tq7ctl
