// The simulator as a program: its command line, its "ready" line and its end on SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include "tests/support/network_namespace.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class Program {
public:
    explicit Program(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TQ7SIM_PATH);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int in[2];
        int out[2];
        int err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        if (spawned != 0) throw std::runtime_error("cannot start tq7sim");
    }

    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_in);
        close(m_out);
        close(m_err);
    }

    void Write(const std::string& text) { ASSERT_EQ(write(m_in, text.data(), text.size()), ssize_t(text.size())); }

    // The next line of standard output, or nothing when none comes within the timeout.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buffer[512];
            const ssize_t length = read(m_out, buffer, sizeof buffer);
            if (length <= 0) return std::nullopt;
            m_pending.append(buffer, static_cast<std::size_t>(length));
        }
    }

    std::string ReadAllErrors() {
        std::string text;
        char buffer[512];
        ssize_t length;
        while ((length = read(m_err, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(length));
        return text;
    }

    void Signal(int signal) { kill(m_pid, signal); }

    // The exit status, or -1 when it did not end normally.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Program program(c.arguments);
        EXPECT_EQ(program.Wait(), 2);
        const std::string errors = program.ReadAllErrors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_TRUE(errors.ends_with(" (tq7sim --help)\n") && errors.find('\n') + 1 == errors.size()) << errors;
    }
}

TEST(Tq7simCommandLine, HelpListsOptionsAndModuleKeys) {
    Program program({"--help"});
    std::string text;
    while (auto line = program.ReadLine(2000ms)) text += *line + "\n";
    EXPECT_EQ(program.Wait(), 0);
    for (const char* expected :
         {"--module", "--usb", "TQ7_SYSFS_ROOT", "--bind", "--reboot-silence", "mac=", "copies=N", "only-from="})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(Tq7simProgram, ServesItsModulesUntilTerminated) {
    if (std::string problem; !testsupport::OnlyLoopbackReachable(problem)) GTEST_SKIP() << problem;
    Program program({"--bind", "127.0.0.1", "--port", "0", "--module",
                     "mac=02:00:00:00:02:0a,ip=10.0.0.5,name=Left\\, desk", "--module",
                     "mac=02:00:00:00:02:0b,ip=10.0.0.6,name=Right,copies=2"});
    std::vector<std::string> lines;
    while (auto line = program.ReadLine(5000ms)) {
        lines.push_back(*line);
        if (*line == "ready") break;
    }
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), "ready") << program.ReadAllErrors();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("module 02:00:00:00:02:0a ip 10.0.0.5", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("module 02:00:00:00:02:0b ip 10.0.0.6", 0), 0u) << lines[1];
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "listening on port %u", &port), 1) << lines[2];

    simtest::LoopbackClient client;
    client.SendToGroup(AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule), static_cast<std::uint16_t>(port));
    std::multiset<std::string> names;
    for (const auto& reply : client.ReceiveUntilQuiet(500ms)) {
        const auto record = simtest::Decode(AddpDiscoveryReply, reply.bytes);
        ASSERT_TRUE(record);
        names.insert(record->device.name);
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"Left, desk", "Right", "Right"}));

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

// The program reaches the simulated converter through the roots tq7sim prints: the driver lists
// it as a converter, and its console takes the login tq7sim names. The LAN side may run beside it,
// and then the console is its module's.
TEST(Tq7simProgram, PresentsAConverterConsoleOnUsbUntilTerminated) {
    const std::vector<std::string> commandLines[] = {
        {"--usb"},
        {"--bind", "127.0.0.1", "--port", "0", "--module", "mac=02:00:00:00:02:0a,ip=10.0.0.5", "--usb"},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        SCOPED_TRACE(arguments.size());
        Program program(arguments);
        std::map<std::string, std::string> roots;
        std::vector<std::string> others;
        while (auto line = program.ReadLine(5000ms)) {
            if (*line == "ready") break;
            const std::size_t equals = line->find('=');
            if (line->rfind("TQ7_", 0) == 0 && equals != std::string::npos)
                roots[line->substr(0, equals)] = line->substr(equals + 1);
            else
                others.push_back(*line);
        }
        ASSERT_EQ(roots.size(), 2u) << program.ReadAllErrors();
        ASSERT_FALSE(others.empty());
        EXPECT_EQ(others.back(), "usb device \"TQ7 Converter\" on ttyUSB0, console user \"root\" password \"tq7\"");
        EXPECT_EQ(others.size(), arguments.size() == 1 ? 1u : 3u);  // a module line and a listening line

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
        ASSERT_EQ(driver.SetTimeouts(handle, 500, 500), platform::FtdiStatus::kOk);
        const auto exchange = [&](std::string_view line) {
            std::uint32_t moved = 0;
            EXPECT_EQ(driver.Write(handle, line, moved), platform::FtdiStatus::kOk);
            std::array<char, 256> reply{};
            EXPECT_EQ(driver.Read(handle, reply, moved), platform::FtdiStatus::kOk);
            return std::string(reply.data(), moved);
        };
        EXPECT_NE(exchange(std::string_view("\0\r", 2)).find("Login incorrect"), std::string::npos);
        exchange(std::string_view("root\0\r", 6));
        EXPECT_NE(exchange("tq7\r").find("#>"), std::string::npos);
        // With a module beside it, the console is that module's converter.
        const bool withModule = arguments.size() > 1;
        const std::string device = exchange("display device\n");
        EXPECT_NE(device.find(withModule ? "02:00:00:00:02:0a" : "02:00:00:00:00:01"), std::string::npos) << device;
        const std::string network = exchange("show network\n");
        EXPECT_NE(network.find(withModule ? "ipaddress : 10.0.0.5" : "ipaddress : 192.168.1.50"), std::string::npos)
            << network;
        driver.Close(handle);

        // Ctrl-C, or the terminal it ran in closed: the tree goes either way.
        program.Signal(withModule ? SIGINT : SIGHUP);
        EXPECT_EQ(program.Wait(), 0);
        EXPECT_FALSE(std::filesystem::exists(roots["TQ7_SYSFS_ROOT"]));  // the tree goes with the program
    }
}

// With --usb, each line of standard input plugs a converter in or pulls one out while tq7sim
// runs: each shows in the device list with a serial number and tty of its own, as the kernel
// numbers them, and is gone once unplugged.
TEST(Tq7simProgram, PlugsAndUnplugsConvertersAsItsStandardInputSays) {
    Program program({"--usb", "--unplugged"});
    std::string sysfs;
    while (auto line = program.ReadLine(5000ms)) {
        if (*line == "ready") break;
        if (line->rfind("TQ7_SYSFS_ROOT=", 0) == 0) sysfs = line->substr(line->find('=') + 1);
    }
    ASSERT_FALSE(sysfs.empty()) << program.ReadAllErrors();
    using Listed = std::map<std::int32_t, std::string>;  // tty number: serial number
    const auto listed = [&] {
        Listed ttys;
        for (const auto& tty : platform::ftdi_sysfs::ScanFtdiTtys(sysfs)) ttys[tty.number] = tty.serial;
        return ttys;
    };
    EXPECT_EQ(listed(), Listed{});
    const struct {
        const char* line;
        std::vector<std::string> answer;
        Listed after;
    } steps[] = {
        {"plug", {"plugged TQ7000001 on ttyUSB0"}, {{0, "TQ7000001"}}},
        {"plug S-2 --password other", {"plugged S-2 on ttyUSB1"}, {{0, "TQ7000001"}, {1, "S-2"}}},
        {"plug S-2",
         {"error: a converter with serial number S-2 is plugged in already"},
         {{0, "TQ7000001"}, {1, "S-2"}}},
        {"unplug TQ7000001", {"unplugged TQ7000001 from ttyUSB0"}, {{1, "S-2"}}},
        {"plug", {"plugged TQ7000002 on ttyUSB0"}, {{0, "TQ7000002"}, {1, "S-2"}}},
        {"list",
         {"S-2\tttyUSB1\t192.168.1.50", "TQ7000002\tttyUSB0\t192.168.1.50", "listed 2"},
         {{0, "TQ7000002"}, {1, "S-2"}}},
        {"unplug ttyUSB1", {"unplugged S-2 from ttyUSB1"}, {{0, "TQ7000002"}}},
        {"unplug S-2", {"error: no converter 'S-2' is plugged in"}, {{0, "TQ7000002"}}},
        {"eject", {"error: unknown command 'eject': plug, unplug, list or help"}, {{0, "TQ7000002"}}},
    };
    for (const auto& step : steps) {
        program.Write(std::string(step.line) + "\n");
        for (const std::string& expected : step.answer)
            EXPECT_EQ(program.ReadLine(5000ms).value_or("(no answer)"), expected) << step.line;
        EXPECT_EQ(listed(), step.after) << step.line;
    }
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
