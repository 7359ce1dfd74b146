// The built tool against simulated converters on USB: the device tree it is pointed at through
// the environment, the password from its real standard input or its terminal, other adapters on
// the same bus, ttys it may not open.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sim/console/device_tree.h"
#include "tests/support/open_watch.h"

namespace {

struct Ran {
    int exit;
    std::string out, err;
    std::string screen;  // what the tool wrote to its terminal
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the tool is started: from a terminal where `typed` is typed once it asks for a password,
// or without any terminal, as from cron; optionally as a user without privileges.
struct Start {
    std::vector<std::string> args;
    std::string input = "tq7\n";  // standard input
    bool onATerminal = false;
    std::string typed;
    bool asNobody = false;
    bool outputToAFullDisk = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;  // beyond it a write fails as on a full disk
    bool outputToAClosedPipe = false;      // as "| head" leaves it once head has ended
    // Sent once `signalWhen` holds; twice, 20 ms apart, with `twice`.
    int signal = 0;
    std::function<bool()> signalWhen;
    bool twice = false;
};

class Tq7ctlOnUsb : public ::testing::Test {
protected:
    // tq7ctl in a session of its own, as `start` says.
    Ran Tq7ctl(const Start& start) const {
        const std::filesystem::path base = m_tree.SysfsRoot().parent_path();
        std::ofstream(base / "in.txt", std::ios::binary) << start.input;
        const int in = ::open((base / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
        int out = start.outputToAFullDisk
                      ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                      : ::open((base / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (start.outputToAClosedPipe) {
            std::array<int, 2> ends{};
            EXPECT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
            ::close(ends[0]);
            ::close(out);
            out = ends[1];
        }
        const int err = ::open((base / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int terminal = -1;
        std::string slave;
        if (start.onATerminal) {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
            slave = ::ptsname(terminal);
        }
        // Made before the fork: the child of a threaded process may only make system calls.
        std::vector<std::string> words{TQ7CTL_PATH};
        words.insert(words.end(), start.args.begin(), start.args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables{"TQ7_TIME_SCALE=0.1", "TQ7_SYSFS_ROOT=" + m_tree.SysfsRoot().string(),
                                           "TQ7_DEV_ROOT=" + m_tree.DevRoot().string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            // A session leader's first terminal becomes its controlling terminal.
            if (!slave.empty() && ::open(slave.c_str(), O_RDWR) < 0) ::_exit(126);
            ::dup2(in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            constexpr gid_t kNobody = 65534;
            ::signal(SIGXFSZ, SIG_IGN);
            ::signal(SIGPIPE, SIG_DFL);
            const rlimit fileSize{start.fileSizeLimit, start.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(126);
            if (start.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(in);
        ::close(out);
        ::close(err);
        Ran ran{};
        int status = 0;
        bool typed = false;
        bool signalled = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                ::kill(pid, SIGKILL);
                ADD_FAILURE() << "tq7ctl did not end; its terminal shows: " << ran.screen;
            }
            if (start.signal != 0 && !signalled && start.signalWhen()) {
                ::kill(pid, start.signal);
                if (start.twice) {
                    ::usleep(20'000);
                    ::kill(pid, start.signal);
                }
                signalled = true;
            }
            if (terminal < 0) {
                ::usleep(10'000);
                continue;
            }
            pollfd ready{terminal, POLLIN, 0};
            std::array<char, 256> chunk{};
            if (::poll(&ready, 1, 10) == 1 && (ready.revents & POLLIN)) {
                const ssize_t got = ::read(terminal, chunk.data(), chunk.size());
                if (got > 0) ran.screen.append(chunk.data(), static_cast<std::size_t>(got));
            }
            if (!typed && ran.screen.find("Password: ") != std::string::npos) {
                const std::string line = start.typed + "\n";
                EXPECT_EQ(::write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
                typed = true;
            }
        }
        if (terminal >= 0) ::close(terminal);
        ran.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (!start.outputToAFullDisk && !start.outputToAClosedPipe) ran.out = ReadFile(base / "out.txt");
        ran.err = ReadFile(base / "err.txt");
        return ran;
    }

    sim::console::FakeDeviceTree m_tree;
};

TEST_F(Tq7ctlOnUsb, ListsOnlyTheConvertersAndWorksOnOneWithoutTouchingTheOtherAdapters) {
    m_tree.AddPort({.ttyNumber = 0, .productId = 0x6001, .product = "Other FTDI bridge", .serial = "A1"});
    m_tree.AddPort(
        {.ttyNumber = 2, .vendorId = 0x067b, .productId = 0x2303, .product = "Not FTDI", .driver = "pl2303"});
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 1, .serial = "TQ7-0042"});
    testsupport::OpenWatch watch;
    watch.Watch(m_tree.DevRoot() / "ttyUSB0");
    watch.Watch(m_tree.DevRoot() / "ttyUSB2");
    const std::string tty = (m_tree.DevRoot() / "ttyUSB1").string();

    const Ran list = Tq7ctl({{"usb", "list"}});
    EXPECT_EQ(list.exit, 0) << list.err;
    EXPECT_EQ(list.out, "TQ7 Converter, COM 1\t" + tty + "\t0403:6009\tTQ7-0042\n");
    const Ran json = Tq7ctl({{"usb", "list", "--json"}});
    EXPECT_EQ(json.out, "{\"entry\":\"TQ7 Converter, COM 1\",\"tty\":\"" + tty +
                            "\",\"id\":\"0403:6009\",\"serial\":\"TQ7-0042\"}\n");

    const Ran show = Tq7ctl({{"usb", "show", "--password-stdin"}});
    EXPECT_EQ(show.exit, 0) << show.err;
    EXPECT_EQ(show.out,
              "ip: 192.168.1.50\nsubmask: 255.255.255.0\ngateway: 192.168.1.1\ndhcp: Off\nspeed: auto\n"
              "serial port profile: TCP Sockets\n");
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt) << "not logged out";
    EXPECT_EQ(watch.Opens(m_tree.DevRoot() / "ttyUSB0"), 0);
    EXPECT_EQ(watch.Opens(m_tree.DevRoot() / "ttyUSB2"), 0);
}

TEST_F(Tq7ctlOnUsb, WithoutAConverterSaysSoAndEndsWithFour) {
    m_tree.AddPort({.ttyNumber = 0, .productId = 0x6001, .product = "Other FTDI bridge"});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"usb", "list"}, {"usb", "show", "--password-stdin"}}) {
        SCOPED_TRACE(args[1]);
        const Ran ran = Tq7ctl({args});
        EXPECT_EQ(ran.exit, 4);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "tq7ctl: no converter is attached over USB\n");
    }

    // Plugged in on a computer whose serial driver was never told about the converter.
    m_tree.AddDeviceWithoutDriver({});
    const Ran unbound = Tq7ctl({{"usb", "list"}});
    EXPECT_EQ(unbound.exit, 4);
    EXPECT_NE(unbound.err.find("tq7ctl: no converter is attached over USB\ntq7ctl: yet a converter is plugged in "
                               "(USB device 1-2) without a serial tty"),
              std::string::npos)
        << unbound.err;
    EXPECT_NE(unbound.err.find("99-tq7-converter.rules"), std::string::npos) << unbound.err;
}

// The file of usb save - and every other result would be lost without a word.
TEST_F(Tq7ctlOnUsb, OutputThatCannotBeWrittenIsNoSuccess) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"usb", "save", "-", "--password-stdin"}, {"usb", "list"}}) {
        SCOPED_TRACE(args[1]);
        const Ran ran = Tq7ctl({.args = args, .outputToAFullDisk = true});
        EXPECT_EQ(ran.exit, 1);
        EXPECT_NE(ran.err.find("could not be written to standard output"), std::string::npos) << ran.err;
    }
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt) << "the session did not end";
}

// A file through a pipe and the password typed: the terminal is where the password is asked
// for, whatever standard input carries, and it never shows what was typed.
TEST_F(Tq7ctlOnUsb, AsksForThePasswordOnItsTerminalWithoutEchoAndWithoutOneRefusesToGuess) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const std::string file =
        "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\rspeed:  100 Mbit/s\r"
        "serial port profile:  Custom\r";

    const Ran withoutTerminal = Tq7ctl({.args = {"usb", "load", "-"}, .input = file});
    EXPECT_EQ(withoutTerminal.exit, 2);
    EXPECT_NE(withoutTerminal.err.find("there is no terminal to ask for it on; give --password-stdin"),
              std::string::npos)
        << withoutTerminal.err;
    EXPECT_TRUE(console.ReceivedLines().empty()) << "the converter was talked to without a password";

    const Ran typed = Tq7ctl({.args = {"usb", "load", "-"}, .input = file, .onATerminal = true, .typed = "tq7"});
    EXPECT_EQ(typed.exit, 0) << typed.err;
    EXPECT_NE(typed.out.find("set ethernet speed=100\tok\nset profile profile=custom\tok\n"), std::string::npos)
        << typed.out;
    EXPECT_NE(typed.screen.find("Password: "), std::string::npos) << typed.screen;
    EXPECT_EQ(typed.screen.find("tq7"), std::string::npos) << "echoed: " << typed.screen;
    EXPECT_EQ(typed.err.find("Password"), std::string::npos) << "asked on standard error: " << typed.err;

    const Ran wrong = Tq7ctl({.args = {"usb", "show"}, .input = "", .onATerminal = true, .typed = "not it"});
    EXPECT_EQ(wrong.exit, 3);
    EXPECT_NE(wrong.err.find("Wrong login or password"), std::string::npos) << wrong.err;
}

// A path of the user's own, such as the stable links under /dev/serial/by-id, picks the
// converter its tty belongs to.
TEST_F(Tq7ctlOnUsb, DeviceTakesAnyPathThatLeadsToTheConvertersTty) {
    sim::console::SimulatedConsole& first = m_tree.AddConsole({.ttyNumber = 0});
    sim::console::SimulatedConsole& second = m_tree.AddConsole({.ttyNumber = 1, .serial = "TQ7-0042"});
    const std::filesystem::path byId = m_tree.SysfsRoot().parent_path() / "by-id";
    std::filesystem::create_directory(byId);
    std::filesystem::create_symlink(m_tree.DevRoot() / "ttyUSB1", byId / "usb-TQ7_Converter_TQ7-0042-if00-port0");
    std::filesystem::create_symlink("/dev/null", byId / "elsewhere");

    const Ran chosen = Tq7ctl(
        {{"usb", "show", "--password-stdin", "--device", (byId / "usb-TQ7_Converter_TQ7-0042-if00-port0").string()}});
    EXPECT_EQ(chosen.exit, 0) << chosen.err;
    EXPECT_TRUE(first.ReceivedLines().empty());
    EXPECT_FALSE(second.ReceivedLines().empty());

    const Ran elsewhere = Tq7ctl({{"usb", "show", "--password-stdin", "--device", (byId / "elsewhere").string()}});
    EXPECT_EQ(elsewhere.exit, 2);
    EXPECT_NE(
        elsewhere.err.find("is attached; there are 'TQ7 Converter, COM 0' (ttyUSB0), 'TQ7 Converter, COM 1' (ttyUSB1)"),
        std::string::npos)
        << elsewhere.err;
}

// The window can only say "Connection error"; a technician at a terminal is told what to do.
TEST_F(Tq7ctlOnUsb, ATtyThatWillNotOpenSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the tool as a user of no group";
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const std::filesystem::path tty = m_tree.DevRoot() / "ttyUSB0";
    // The tree is made private; an ordinary user must be able to look through it.
    std::filesystem::permissions(m_tree.SysfsRoot().parent_path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    // As the udev rule leaves a converter's tty: read and write for its owner and its group, one
    // that users join.
    ASSERT_EQ(::chmod(tty.c_str(), 0660), 0);
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(tty.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
    struct stat node {};
    ASSERT_EQ(::stat(tty.c_str(), &node), 0);
    const group* owner = ::getgrgid(node.st_gid);
    ASSERT_NE(owner, nullptr);

    const Ran notAllowed = Tq7ctl({.args = {"usb", "show", "--password-stdin"}, .asNobody = true});
    EXPECT_EQ(notAllowed.exit, 4);
    EXPECT_NE(notAllowed.err.find("Connection error"), std::string::npos) << notAllowed.err;
    EXPECT_NE(notAllowed.err.find("no permission to open " + tty.string() + ", which belongs to the group '" +
                                  owner->gr_name + "'"),
              std::string::npos)
        << notAllowed.err;

    // Without the udev rule the tty is root's: joining root's group is no advice to give.
    ASSERT_EQ(::chown(tty.c_str(), node.st_uid, 0), 0);
    const Ran rootOnly = Tq7ctl({.args = {"usb", "show", "--password-stdin"}, .asNobody = true});
    ASSERT_EQ(::chown(tty.c_str(), node.st_uid, node.st_gid), 0);
    EXPECT_EQ(rootOnly.exit, 4);
    EXPECT_NE(rootOnly.err.find("which belongs to root: the udev rule 99-tq7-converter.rules"), std::string::npos)
        << rootOnly.err;
    EXPECT_EQ(rootOnly.err.find("usermod"), std::string::npos) << rootOnly.err;

    // As a terminal program holds a serial line.
    const int holder = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
    const Ran held = Tq7ctl({{"usb", "show", "--password-stdin"}});
    ::close(holder);
    EXPECT_EQ(held.exit, 4);
    EXPECT_NE(held.err.find(tty.string() + " is in use by another program"), std::string::npos) << held.err;

    // Listed by the device tree, its node gone with the converter.
    std::filesystem::remove(tty);
    const Ran gone = Tq7ctl({{"usb", "show", "--password-stdin"}});
    EXPECT_EQ(gone.exit, 4);
    EXPECT_NE(gone.err.find(tty.string() + " is not there: was the converter unplugged?"), std::string::npos)
        << gone.err;
    EXPECT_TRUE(console.ReceivedLines().empty());
}

// An unknown profile and a reply cut short by a slow line give no value: showing it as some
// default, saving it or sending it would overwrite the converter's own.
TEST_F(Tq7ctlOnUsb, WhatNoReplyGaveIsShownAsNotReadAndNeverWritten) {
    sim::console::SimulatedConsole& console =
        m_tree.AddConsole({.ttyNumber = 0}, {.settings = {.profile = "modbus_bridge"}});
    console.SetFaults({.replies = {{"show ethernet",
                                    "show ethernet\r\n\r\nEthernet interface\r\n\r\n        Link : up\r\n       Sp"}}});
    const std::string file = (m_tree.SysfsRoot().parent_path() / "saved.txt").string();

    const Ran show = Tq7ctl({{"usb", "show", "--password-stdin"}});
    EXPECT_EQ(show.exit, 0) << show.err;
    EXPECT_EQ(show.out,
              "ip: 192.168.1.50\nsubmask: 255.255.255.0\ngateway: 192.168.1.1\ndhcp: Off\nspeed: (not read)\n"
              "serial port profile: (not read)\n");
    const Ran json = Tq7ctl({{"usb", "show", "--json", "--password-stdin"}});
    EXPECT_NE(json.out.find("\"dhcp\":\"Off\",\"speed\":null,\"serial port profile\":null}"), std::string::npos)
        << json.out;

    const Ran save = Tq7ctl({{"usb", "save", file, "--password-stdin"}});
    EXPECT_EQ(save.exit, 1);
    EXPECT_NE(save.err.find("Speed: the converter's replies did not give it"), std::string::npos) << save.err;
    EXPECT_FALSE(std::filesystem::exists(file));

    console.ClearLog();
    const Ran speedOnly = Tq7ctl({{"usb", "set", "--speed", "10 Mbit/s", "--password-stdin"}});
    EXPECT_EQ(speedOnly.exit, 1);
    EXPECT_NE(speedOnly.err.find("Serial port profile: the converter's replies did not give it"), std::string::npos)
        << speedOnly.err;
    for (const std::string& line : console.ReceivedLines()) EXPECT_FALSE(line.starts_with("set ")) << line;
    EXPECT_EQ(console.Settings().profile, "modbus_bridge");

    // Given by the user, it goes; what was read goes as it was.
    const Ran both = Tq7ctl({{"usb", "set", "--speed", "10 Mbit/s", "--profile", "custom", "--password-stdin"}});
    EXPECT_EQ(both.exit, 0) << both.err;
    EXPECT_EQ(console.Settings(), (sim::console::ConsoleSettings{.speed = "10", .profile = "custom"}));
}

// A blanked address sent to a static converter leaves it unreachable.
TEST_F(Tq7ctlOnUsb, AFileAddressThatIsNoneOrABlankStaticOneIsRefusedBeforeAnythingIsSent) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const auto fileWith = [](const std::string& ip, const std::string& mask) {
        return "ip:  " + ip + "\rsubmask:  " + mask + "\rgateway:  192.168.1.1\rdhcp:  Off\rspeed:  auto\r" +
               "serial port profile:  TCP Sockets\r";
    };
    const struct {
        std::string file, why;
    } cases[] = {
        {fileWith("192.168.1.300", "255.255.255.0"), "line 1 (ip): \"192.168.1.300\" is not a dotted address"},
        {fileWith("192.168.1.20", "255.255"), "line 2 (submask): \"255.255\" is not a dotted address"},
        {fileWith("", "255.255.255.0"), ": blank, but with DHCP Off the converter has no other address to use"},
        {fileWith("192.168.1.20", ""), "Subnet mask: blank, but with DHCP Off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::filesystem::path file = m_tree.SysfsRoot().parent_path() / "load.txt";
        std::ofstream(file, std::ios::binary) << c.file;
        const Ran load = Tq7ctl({{"usb", "load", file.string(), "--password-stdin"}});
        EXPECT_NE(load.exit, 0);
        EXPECT_NE(load.err.find(c.why), std::string::npos) << load.err;
        EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
    }
    EXPECT_EQ(console.Settings(), sim::console::ConsoleSettings{});
}

// Whole addresses a converter cannot work with are refused on both roads, naming the value, before
// any setting is sent: usb set may read the converter first, usb load not even that.
TEST_F(Tq7ctlOnUsb, ValuesAConverterCannotWorkWithAreRefusedByUsbSetAndUsbLoad) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const struct {
        const char *ip, *mask, *gateway, *why;
    } cases[] = {
        {"192.168.1.20", "255.0.255.0", "", "255.0.255.0 is no subnet mask"},
        {"0.0.0.0", "255.255.255.0", "", "The IP address 0.0.0.0 is no host address"},
        {"255.255.255.255", "255.255.255.0", "", "The IP address 255.255.255.255 is no host address"},
        {"192.168.1.0", "255.255.255.0", "", "The IP address 192.168.1.0 is the address of the subnet"},
        {"192.168.1.20", "255.255.255.0", "10.0.0.1", "The gateway 10.0.0.1 is outside the subnet 192.168.1.0/24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Ran set = Tq7ctl({{"usb", "set", "--dhcp", "off", "--ip", c.ip, "--mask", c.mask, "--gateway",
                                 *c.gateway ? c.gateway : "0.0.0.0", "--password-stdin"}});
        EXPECT_NE(set.exit, 0) << set.err;
        EXPECT_NE(set.err.find(c.why), std::string::npos) << set.err;
        for (const std::string& line : console.ReceivedLines()) EXPECT_FALSE(line.starts_with("set ")) << line;
        console.ClearLog();

        const std::filesystem::path file = m_tree.SysfsRoot().parent_path() / "load.txt";
        std::ofstream(file, std::ios::binary)
            << "ip:  " << c.ip << "\rsubmask:  " << c.mask << "\rgateway:  " << c.gateway
            << "\rdhcp:  Off\rspeed:  auto\rserial port profile:  "
            << "TCP Sockets\r";
        const Ran load = Tq7ctl({{"usb", "load", file.string(), "--password-stdin"}});
        EXPECT_NE(load.exit, 0);
        EXPECT_NE(load.err.find(c.why), std::string::npos) << load.err;
        EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
    }
    EXPECT_EQ(console.Settings(), sim::console::ConsoleSettings{});
}

// Saving over a file opened it emptied: a full disk left nothing of the old settings.
TEST_F(Tq7ctlOnUsb, ASaveKeepsTheOldFileUntilTheNewOneIsWholeAndChecksTheFolderFirst) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const std::filesystem::path base = m_tree.SysfsRoot().parent_path();
    const std::filesystem::path file = base / "saved.txt";
    const std::string old = "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\r";
    std::ofstream(file, std::ios::binary) << old;

    const Ran full = Tq7ctl({.args = {"usb", "save", file.string(), "--password-stdin"}, .fileSizeLimit = old.size()});
    EXPECT_EQ(full.exit, 1);
    EXPECT_EQ(ReadFile(file), old);
    for (const auto& entry : std::filesystem::directory_iterator(base))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".saved.txt")) << entry.path();
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt) << "not logged out";

    const Ran whole = Tq7ctl({{"usb", "save", file.string(), "--password-stdin"}});
    EXPECT_EQ(whole.exit, 0) << whole.err;
    EXPECT_EQ(ReadFile(file).substr(0, 18), "ip:  192.168.1.50\r");

    console.ClearLog();
    const Ran nowhere = Tq7ctl({{"usb", "save", (base / "missing" / "x.txt").string(), "--password-stdin"}});
    EXPECT_EQ(nowhere.exit, 1);
    EXPECT_NE(nowhere.err.find("invalid path (cause 3)"), std::string::npos) << nowhere.err;
    EXPECT_TRUE(console.ReceivedLines().empty()) << "logged in for a file that cannot be written";
}

// A file a Linux editor saved ended in a usage error and the whole usage text; one edited by hand
// was refused in the window's words.
TEST_F(Tq7ctlOnUsb, LoadTakesEveryLineEndAndHandEditingAndAFileThatCannotBeReadIsNoUsageError) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const std::filesystem::path file = m_tree.SysfsRoot().parent_path() / "load.txt";
    const std::string lines[] = {"ip:  10.0.0.9", "submask:  255.0.0.0", "gateway:  10.0.0.1",
                                 "dhcp:  Off",    "speed:  100 Mbit/s",  "serial port profile:  Custom"};
    for (const std::string end : {"\r", "\r\n", "\n"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        console.SetSettings({});
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines) out << line << end;
        out.close();
        const Ran load = Tq7ctl({{"usb", "load", file.string(), "--password-stdin"}});
        EXPECT_EQ(load.exit, 0) << load.err;
        EXPECT_EQ(console.Settings(), (sim::console::ConsoleSettings{.ipAddress = "10.0.0.9",
                                                                     .submask = "255.0.0.0",
                                                                     .gateway = "10.0.0.1",
                                                                     .speed = "100",
                                                                     .profile = "custom"}));
    }

    // As an editor leaves it: one space after a colon, keys and values in other cases.
    console.SetSettings({});
    std::ofstream(file, std::ios::binary) << "IP: 10.0.0.9\nsubmask: 255.0.0.0\nGateway:   10.0.0.1\ndhcp: off\n"
                                             "speed: 100 mbit/s\nserial port profile: custom\n";
    const Ran edited = Tq7ctl({{"usb", "load", file.string(), "--password-stdin"}});
    EXPECT_EQ(edited.exit, 0) << edited.err;
    EXPECT_EQ(console.Settings().profile, "custom");
    // One it cannot take is named by its line and key, and nothing is sent.
    console.ClearLog();
    std::ofstream(file, std::ios::binary) << "ip: 10.0.0.9\nsubmask: 255.0.0.0\ngateway: 10.0.0.1\ndhcp: maybe\n"
                                             "speed: auto\nserial port profile: custom\n";
    const Ran refused = Tq7ctl({{"usb", "load", file.string(), "--password-stdin"}});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.err.find("load.txt': line 4 (dhcp): \"maybe\" is none of On, Off; nothing was sent"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(console.ReceivedLines().empty());

    console.ClearLog();
    const Ran missing = Tq7ctl({{"usb", "load", (file.parent_path() / "none.txt").string(), "--password-stdin"}});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_NE(missing.err.find("none.txt': file not found (cause 2)"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("--help"), std::string::npos) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_TRUE(console.ReceivedLines().empty());
}

bool Sent(const sim::console::SimulatedConsole& console, std::string_view start) {
    const std::vector<std::string> lines = console.ReceivedLines();
    return std::ranges::any_of(lines, [&](const std::string& line) { return line.starts_with(start); });
}

// Ended at once, a usb set left the console logged in as root and half of its lines applied with
// nothing printed.
TEST_F(Tq7ctlOnUsb, ASignalFinishesTheExchangeUnderWayLogsOutAndEndsWith128PlusIt) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const std::string logout("exit\0\r", 6);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(::strsignal(signal));
        console.SetSettings({});
        console.ClearLog();
        const bool pipe = signal == SIGPIPE;
        const Ran ran = Tq7ctl(
            {.args = {"usb", "set", "--dhcp", "on", "--speed", "10 Mbit/s", "--profile", "custom", "--password-stdin"},
             .outputToAClosedPipe = pipe,
             .signal = pipe ? 0 : signal,
             .signalWhen = [&] { return Sent(console, "set network static="); }});
        EXPECT_EQ(ran.exit, 128 + signal) << ran.err;
        EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt) << "not logged out";
        const std::vector<std::string> lines = console.ReceivedLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), logout);
        const auto sets = std::ranges::count_if(lines, [](const std::string& line) {
            EXPECT_TRUE(line.ends_with('\n') || line.ends_with('\r')) << "half a line: " << line;
            return line.starts_with("set ");
        });
        EXPECT_GE(sets, 1);
        EXPECT_LT(sets, 4) << "the run was not stopped";
        if (!pipe) {
            EXPECT_TRUE(ran.out.starts_with("set network static=off\tok\n")) << ran.out;
        }
    }
}

// A user who will not wait ends it at once; the simulated tty is free again, as a real one would be.
TEST_F(Tq7ctlOnUsb, ASecondSignalEndsItAtOnceAndLeavesTheTtyFree) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0});
    const Ran ended = Tq7ctl({.args = {"usb", "show", "--password-stdin"},
                              .signal = SIGINT,
                              .signalWhen = [&] { return Sent(console, "show network"); },
                              .twice = true});
    EXPECT_EQ(ended.exit, 128 + SIGINT);
    EXPECT_FALSE(Sent(console, "exit")) << "waited to log out";

    // A real tty drops the mark at the close; the simulated one notices the client gone soon after.
    const auto marked = [&] {
        int exclusive = 0;
        return ::ioctl(console.SlaveFd(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    };
    for (int look = 0; look < 100 && marked(); ++look) ::usleep(10'000);
    EXPECT_FALSE(marked()) << "the tty stays marked exclusive";

    const Ran next = Tq7ctl({{"usb", "show", "--password-stdin"}});
    EXPECT_EQ(next.exit, 0) << next.err;
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt);
}

// Only log entries equal to the password were hidden; a reply that echoed it printed it.
TEST_F(Tq7ctlOnUsb, VerboseNeverPrintsThePasswordNotEvenInsideAReply) {
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 0}, {.users = {{"root", "s3cret-word"}}});
    console.SetFaults(
        {.replies = {{"set ethernet speed=auto", "set ethernet speed=auto\r\nnot s3cret-words, as typed\r\n#> "}}});
    const Ran ran =
        Tq7ctl({.args = {"usb", "set", "--speed", "auto", "--verbose", "--password-stdin"}, .input = "s3cret-word\n"});
    EXPECT_EQ(ran.exit, 0) << ran.err;
    EXPECT_EQ(ran.err.find("s3cret-word"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("not (the password)s, as typed"), std::string::npos) << ran.err;
}

// "Error" in the reply to a restart or a report: the link still works, and closing it without a
// logout left the console logged in as root.
TEST_F(Tq7ctlOnUsb, ARestartOrReportAnsweredWithErrorLogsOutBeforeClosing) {
    sim::console::SimulatedConsole& console =
        m_tree.AddConsole({.ttyNumber = 0}, {.bootSilence = std::chrono::hours(1)});
    console.SetFaults({.failingCommands = {"boot action=r", "display uptime"}});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"usb", "restart", "--password-stdin"},
                                                 {"usb", "report", "uptime", "--password-stdin"}}) {
        SCOPED_TRACE(args[1]);
        const Ran ran = Tq7ctl({args});
        EXPECT_EQ(ran.exit, 3);
        EXPECT_NE(ran.err.find("Connection error"), std::string::npos) << ran.err;
        EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt) << "left logged in";
    }
}

// A change and its restart cost two logins; the restart is said.
TEST_F(Tq7ctlOnUsb, RestartFollowsAnAcceptedChangeInTheSameLogin) {
    sim::console::SimulatedConsole& console =
        m_tree.AddConsole({.ttyNumber = 0}, {.bootSilence = std::chrono::hours(1)});
    const std::string login("root\0\r", 6);
    const auto count = [&](std::string_view line) {
        const std::vector<std::string> lines = console.ReceivedLines();
        return std::ranges::count(lines, std::string(line));
    };

    console.SetFaults({.refusedSettings = {{"speed", "error: not now"}}});
    const Ran refused = Tq7ctl({{"usb", "set", "--speed", "auto", "--restart", "--password-stdin"}});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(count("boot action=r\n"), 0) << "restarted after a refusal";
    EXPECT_EQ(refused.out.find("restarted"), std::string::npos) << refused.out;
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kLoginPrompt);

    console.SetFaults({});
    console.ClearLog();
    const Ran set = Tq7ctl({{"usb", "set", "--speed", "10 Mbit/s", "--restart", "--password-stdin"}});
    EXPECT_EQ(set.exit, 0) << set.err;
    EXPECT_TRUE(
        set.out.ends_with("set ethernet speed=10\tok\nset profile profile=tcp_sockets\tok\n"
                          "restarted: the converter uses its settings once it has started again\n"))
        << set.out;
    EXPECT_EQ(count(login), 1);
    const std::vector<std::string> lines = console.ReceivedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "boot action=r\n");
    EXPECT_EQ(console.State(), sim::console::ConsoleState::kBooting);
    EXPECT_EQ(console.Settings().speed, "10");
}

}  // namespace
