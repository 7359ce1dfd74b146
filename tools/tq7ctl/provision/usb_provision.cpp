#include "tools/tq7ctl/provision/usb_provision.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/time.h"
#include "settings/config_file_format.h"
#include "settings/value_tables.h"
#include "text/terminal_text.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/password.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/provision/provision_addresses.h"
#include "tools/tq7ctl/provision/provision_log.h"
#include "tools/tq7ctl/usb/tty_access.h"
#include "tools/tq7ctl/usb/usb_session.h"
#include "usb_console/converters.h"

namespace tq7ctl {
namespace {

// sysfs tells nobody of a device that comes or goes (inotify sees nothing there), so the device
// list is read again this often; reading it opens no tty.
constexpr std::chrono::milliseconds kPlugPoll{500};

constexpr std::string_view kInterrupted = "interrupted";

std::string Failed(std::string_view why) { return "failed: " + std::string(why); }

// The result of a unit stopped part way, naming the lines it took: whoever picks it up again
// knows what it holds.
std::string InterruptedAfter(const std::vector<std::string>& taken) {
    if (taken.empty()) return std::string(kUntouchedInterrupted);
    std::string result = std::string(kInterrupted) + " after " + taken.front();
    for (std::size_t i = 1; i < taken.size(); ++i) result += "; " + taken[i];
    return result;
}

// The keys of the settings read back that are not what was sent.
std::string Differences(const usbconsole::ShownSettings& sent, const usbconsole::ShownSettings& readBack) {
    const settings::ConfigFileValues a = usbconsole::FileValuesOf(sent);
    const settings::ConfigFileValues b = usbconsole::FileValuesOf(readBack);
    const std::pair<std::string_view, bool> keys[] = {
        {"ip", a.ipAddress != b.ipAddress}, {"submask", a.submask != b.submask}, {"gateway", a.gateway != b.gateway},
        {"dhcp", a.dhcp != b.dhcp},         {"speed", a.speed != b.speed},       {"profile", a.profile != b.profile},
    };
    std::string names;
    for (const auto& [key, differs] : keys)
        if (differs) names.append(names.empty() ? "" : " ").append(key);
    return names;
}

std::string UnitName(const usbconsole::ConverterEntry& converter) {
    return TtyName(converter) + " (serial " + (converter.serialNumber.empty() ? "none" : converter.serialNumber) + ")";
}

bool SameUnit(const usbconsole::ConverterEntry& a, const usbconsole::ConverterEntry& b) {
    return a.comPort == b.comPort && a.serialNumber == b.serialNumber;
}

class ProductionLine {
public:
    ProductionLine(const UsbInvocation& invocation, const Surroundings& surroundings,
                   const usbconsole::ShownSettings& model, ProvisionLog* log, const std::string& password)
        : m_invocation(invocation),
          m_out(surroundings.out),
          m_err(surroundings.err),
          m_surroundings(surroundings),
          m_model(model),
          m_plan{*invocation.ipStart, model.submask.text, model.gateway.text},
          m_log(log),
          m_password(password),
          m_link(UsbDriverOf(surroundings)) {
        if (log != nullptr) {
            m_given = log->Given();
            m_doneUnits = log->DoneUnits();
        }
    }

    ExitCode Run() {
        for (int done = 0; !m_invocation.count || done < *m_invocation.count;) {
            const std::optional<std::string> address = NextAddress(m_plan, m_given);
            if (!address) return OutOfAddresses();
            m_out << "waiting for a converter to be plugged in; it gets " << *address << '\n' << std::flush;
            const std::optional<usbconsole::ConverterEntry> converter = WaitForConverter();
            if (!converter) return m_end;
            // Such as the last unit of a run that ended, still plugged in: one address is enough.
            if (const auto before = m_doneUnits.find(converter->serialNumber); before != m_doneUnits.end()) {
                m_out << UnitName(*converter) << ": given " << before->second << " before; unplug it for the next one\n"
                      << std::flush;
                if (!WaitUntilGone(*converter)) return m_end;
                continue;
            }
            // On the disk before the unit is touched: whatever happens next, its address is given.
            if (!Log(*converter, *address, kUnitStarted)) return kExitRefused;
            m_given.insert(*address);
            const std::string result = Provision(*converter, *address);
            if (!Log(*converter, *address, result)) return kExitRefused;
            if (LeftUntouched(result)) m_given.erase(*address);
            if (result == kUnitDone) {
                if (!converter->serialNumber.empty()) m_doneUnits[converter->serialNumber] = *address;
                ++done;
            }
            // Stopped, the run does not wait for the unplug: the unit is whole, or logged as it was left.
            const bool stopped = StopSignals::Caught() != 0;
            const bool last = stopped || (result == kUnitDone && m_invocation.count && done == *m_invocation.count);
            m_out << UnitName(*converter) << ": " << result << (result == kUnitDone ? ", " + *address : "")
                  << "; unplug it" << (last ? "" : " for the next one") << '\n'
                  << std::flush;
            if (stopped) return Stopped();
            if (!last && !WaitUntilGone(*converter)) return m_end;
        }
        return kExitOk;
    }

private:
    // The first converter attached, once it has settled: the device node comes a moment after the
    // sysfs entry, and a unit still being pushed in may come and go.
    std::optional<usbconsole::ConverterEntry> WaitForConverter() {
        bool hinted = false;
        std::optional<usbconsole::ConverterEntry> seen;
        for (;;) {
            if (!ReadList()) return std::nullopt;
            if (!m_attached.empty() && seen && SameUnit(m_attached.front(), *seen) &&
                std::filesystem::exists(TtyPath(*seen)))
                return seen;
            seen = m_attached.empty() ? std::nullopt : std::optional(m_attached.front());
            if (auto why = WhyConvertersHaveNoTty(platform::FtdiRootsFromEnvironment().sysfs); why && !hinted) {
                m_err << "tq7ctl: " << *why << '\n';
                hinted = true;
            }
            platform::SleepFor(kPlugPoll);
        }
    }

    bool WaitUntilGone(const usbconsole::ConverterEntry& converter) {
        for (;;) {
            if (!ReadList()) return false;
            if (std::ranges::none_of(m_attached,
                                     [&](const usbconsole::ConverterEntry& one) { return SameUnit(one, converter); }))
                return true;
            platform::SleepFor(kPlugPoll);
        }
    }

    // False, with the exit set, when the driver cannot give its list or a signal came.
    bool ReadList() {
        if (StopSignals::Caught() != 0) {
            m_end = Stopped();
            return false;
        }
        m_attached = usbconsole::UsbFindConverters(m_link);
        if (platform::IsOk(m_link.lastStatus)) return true;
        m_err << "tq7ctl: the USB serial devices could not be listed\n";
        m_end = kExitEngineFailure;
        return false;
    }

    // One unit, from the login to its restart: its result for the log. A first signal lets it
    // finish; a second stops it after the exchange under way.
    std::string Provision(const usbconsole::ConverterEntry& converter, const std::string& address) {
        m_out << UnitName(converter) << ": giving it " << address << '\n' << std::flush;
        usbconsole::ShownSettings wanted = m_model;
        wanted.ipAddress = {address};
        UsbSession session(m_link, m_invocation, m_surroundings, m_password, StopAt::kSecondSignal);
        if (const ExitCode login = session.LogIn(converter); login != kExitOk) {
            if (Interrupted()) return std::string(kUntouchedInterrupted);
            return std::string(login == kExitEngineFailure ? kNoTtyResult : kNoLoginResult);
        }
        const std::string result = Settle(session, wanted);
        // Restarted, the converter has left its console; otherwise the login is still there.
        session.LogOut();
        return result;
    }

    // Over the logged-in console: apply, read back, restart.
    std::string Settle(UsbSession& session, const usbconsole::ShownSettings& wanted) {
        if (Interrupted()) return std::string(kUntouchedInterrupted);
        const ExitCode applied = session.Apply(wanted);
        if (applied == kExitRefused) return Failed("a setting was refused");
        if (applied != kExitOk) return Failed("the link was lost");
        if (Interrupted()) return InterruptedAfter(session.Taken());
        if (!session.Read()) return Interrupted() ? InterruptedAfter(session.Taken()) : Failed("the link was lost");
        if (const std::string differs = Differences(wanted, session.Shown()); !differs.empty()) {
            m_err << "tq7ctl: read back, these settings are not what was sent: " << differs << '\n';
            return Failed("read back differs: " + differs);
        }
        if (Interrupted()) return InterruptedAfter(session.Taken());
        if (session.Restart() != kExitOk) return Failed("no restart");
        return std::string(kUnitDone);
    }

    static bool Interrupted() { return StopsNow(StopAt::kSecondSignal); }

    bool Log(const usbconsole::ConverterEntry& converter, const std::string& address, std::string_view result) {
        if (m_log == nullptr) return true;
        if (m_log->Append({LogTime(std::chrono::system_clock::now()), converter.serialNumber, TtyName(converter),
                           address, std::string(result)}))
            return true;
        // Going on would give out addresses that no log remembers.
        m_err << "tq7ctl: " << text::TerminalText(m_log->Error()) << ": the run ends here"
              << (result == kUnitStarted ? ", before " + UnitName(converter) + " was touched" : "") << '\n';
        return false;
    }

    ExitCode OutOfAddresses() {
        m_err << "tq7ctl: no address is left to give from " << m_plan.start << " with the mask " << m_plan.mask << '\n';
        return kExitRefused;
    }

    static ExitCode Stopped() { return static_cast<ExitCode>(ExitForSignal(StopSignals::Caught())); }

    const UsbInvocation& m_invocation;
    std::ostream& m_out;
    std::ostream& m_err;
    const Surroundings& m_surroundings;
    const usbconsole::ShownSettings& m_model;
    const AddressPlan m_plan;
    ProvisionLog* m_log;
    const std::string& m_password;
    std::set<std::string> m_given;
    std::map<std::string, std::string> m_doneUnits;  // serial number: the address it was given
    usbconsole::UsbLink m_link;
    std::vector<usbconsole::ConverterEntry> m_attached;
    ExitCode m_end = kExitOk;
};

// The template, with the first address to give put in, as it will go to every unit; why not when it
// cannot. So a mask or gateway no unit could work with stops the run before the first one.
LoadedFile ReadTemplate(const UsbInvocation& invocation, std::istream& in) {
    LoadedFile loaded = ReadSettingsFile(invocation.file, in);
    if (!loaded.shown) return loaded;
    if (loaded.shown->dhcp.position != settings::kDhcpOff)
        return {std::nullopt, cmdline::Quoted(invocation.file) +
                                  ": each unit gets an address of its own, so the template must say dhcp: Off"};
    const AddressPlan plan{*invocation.ipStart, loaded.shown->submask.text, loaded.shown->gateway.text};
    loaded.shown->ipAddress = {NextAddress(plan, {}).value_or(*invocation.ipStart)};
    if (auto why = usbconsole::WhyNotAsShown(*loaded.shown, usbconsole::ShownUse::kSend))
        return {std::nullopt, cmdline::Quoted(invocation.file) + ": " + *why};
    return loaded;
}

}  // namespace

ExitCode RunUsbProvision(const UsbInvocation& invocation, const cmdline::Command& command,
                         const Surroundings& surroundings) {
    const LoadedFile model = ReadTemplate(invocation, surroundings.in);
    if (!model.shown) {
        surroundings.err << "tq7ctl: " << text::TerminalText(model.error) << '\n';
        return kExitUsage;
    }
    std::unique_ptr<ProvisionLog> log;
    if (!invocation.log)
        surroundings.err << "tq7ctl: without --log the addresses given are not remembered: another run starts again "
                            "from "
                         << *invocation.ipStart << '\n';
    if (invocation.log) {
        log = std::make_unique<ProvisionLog>(*invocation.log);
        if (!log->IsOpen()) {
            surroundings.err << "tq7ctl: " << text::TerminalText(log->Error()) << '\n';
            return kExitUsage;
        }
    }
    PasswordResult password = surroundings.readPassword(invocation.passwordStdin, PasswordUse::kConsoleLogin);
    if (!password.password) return UsageError(surroundings.err, password.error, command);
    const PasswordWipe wipe(*password.password);

    const StopSignals stopSignals(SecondSignal::kNoted);
    return ProductionLine(invocation, surroundings, *model.shown, log.get(), *password.password).Run();
}

}  // namespace tq7ctl
