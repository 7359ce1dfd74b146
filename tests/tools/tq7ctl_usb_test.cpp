// The built tool against simulated converters on USB: the device tree it is pointed at through
// the environment, the password from its real standard input, other adapters on the same bus.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sim/console/device_tree.h"
#include "tests/support/open_watch.h"

namespace {

struct Ran {
    int exit;
    std::string out, err;
};

class Tq7ctlOnUsb : public ::testing::Test {
protected:
    // tq7ctl with `arguments` (shell words), "tq7" on its standard input.
    Ran Tq7ctl(const std::string& arguments) const {
        const std::filesystem::path errFile = m_tree.SysfsRoot().parent_path() / "err.txt";
        const std::string command = "printf 'tq7\\n' | TQ7_TIME_SCALE=0.1 TQ7_SYSFS_ROOT='" +
                                    m_tree.SysfsRoot().string() + "' TQ7_DEV_ROOT='" + m_tree.DevRoot().string() +
                                    "' " + TQ7CTL_PATH + " " + arguments + " 2>'" + errFile.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        Ran ran{};
        std::array<char, 4096> chunk{};
        for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) ran.out.append(chunk.data(), got);
        const int status = ::pclose(pipe);
        ran.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile);
        ran.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return ran;
    }

    sim::console::FakeDeviceTree m_tree;
};

TEST_F(Tq7ctlOnUsb, ListsOnlyTheConvertersAndWorksOnOneWithoutTouchingTheOtherAdapters) {
    m_tree.AddPort({.ttyNumber = 0, .productId = 0x6001, .product = "Other FTDI bridge", .serial = "A1"});
    m_tree.AddPort({.ttyNumber = 2, .vendorId = 0x067b, .productId = 0x2303, .product = "Not FTDI",
                    .driver = "pl2303"});
    sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = 1, .serial = "TQ7-0042"});
    testsupport::OpenWatch watch;
    watch.Watch(m_tree.DevRoot() / "ttyUSB0");
    watch.Watch(m_tree.DevRoot() / "ttyUSB2");
    const std::string tty = (m_tree.DevRoot() / "ttyUSB1").string();

    const Ran list = Tq7ctl("usb list");
    EXPECT_EQ(list.exit, 0) << list.err;
    EXPECT_EQ(list.out, "TQ7 Converter, COM 1\t" + tty + "\t0403:6009\tTQ7-0042\n");
    const Ran json = Tq7ctl("usb list --json");
    EXPECT_EQ(json.out, "{\"entry\":\"TQ7 Converter, COM 1\",\"tty\":\"" + tty +
                            "\",\"id\":\"0403:6009\",\"serial\":\"TQ7-0042\"}\n");

    const Ran show = Tq7ctl("usb show --password-stdin");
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
    for (const char* command : {"usb list", "usb show --password-stdin"}) {
        const Ran ran = Tq7ctl(command);
        EXPECT_EQ(ran.exit, 4) << command;
        EXPECT_EQ(ran.out, "") << command;
        EXPECT_EQ(ran.err, "tq7ctl: no converter is attached over USB\n") << command;
    }
}

}  // namespace
