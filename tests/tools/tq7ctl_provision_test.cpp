// usb provision, the built tool against the built simulator: tq7sim plugs converters in and pulls
// them out as its standard input says, while tq7ctl gives each one its address, as a technician
// with a box of units would see it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

using Process = testsupport::ChildProcess;

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\r\n") {
    std::vector<std::string> lines;
    for (std::size_t start = 0, at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    return lines;
}

// What each row of the log says, but its time, which only has to be there.
std::vector<std::string> RowsWithoutTime(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    const std::vector<std::string> lines = Lines({std::istreambuf_iterator<char>(in), {}});
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        const std::size_t comma = line.find(',');
        EXPECT_NE(comma, std::string::npos) << line;
        if (line != lines.front()) {
            EXPECT_EQ(line.substr(0, comma).size(), 20u) << "an ISO 8601 UTC time: " << line;
        }
        rows.push_back(line.substr(comma + 1));
    }
    return rows;
}

class UsbProvision : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq7-provision-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        WriteTemplate();
        m_sim.emplace(std::vector<std::string>{TQ7SIM_PATH, "--usb", "--unplugged"},
                      std::vector<std::string>{"PATH=/usr/bin:/bin"});
        while (const auto line = m_sim->NextLine(10s)) {
            if (*line == "ready") break;
            if (line->rfind("TQ7_", 0) == 0) m_environment.push_back(*line);
        }
        ASSERT_EQ(m_environment.size(), 2u) << m_sim->Errors();
        m_environment.insert(m_environment.end(), {"TQ7_TIME_SCALE=0.1", "PATH=/usr/bin:/bin"});
    }
    void TearDown() override {
        m_sim.reset();
        ::umount2((m_dir / "full").c_str(), MNT_DETACH);  // where a test mounted a small file system
        std::filesystem::remove_all(m_dir);
    }

    // Every setting but the address, which each unit gets its own of.
    void WriteTemplate(const std::string& text =
                           "ip:  \rsubmask:  255.255.255.0\rgateway:  10.0.0.1\rdhcp:  Off\r"
                           "speed:  100 Mbit/s\rserial port profile:  TCP Sockets\r") const {
        std::ofstream(m_dir / "site.txt", std::ios::binary) << text;
    }

    std::unique_ptr<Process> Provision(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{TQ7CTL_PATH,        "usb",   "provision",   (m_dir / "site.txt").string(),
                                           "--password-stdin", "--log", Log().string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto tool = std::make_unique<Process>(arguments, m_environment);
        tool->Write("tq7\n");
        tool->CloseInput();
        return tool;
    }

    // What the simulator answers to `command`: its first line.
    std::string Simulator(const std::string& command) {
        EXPECT_TRUE(m_sim->Write(command + "\n"));
        return m_sim->NextLine(10s).value_or("(no answer)");
    }

    // The converters plugged in as tq7sim lists them: serial number and IP address.
    std::map<std::string, std::string> Plugged() {
        EXPECT_TRUE(m_sim->Write("list\n"));
        std::map<std::string, std::string> plugged;
        while (const auto line = m_sim->NextLine(10s)) {
            if (line->rfind("listed ", 0) == 0) break;
            plugged[line->substr(0, line->find('\t'))] = line->substr(line->rfind('\t') + 1);
        }
        return plugged;
    }

    // Plugs a converter in once the tool waits for one, and waits for the tool to have done with it;
    // `midway` comes once the converter has taken its address.
    std::string Unit(Process& tool, const std::string& plug, const std::string& address,
                     const std::function<void()>& midway = {}) {
        const auto waiting = tool.LineStarting("waiting for a converter");
        EXPECT_EQ(waiting.value_or("(none) after " + tool.Seen()),
                  "waiting for a converter to be plugged in; it gets " + address);
        Simulator(plug);
        if (midway) {
            EXPECT_NE(tool.LineStarting("set network ip=" + address), std::nullopt) << tool.Seen() << tool.Errors();
            midway();
        }
        return tool.LineWhere([](const std::string& line) { return line.find("; unplug it") != std::string::npos; })
            .value_or("(none) after " + tool.Seen() + tool.Errors());
    }

    std::filesystem::path Log() const { return m_dir / "units.csv"; }

    std::filesystem::path m_dir;
    std::optional<Process> m_sim;
    std::vector<std::string> m_environment;
};

// Three units, the second of which will not take the login: each good one gets the next address,
// the failed one's address goes to the one after it, and a second run with the same log gives
// none of the addresses given before.
TEST_F(UsbProvision, GivesEachGoodUnitItsOwnAddressAcrossRunsSharingALog) {
    {
        auto tool = Provision({"--ip-start", "10.0.0.1", "--count", "2"});
        // The gateway is never given.
        EXPECT_EQ(Unit(*tool, "plug", "10.0.0.2"),
                  "ttyUSB0 (serial TQ7000001): ok, 10.0.0.2; unplug it for the next one");
        EXPECT_EQ(Plugged(), (std::map<std::string, std::string>{{"TQ7000001", "10.0.0.2"}}));
        Simulator("unplug TQ7000001");
        EXPECT_EQ(Unit(*tool, "plug ODD1 --password not-the-usual", "10.0.0.3"),
                  "ttyUSB0 (serial ODD1): failed: login; unplug it for the next one");
        Simulator("unplug ODD1");
        EXPECT_EQ(Unit(*tool, "plug", "10.0.0.3"), "ttyUSB0 (serial TQ7000002): ok, 10.0.0.3; unplug it");
        EXPECT_EQ(tool->Wait(), 0) << tool->Errors();
        EXPECT_EQ(Plugged(), (std::map<std::string, std::string>{{"TQ7000002", "10.0.0.3"}}));
    }
    // The next run finds the last unit still plugged in, and another one beside it.
    Simulator("plug TQ7000009");
    {
        auto tool = Provision({"--ip-start", "10.0.0.2", "--count", "2"});
        EXPECT_EQ(tool->LineStarting("ttyUSB0").value_or(tool->Seen()),
                  "ttyUSB0 (serial TQ7000002): given 10.0.0.3 before; unplug it for the next one");
        Simulator("unplug TQ7000002");
        EXPECT_EQ(tool->LineStarting("ttyUSB1 (serial TQ7000009): ok").value_or(tool->Seen()),
                  "ttyUSB1 (serial TQ7000009): ok, 10.0.0.4; unplug it for the next one");
        // A unit not yet unplugged is not done again.
        EXPECT_EQ(tool->LineStarting("waiting", 1s), std::nullopt);
        Simulator("unplug TQ7000009");
        EXPECT_EQ(Unit(*tool, "plug", "10.0.0.5"), "ttyUSB0 (serial TQ7000003): ok, 10.0.0.5; unplug it");
        EXPECT_EQ(tool->Wait(), 0) << tool->Errors();
    }
    // Each unit is on the disk before it is touched, and again with its result.
    EXPECT_EQ(RowsWithoutTime(Log()), (std::vector<std::string>{
                                          "serial,tty,address,result",
                                          "TQ7000001,ttyUSB0,10.0.0.2,started",
                                          "TQ7000001,ttyUSB0,10.0.0.2,ok",
                                          "ODD1,ttyUSB0,10.0.0.3,started",
                                          "ODD1,ttyUSB0,10.0.0.3,failed: login",
                                          "TQ7000002,ttyUSB0,10.0.0.3,started",
                                          "TQ7000002,ttyUSB0,10.0.0.3,ok",
                                          "TQ7000009,ttyUSB1,10.0.0.4,started",
                                          "TQ7000009,ttyUSB1,10.0.0.4,ok",
                                          "TQ7000003,ttyUSB0,10.0.0.5,started",
                                          "TQ7000003,ttyUSB0,10.0.0.5,ok",
                                      }));
}

// Ctrl-C while the line waits ends it at once, with nothing logged. During a unit, a first signal
// lets the unit finish whole and ends the run without waiting for the unplug; a second stops the
// unit after the exchange under way, logged with the lines it took, and its address is given for
// good, as the unit holds it.
TEST_F(UsbProvision, AStopOnceFinishesTheUnitAndTwiceEndsItAfterTheExchangeUnderWay) {
    {
        auto tool = Provision({"--ip-start", "10.0.0.20"});
        ASSERT_NE(tool->LineStarting("waiting for a converter"), std::nullopt) << tool->Errors();
        tool->Signal(SIGINT);
        EXPECT_EQ(tool->Wait(2s), 128 + SIGINT);
    }
    {
        auto tool = Provision({"--ip-start", "10.0.0.20"});
        EXPECT_EQ(Unit(*tool, "plug", "10.0.0.20", [&] { tool->Signal(SIGTERM); }),
                  "ttyUSB0 (serial TQ7000001): ok, 10.0.0.20; unplug it");
        EXPECT_EQ(tool->Wait(5s), 128 + SIGTERM) << "waited for the unplug";
        EXPECT_EQ(Plugged(), (std::map<std::string, std::string>{{"TQ7000001", "10.0.0.20"}}));
    }
    Simulator("unplug TQ7000001");
    std::string taken;
    {
        auto tool = Provision({"--ip-start", "10.0.0.20"});
        // Two of one signal sent at once may arrive as one; two kinds always arrive, either first.
        const std::string unit = Unit(*tool, "plug", "10.0.0.21", [&] {
            tool->Signal(SIGINT);
            tool->Signal(SIGTERM);
        });
        const int exit = tool->Wait(5s);
        EXPECT_TRUE(exit == 128 + SIGINT || exit == 128 + SIGTERM) << exit;
        for (const std::string& line : Lines(tool->Seen(), "\n"))
            if (line.ends_with("\tok")) taken += (taken.empty() ? "" : "; ") + line.substr(0, line.size() - 3);
        EXPECT_TRUE(taken.starts_with("set network ip=10.0.0.21")) << taken;
        EXPECT_EQ(taken.find("set profile"), std::string::npos) << "not stopped: " << taken;
        EXPECT_EQ(unit, "ttyUSB0 (serial TQ7000002): interrupted after " + taken + "; unplug it");
        EXPECT_EQ(Plugged(), (std::map<std::string, std::string>{{"TQ7000002", "10.0.0.21"}}));
    }
    Simulator("unplug TQ7000002");
    {
        auto tool = Provision({"--ip-start", "10.0.0.20"});
        EXPECT_EQ(tool->LineStarting("waiting for a converter").value_or(tool->Errors()),
                  "waiting for a converter to be plugged in; it gets 10.0.0.22");
        tool->Signal(SIGINT);
        EXPECT_EQ(tool->Wait(2s), 128 + SIGINT);
    }
    EXPECT_EQ(RowsWithoutTime(Log()), (std::vector<std::string>{
                                          "serial,tty,address,result",
                                          "TQ7000001,ttyUSB0,10.0.0.20,started",
                                          "TQ7000001,ttyUSB0,10.0.0.20,ok",
                                          "TQ7000002,ttyUSB0,10.0.0.21,started",
                                          "TQ7000002,ttyUSB0,10.0.0.21,interrupted after " + taken,
                                      }));
}

// On a full disk the unit's first row cannot be written: the line stops before the unit is
// touched, and says why.
TEST_F(UsbProvision, ALogThatCannotBeWrittenStopsTheLineBeforeTheUnitIsTouched) {
    const std::filesystem::path full = m_dir / "full";
    std::filesystem::create_directory(full);
    if (::mount("tq7-full", full.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    // Earlier units that left no address given, filling the log's first page to its end, so that
    // the next row needs a page the full disk has not.
    std::string earlier = "time,serial,tty,address,result\r\n";
    const auto row = [](const std::string& serial) { return "t," + serial + ",ttyUSB9,10.0.0.9,failed: login\r\n"; };
    while (earlier.size() + 2 * row("S").size() < 4096) earlier += row("S");
    earlier += row(std::string(4096 - earlier.size() - row("").size(), 'S'));
    ASSERT_EQ(earlier.size(), 4096u);
    std::ofstream(full / "units.csv", std::ios::binary) << earlier;
    std::vector<std::string> arguments{TQ7CTL_PATH,
                                       "usb",
                                       "provision",
                                       (m_dir / "site.txt").string(),
                                       "--password-stdin",
                                       "--log",
                                       (full / "units.csv").string(),
                                       "--ip-start",
                                       "10.0.0.20"};
    Process tool(arguments, m_environment);
    tool.Write("tq7\n");
    tool.CloseInput();
    ASSERT_NE(tool.LineStarting("waiting for a converter"), std::nullopt) << tool.Errors();
    std::ofstream(full / "filler", std::ios::binary) << std::string(64 * 1024, 'x');
    Simulator("plug");
    EXPECT_EQ(tool.Wait(), 1);
    EXPECT_NE(tool.Errors().find("could not be written: No space left on device: the run ends here, before ttyUSB0 "
                                 "(serial TQ7000001) was touched"),
              std::string::npos)
        << tool.Errors();
    EXPECT_EQ(Plugged(), (std::map<std::string, std::string>{{"TQ7000001", "192.168.1.50"}}));
    ::umount2(full.c_str(), MNT_DETACH);
}

// What is wrong with the template or the log is said before anything waits for a converter.
TEST_F(UsbProvision, RefusesATemplateOrLogItCannotUseBeforeWaiting) {
    struct Case {
        const char* name;
        std::string templateText;  // empty: the fixture's
        int exit;                  // 2: an input file refused, as for every command; 1: no run
        std::string logText;       // empty: no log yet
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {"DHCP on", "ip:  \rsubmask:  255.255.255.0\rgateway:  10.0.0.1\rdhcp:  On\rspeed:  auto\r"
                    "serial port profile:  TCP Sockets\r", 2, "", "the template must say dhcp: Off"},
        {"no mask", "ip:  \rsubmask:  \rgateway:  10.0.0.1\rdhcp:  Off\rspeed:  auto\r"
                    "serial port profile:  TCP Sockets\r", 2, "", "mask"},
        {"a /31, which no plan takes either", "ip:  \rsubmask:  255.255.255.254\rgateway:  0.0.0.0\rdhcp:  Off\r"
                    "speed:  auto\rserial port profile:  TCP Sockets\r", 2, "",
         "subnet mask 255.255.255.254 leaves no room for hosts"},
        // Judged with the first address put in, as it would go to every unit.
        {"gateway outside", "ip:  \rsubmask:  255.255.255.0\rgateway:  10.9.0.1\rdhcp:  Off\rspeed:  auto\r"
                            "serial port profile:  TCP Sockets\r", 2, "",
                            "The gateway 10.9.0.1 is outside the subnet 10.0.0.0/24"},
        {"no mask at all", "ip:  \rsubmask:  255.0.255.0\rgateway:  \rdhcp:  Off\rspeed:  auto\r"
                           "serial port profile:  TCP Sockets\r", 2, "", "255.0.255.0 is no subnet mask"},
        {"not a log", "", 2, "name,address\r\n", "is no provisioning log"},
        {"every address given", "", 1, "time,serial,tty,address,result\r\nt,A,ttyUSB0,10.0.0.254,ok\r\n",
         "no address is left to give from 10.0.0.254"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.templateText.empty()) WriteTemplate(c.templateText);
        std::filesystem::remove(Log());
        if (!c.logText.empty()) std::ofstream(Log(), std::ios::binary) << c.logText;
        auto tool = Provision({"--ip-start", "10.0.0.254"});
        EXPECT_EQ(tool->Wait(5s), c.exit);
        EXPECT_NE(tool->Errors().find(c.error), std::string::npos) << tool->Errors();
        EXPECT_EQ(tool->NextLine(1s), std::nullopt) << "it went on";
        WriteTemplate();
    }
}

}  // namespace
