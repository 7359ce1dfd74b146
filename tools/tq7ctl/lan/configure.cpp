#include <chrono>
#include <cstdio>

#include "platform/time.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/lan/outcome.h"
#include "tools/tq7ctl/lan/reboot_wait.h"

namespace tq7ctl {
namespace {

// The converter is only ever asked to turn DHCP on.
constexpr std::uint8_t kDhcpOn = 1;

// Sends `request` (given the engine and the password) once the search is set and the password
// read; `then` goes on with the engine and the password when the converter accepted.
template <typename Request, typename Then>
ExitCode Configure(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings,
                   Request request, Then then) {
    std::string password;
    const PasswordWipe wipe(password);
    if (!CanSearchAsAsked(invocation, command, surroundings.err) ||
        !TakeLanPassword(invocation.passwordStdin, surroundings, command, password))
        return kExitUsage;
    EngineInstance engine(invocation);
    if (!engine) {
        ReportNoEngine(surroundings.err);
        return kExitEngineFailure;
    }
    const int result = request(engine.Handle(), password);
    const ExitCode reported = ReportConfigurationResult(invocation.mac, result, engine.StatusCode(),
                                                        engine.StatusText(), surroundings.out, surroundings.err);
    return reported == kExitOk ? then(engine.Handle(), password) : reported;
}

std::string Seconds(platform::Clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

// Asks for the converter where the engine's requests now go until it answers; its answer in
// `answer`.
ExitCode WaitForReboot(AddpHandle handle, const Mac& mac, std::ostream& out, std::ostream& err, AddpDevice& answer) {
    out << "waiting for " << text::MacText(mac) << " to answer again" << std::endl;
    const auto start = platform::Clock::now();
    const PollOutcome outcome =
        PollUntilAnswered([&] { return AddpQueryDevice(handle, mac.data(), &answer) == 0; }, platform::SleepFor);
    const std::string elapsed = Seconds(platform::Clock::now() - start);
    if (!outcome.answered) {
        err << "tq7ctl: timed out: " << text::MacText(mac) << " did not answer " << outcome.polls << " queries in "
            << elapsed << '\n';
        return kExitNoAnswer;
    }
    out << text::MacText(mac) << " answered again after " << elapsed << " (" << outcome.polls
        << (outcome.polls == 1 ? " query)" : " queries)") << '\n';
    return kExitOk;
}

// After a change the converter takes at its restart: reboots it where it was asked, then waits for
// it at `newAddress` (0: through the group).
ExitCode RebootAndWait(AddpHandle handle, const LanInvocation& invocation, const std::string& password,
                       std::uint32_t newAddress, const Surroundings& surroundings, AddpDevice& answer) {
    const int result = AddpReboot(handle, invocation.mac.data(), password.c_str());
    char status[256] = {};
    AddpGetLastErrorText(handle, status, sizeof status);
    // The change was reported as the request already; this line is the reboot's.
    const ExitCode rebooted = ReportConfigurationResult(invocation.mac, result, AddpGetLastError(handle), status,
                                                        surroundings.out, surroundings.err, "the reboot");
    if (rebooted != kExitOk) return rebooted;
    AddpSetRequestAddress(handle, newAddress);
    return WaitForReboot(handle, invocation.mac, surroundings.out, surroundings.err, answer);
}

}  // namespace

ExitCode RunSetNetwork(const LanInvocation& invocation, const cmdline::Command& command,
                       const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpSetNetwork(handle, invocation.mac.data(), invocation.ipAddress, invocation.subnetMask,
                                  invocation.gateway, password.c_str());
        },
        [&](AddpHandle handle, const std::string& password) {
            if (!invocation.reboot) return kExitOk;
            // Asked by address, it is found again at its new one; through the group, by its MAC.
            AddpDevice answer{};
            return RebootAndWait(handle, invocation, password, invocation.requestAddress ? invocation.ipAddress : 0,
                                 surroundings, answer);
        });
}

ExitCode RunDhcp(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpSetDhcp(handle, invocation.mac.data(), kDhcpOn, password.c_str());
        },
        [&](AddpHandle handle, const std::string& password) {
            if (!invocation.reboot) return kExitOk;
            // Its new address is the DHCP server's to give: it is found by its MAC through the group,
            // then asked at the address it reports, where a technician beyond a router reaches it.
            AddpDevice answer{};
            const ExitCode found = RebootAndWait(handle, invocation, password, 0, surroundings, answer);
            if (found != kExitOk || invocation.requestAddress == 0) return found;
            AddpSetRequestAddress(handle, answer.ipAddress);
            if (AddpQueryDevice(handle, invocation.mac.data(), &answer) == 0) {
                surroundings.out << text::MacText(invocation.mac) << " answers at " << text::Ipv4Text(answer.ipAddress)
                                 << '\n';
                return kExitOk;
            }
            surroundings.err << "tq7ctl: " << text::MacText(invocation.mac) << " does not answer at the address it "
                             << "reports, " << text::Ipv4Text(answer.ipAddress) << '\n';
            return kExitNoAnswer;
        });
}

ExitCode RunReboot(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpReboot(handle, invocation.mac.data(), password.c_str());
        },
        [&](AddpHandle handle, const std::string&) {
            AddpDevice answer{};
            return invocation.wait ? WaitForReboot(handle, invocation.mac, surroundings.out, surroundings.err, answer)
                                   : kExitOk;
        });
}

}  // namespace tq7ctl
