#include <chrono>
#include <cstdio>

#include "platform/time.h"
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
// read; `then` goes on with the engine when the converter accepted.
template <typename Request, typename Then>
ExitCode Configure(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings,
                   Request request, Then then) {
    std::string password;
    const PasswordWipe wipe(password);
    if (!SearchAsAsked(invocation, command, surroundings.err) ||
        !TakeLanPassword(invocation.passwordStdin, surroundings, command, password))
        return kExitUsage;
    EngineInstance engine;
    if (!engine) {
        ReportNoEngine(surroundings.err);
        return kExitEngineFailure;
    }
    const int result = request(engine.Handle(), password);
    const ExitCode reported = ReportConfigurationResult(invocation.mac, result, engine.StatusCode(),
                                                        engine.StatusText(), surroundings.out, surroundings.err);
    return reported == kExitOk ? then(engine.Handle()) : reported;
}

ExitCode Accepted(AddpHandle) { return kExitOk; }

std::string Seconds(platform::Clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

ExitCode WaitForReboot(AddpHandle handle, const Mac& mac, std::ostream& out, std::ostream& err) {
    out << "waiting for " << text::MacText(mac) << " to answer again" << std::endl;
    const auto start = platform::Clock::now();
    AddpDevice answer{};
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

}  // namespace

ExitCode RunSetNetwork(const LanInvocation& invocation, const cmdline::Command& command,
                       const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpSetNetwork(handle, invocation.mac.data(), invocation.ipAddress, invocation.subnetMask,
                                  invocation.gateway, password.c_str());
        },
        Accepted);
}

ExitCode RunDhcp(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpSetDhcp(handle, invocation.mac.data(), kDhcpOn, password.c_str());
        },
        Accepted);
}

ExitCode RunReboot(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return Configure(
        invocation, command, surroundings,
        [&](AddpHandle handle, const std::string& password) {
            return AddpReboot(handle, invocation.mac.data(), password.c_str());
        },
        [&](AddpHandle handle) {
            return invocation.wait ? WaitForReboot(handle, invocation.mac, surroundings.out, surroundings.err)
                                   : kExitOk;
        });
}

}  // namespace tq7ctl
