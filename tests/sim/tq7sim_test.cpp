// The simulator as a program: its command line, its "ready" line and its end on SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/ftdi_sysfs.h"
#include "sim/module.h"
#include "tests/sim/loopback.h"
#include "tests/support/child_process.h"
#include "tests/support/network_namespace.h"

namespace {

using namespace std::chrono_literals;

// tq7sim with the arguments given.
class Program : public testsupport::ChildProcess {
public:
    // WithPath puts the TQ7SIM_PATH value first as argv[0], so the vector a test gives is exactly
    // what follows the program name.
    explicit Program(std::vector<std::string> arguments) : ChildProcess(WithPath(std::move(arguments))) {}

private:
    static std::vector<std::string> WithPath(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TQ7SIM_PATH);
        return arguments;
    }
};

TEST(Tq7simCommandLine, RefusesBadArgumentsWithUsageError) {
    const std::string module = "mac=02:00:00:00:02:0a,ip=10.0.0.5";
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "at least one --module"},
        {{"--module", "ip=10.0.0.5"}, "needs a mac"},
        {{"--module", module, "--colour"}, "unknown option '--colour'"},
        {{"--module"}, "--module needs a value"},
        {{"--module", module, "--bind", "localhost"}, "--bind"},
        {{"--module", module, "--port", "70000"}, "--port"},
        {{"--module", module, "--port=70000"}, "bad value for --port '70000'"},
        {{"--module", module, "--port", "2362", "--port=2363"}, "--port given twice"},
        {{"--module", module, "--reboot-silence", "-1"}, "--reboot-silence"},
    };
    // Each bad command line must exit with status 2 and write exactly one line to standard error,
    // containing the case's message and ending with the pointer to --help. The find('\n') check
    // proves the only newline is the last character. Port 70000 exceeds 16 bits, and --port is
    // refused twice even when the two spellings differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Program program(c.arguments);
        EXPECT_EQ(program.Wait(), 2);
        const std::string errors = program.Errors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_TRUE(errors.ends_with(" (tq7sim --help)\n") && errors.find('\n') + 1 == errors.size()) << errors;
    }
}

TEST(Tq7simCommandLine, HelpListsOptionsAndModuleKeys) {
    Program program({"--help"});
    std::string text;
    while (auto line = program.NextLine(2000ms)) text += *line + "\n";
    EXPECT_EQ(program.Wait(), 0);
    // The help must mention the options, the sysfs environment name and the module keys, including
    // the fault keys.
    for (const char* expected :
         {"--module", "--usb", "TQ7_SYSFS_ROOT", "--bind", "--reboot-silence", "mac=", "copies=N", "only-from="})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(Tq7simProgram, ServesItsModulesUntilTerminated) {
    // Skipped unless only loopback is reachable, because the test sends real multicast; problem
    // says why.
    if (std::string problem; !testsupport::OnlyLoopbackReachable(problem)) GTEST_SKIP() << problem;
    // Port 0 lets the program choose a port, which it prints in its listening line; the name with
    // an escaped comma tests escaping end to end.
    Program program({"--bind", "127.0.0.1", "--port", "0", "--module",
                     "mac=02:00:00:00:02:0a,ip=10.0.0.5,name=Left\\, desk", "--module",
                     "mac=02:00:00:00:02:0b,ip=10.0.0.6,name=Right,copies=2"});
    std::vector<std::string> lines;
    // Startup lines are collected up to "ready": one per module, the listening line, then ready,
    // four in all.
    while (auto line = program.NextLine(5000ms)) {
        lines.push_back(*line);
        if (*line == "ready") break;
    }
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), "ready") << program.Errors();
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(lines[0].rfind("module 02:00:00:00:02:0a ip 10.0.0.5", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("module 02:00:00:00:02:0b ip 10.0.0.6", 0), 0u) << lines[1];
    unsigned port = 0;
    // sscanf takes the chosen port from the third line, because port 0 was asked for.
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "listening on port %u", &port), 1) << lines[2];

    simtest::LoopbackClient client;
    // A discovery for every module: both modules answer, and copies=2 makes the second answer
    // twice, so three replies come back, two of them named "Right".
    client.SendToGroup(AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule), static_cast<std::uint16_t>(port));
    std::multiset<std::string> names;
    // Collection stops once 500 ms pass with no reply, and every reply must decode as a discovery
    // reply.
    for (const auto& reply : client.ReceiveUntilQuiet(500ms)) {
        const auto record = simtest::Decode(AddpDiscoveryReply, reply.bytes);
        ASSERT_TRUE(record);
        names.insert(record->device.name);
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"Left, desk", "Right", "Right"}));

    // SIGTERM must end the program with status 0.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

// The program reaches the simulated converter through the roots tq7sim prints: the driver lists
// it as a converter, and its console takes the login tq7sim names. The LAN side may run beside it,
// and then the console is its module's.
TEST(Tq7simProgram, PresentsAConverterConsoleOnUsbUntilTerminated) {
    // Run once with --usb alone and once with a LAN module beside it.
    const std::vector<std::string> commandLines[] = {
        {"--usb"},
        {"--bind", "127.0.0.1", "--port", "0", "--module", "mac=02:00:00:00:02:0a,ip=10.0.0.5", "--usb"},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        // The argument count tells the two runs apart in failure output.
        SCOPED_TRACE(arguments.size());
        Program program(arguments);
        std::map<std::string, std::string> roots;
        std::vector<std::string> others;
        while (auto line = program.NextLine(5000ms)) {
            if (*line == "ready") break;
            const std::size_t equals = line->find('=');
            // Lines that start "TQ7_" and contain '=' are environment roots; all other lines are
            // status lines.
            if (line->rfind("TQ7_", 0) == 0 && equals != std::string::npos)
                roots[line->substr(0, equals)] = line->substr(equals + 1);
            else
                others.push_back(*line);
        }
        // Exactly two roots are expected: TQ7_SYSFS_ROOT and TQ7_DEV_ROOT, the two the driver
        // below is built from.
        ASSERT_EQ(roots.size(), 2u) << program.Errors();
        ASSERT_FALSE(others.empty());
        EXPECT_EQ(others.back(), "usb device \"TQ7 Converter\" on ttyUSB0, console user \"root\" password \"tq7\"");
        // Alone there is only the usb line; with a module, a module line and a listening line come
        // first.
        EXPECT_EQ(others.size(), arguments.size() == 1 ? 1u : 3u);  // a module line and a listening line

        // The sysfs-backed driver reads the simulator's tree instead of the system's.
        platform::SysfsFtdiDriver driver({roots["TQ7_SYSFS_ROOT"], roots["TQ7_DEV_ROOT"]});
        std::uint32_t count = 0;
        ASSERT_EQ(driver.BuildDeviceList(count), platform::FtdiStatus::kOk);
        ASSERT_EQ(count, 1u);
        std::array<platform::FtdiDeviceNode, 1> nodes;
        ASSERT_EQ(driver.ReadDeviceList(nodes, count), platform::FtdiStatus::kOk);
        EXPECT_EQ(nodes[0].deviceId, 0x04036009u);
        EXPECT_STREQ(nodes[0].description.data(), "TQ7 Converter");

        platform::FtdiHandle handle = platform::kNoFtdiHandle;
        ASSERT_EQ(driver.Open(0, handle), platform::FtdiStatus::kOk);
        // Half-second timeouts make a missing reply fail the exchange rather than hang the test.
        ASSERT_EQ(driver.SetTimeouts(handle, 500, 500), platform::FtdiStatus::kOk);
        // Writes one line and returns what a single Read brings back, up to 256 bytes; moved
        // serves as the count for both calls.
        const auto exchange = [&](std::string_view line) {
            std::uint32_t moved = 0;
            EXPECT_EQ(driver.Write(handle, line, moved), platform::FtdiStatus::kOk);
            std::array<char, 256> reply{};
            EXPECT_EQ(driver.Read(handle, reply, moved), platform::FtdiStatus::kOk);
            return std::string(reply.data(), moved);
        };
        // The empty user name ending NUL CR is the wake-up line, and at the login prompt it draws
        // "Login incorrect".
        EXPECT_NE(exchange(std::string_view("\0\r", 2)).find("Login incorrect"), std::string::npos);
        exchange(std::string_view("root\0\r", 6));
        EXPECT_NE(exchange("tq7\r").find("#>"), std::string::npos);
        // With a module beside it, the console is that module's converter.
        const bool withModule = arguments.size() > 1;
        const std::string device = exchange("display device\n");
        // Alone, the console shows its own default MAC and address; with a module, it shows that
        // module's.
        EXPECT_NE(device.find(withModule ? "02:00:00:00:02:0a" : "02:00:00:00:00:01"), std::string::npos) << device;
        const std::string network = exchange("show network\n");
        EXPECT_NE(network.find(withModule ? "ipaddress : 10.0.0.5" : "ipaddress : 192.168.1.50"), std::string::npos)
            << network;
        driver.Close(handle);

        // Ctrl-C, or the terminal it ran in closed: the tree goes either way.
        program.Signal(withModule ? SIGINT : SIGHUP);
        EXPECT_EQ(program.Wait(), 0);
        // The program removes its sysfs tree on the way out.
        EXPECT_FALSE(std::filesystem::exists(roots["TQ7_SYSFS_ROOT"]));  // the tree goes with the program
    }
}

// With --usb, each line of standard input plugs a converter in or pulls one out while tq7sim
// runs: each shows in the device list with a serial number and tty of its own, as the kernel
// numbers them, and is gone once unplugged.
TEST(Tq7simProgram, PlugsAndUnplugsConvertersAsItsStandardInputSays) {
    // --unplugged starts with no converter, so the first listing is empty.
    Program program({"--usb", "--unplugged"});
    std::string sysfs;
    while (auto line = program.NextLine(5000ms)) {
        if (*line == "ready") break;
        if (line->rfind("TQ7_SYSFS_ROOT=", 0) == 0) sysfs = line->substr(line->find('=') + 1);
    }
    ASSERT_FALSE(sysfs.empty()) << program.Errors();
    using Listed = std::map<std::int32_t, std::string>;  // tty number: serial number
    // Rescans the tree on each call and maps each tty number to its serial.
    const auto listed = [&] {
        Listed ttys;
        for (const auto& tty : platform::ftdi_sysfs::ScanFtdiTtys(sysfs)) ttys[tty.number] = tty.serial;
        return ttys;
    };
    EXPECT_EQ(listed(), Listed{});
    // After ttyUSB0 is unplugged, the next plug takes number 0 again, while generated serials keep
    // counting up. Errors carry the input line number, which counts refused lines too. A unit is
    // unplugged by serial or by tty name, and an over-long serial or a NUL byte is refused.
    const struct {
        std::string_view line;
        std::vector<std::string> answer;
        Listed after;
    } steps[] = {
        {"plug", {"plugged TQ7000001 on ttyUSB0"}, {{0, "TQ7000001"}}},
        {"plug S-2 --password other", {"plugged S-2 on ttyUSB1"}, {{0, "TQ7000001"}, {1, "S-2"}}},
        {"plug S-2",
         {"error: line 3: a converter with serial number S-2 is plugged in already"},
         {{0, "TQ7000001"}, {1, "S-2"}}},
        {"unplug TQ7000001", {"unplugged TQ7000001 from ttyUSB0"}, {{1, "S-2"}}},
        {"plug", {"plugged TQ7000002 on ttyUSB0"}, {{0, "TQ7000002"}, {1, "S-2"}}},
        {"list",
         {"S-2\tttyUSB1\t192.168.1.50", "TQ7000002\tttyUSB0\t192.168.1.50", "listed 2"},
         {{0, "TQ7000002"}, {1, "S-2"}}},
        {"unplug ttyUSB1", {"unplugged S-2 from ttyUSB1"}, {{0, "TQ7000002"}}},
        {"unplug S-2", {"error: line 8: no converter 'S-2' is plugged in"}, {{0, "TQ7000002"}}},
        {"eject", {"error: line 9: unknown command 'eject': plug, unplug, list or help"}, {{0, "TQ7000002"}}},
        // What it repeats of a line reaches the terminal escaped, and never as a command.
        {"eject \x1b[2J",
         {"error: line 10: unknown command 'eject \\x1b[2J': plug, unplug, list or help"},
         {{0, "TQ7000002"}}},
        {std::string_view("plug S-3\0X", 10), {"error: line 11: a NUL byte in the line"}, {{0, "TQ7000002"}}},
        // Longer than the driver keeps: two such units would be listed as one.
        {"plug ABCDEFGHIJKLMNOP",
         {"error: line 12: plug takes a serial number of up to 15 printable characters and --password WORD, not "
          "'ABCDEFGHIJKLMNOP'"},
         {{0, "TQ7000002"}}},
    };
    // Each step writes one line, reads its answer lines in order, and then checks the tree;
    // value_or makes a missing answer show up as a readable mismatch.
    for (const auto& step : steps) {
        ASSERT_TRUE(program.Write(std::string(step.line) + "\n"));
        for (const std::string& expected : step.answer)
            EXPECT_EQ(program.NextLine(5000ms).value_or("(no answer)"), expected) << step.line;
        EXPECT_EQ(listed(), step.after) << step.line;
    }
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
