// How long "tq7ctl usb show" takes against a simulated converter console on a pseudo-terminal,
// at real time, beside the sum of the protocol's fixed waits: every read waits out its one-second
// time-out (a reply never fills the buffer), the login pauses 100 ms before its try, and the
// settings are read a second apart. What is left over is the program's own cost.

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/ftdi_linux.h"
#include "sim/console/device_tree.h"
#include "tests/support/forwarding_driver.h"
#include "tools/tq7ctl/run.h"

namespace {

constexpr double kReadTimeoutS = 1.0;
constexpr double kLoginPauseS = 0.1;
constexpr double kPausesBetweenReadsS = 2 * 1.0;
constexpr int kRuns = 3;

class CountingDriver final : public ForwardingDriver {
public:
    using ForwardingDriver::ForwardingDriver;
    platform::FtdiStatus Read(platform::FtdiHandle handle, std::span<char> buffer, std::uint32_t& got) override {
        ++reads;
        return ForwardingDriver::Read(handle, buffer, got);
    }
    int reads = 0;
};

}  // namespace

int main() {
    sim::console::FakeDeviceTree tree;
    tree.AddConsole({.ttyNumber = 0});
    platform::SysfsFtdiDriver driver(tree.Roots());
    CountingDriver counting(driver);

    std::printf("tq7ctl usb show against a simulated console, %d runs\n", kRuns);
    for (int run = 1; run <= kRuns; ++run) {
        counting.reads = 0;
        std::ostringstream out, err;
        std::istringstream in;
        const auto typed = [](bool, tq7ctl::PasswordUse) { return tq7ctl::PasswordResult{"tq7", {}}; };
        const tq7ctl::Surroundings surroundings{out, err, std::nullopt, typed, in, false, &counting};
        const std::vector<std::string_view> args{"usb", "show", "--password-stdin"};
        const auto start = std::chrono::steady_clock::now();
        const int exit = tq7ctl::Run(args, surroundings);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double fixed = counting.reads * kReadTimeoutS + kLoginPauseS + kPausesBetweenReadsS;
        std::printf("run %d: exit %d, %.3f s; fixed waits %.3f s (%d reads, pauses %.1f s); own cost %.3f s\n", run,
                    exit, took, fixed, counting.reads, kLoginPauseS + kPausesBetweenReadsS, took - fixed);
        if (exit != 0) std::printf("%s", err.str().c_str());
    }
    return 0;
}
