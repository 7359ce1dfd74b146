// The built tool one router away from the converters (see routed_site.h): the group stops at the
// router, asking by address gets through.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/routed_site.h"
#include "tests/tools/lan_desk.h"

namespace {

using namespace std::chrono_literals;
using landesk::LineFor;
using landesk::Lines;
using landesk::Shown;
using landesk::Sorted;
using testsupport::CommandResult;
using testsupport::RoutedSite;

// The router runs nft from here to count the datagrams it forwards in TheRateHoldsOnTheWire.
constexpr const char* kNft = "/usr/sbin/nft";

// Converter n at 10.2.0.(20 + n), its MAC ending in n.
std::string Address(int n) { return "10.2.0." + std::to_string(20 + n); }
// Pads n below 10 with a zero so the last octet always has two digits: 3 gives
// "00:40:9d:00:02:03", 12 gives "...:12".
std::string MacOf(int n) { return "00:40:9d:00:02:" + std::string(n < 10 ? "0" : "") + std::to_string(n); }
std::string Module(int n) {
    return "mac=" + MacOf(n) + ",ip=" + Address(n) + ",mask=255.255.255.0,gateway=10.2.0.254,name=Remote " +
           std::to_string(n) + ",password=secret";
}

// Each test builds a fresh RoutedSite, so holds, nft tables and simulators never carry over from
// one test to the next.
class RoutedTq7ctl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // The skip happens before the site is built, so m_site stays null in a skipped test and no
        // helper may run.
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        m_site = std::make_unique<RoutedSite>();
    }
    // Only the simulator is ended here; the site goes with the fixture itself.
    void TearDown() override { m_simulator.reset(); }

    // Converters 1 to count on the remote subnet, each at its own address, with more options.
    void Serve(int count, const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv{landesk::kSim, "--log-requests"};
        argv.insert(argv.end(), options.begin(), options.end());
        for (int n = 1; n <= count; ++n) {
            // Every address a converter answers at is held on the site before use. The tests hold
            // the addresses converters move to, and the extra hosts a sweep reaches, the same way.
            m_site->Hold(Address(n));
            argv.insert(argv.end(), {"--module", Module(n)});
        }
        m_simulator.emplace(m_site->Remote().Spawn(argv));
        // Nothing is asked before the simulator says it is ready. A timeout fails Serve fatally,
        // which only leaves the helper, so each test wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_simulator->WaitForLine("ready", 10s)) << m_simulator->Output();
    }

    // Runs the tool at the app host; with `timeScale`, its waits (not its pace) that much shorter.
    CommandResult Ctl(const std::vector<std::string>& args, const std::string& input = {},
                      const char* timeScale = nullptr) {
        // Set only around this one Exec and removed right after, so a later call without timeScale
        // runs at full length.
        if (timeScale != nullptr) setenv("TQ7_TIME_SCALE", timeScale, 1);
        std::vector<std::string> argv{landesk::kCtl};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult result = m_site->App().Exec(argv, input, 120s);
        unsetenv("TQ7_TIME_SCALE");
        return result;
    }

    // The requests the simulator has logged since it started.
    std::size_t RequestsHeard() {
        // The predicate never matches, so this is a plain 300 ms wait for late log lines before
        // they are counted.
        m_simulator->WaitForLineWhere([](std::string_view) { return false; }, 300ms);
        std::size_t heard = 0;
        // A logged request is any output line containing " from ".
        for (const std::string& line : Lines(m_simulator->Output())) heard += line.find(" from ") != std::string::npos;
        return heard;
    }

    std::unique_ptr<RoutedSite> m_site;
    // Empty until Serve spawns the simulator, which keeps running until TearDown.
    std::optional<testsupport::BackgroundProcess> m_simulator;
};

TEST_F(RoutedTq7ctl, TheGroupFindsNothingBeyondTheRouterAndTheBlockFindsEveryConverter) {
    ASSERT_NO_FATAL_FAILURE(Serve(4));
    // Without --to, only the group is asked, and it stops at the router, so success comes with
    // empty output.
    const CommandResult local = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(local.exitCode, 0) << Shown(local);
    EXPECT_EQ(local.out, "");

    const CommandResult text = Ctl({"discover", "--to", "10.2.0.0/24", "--rate", "2000", "--seconds", "1"});
    EXPECT_EQ(text.exitCode, 0) << Shown(text);
    std::vector<std::string> expected;
    for (int n = 1; n <= 4; ++n)
        expected.push_back(Address(n) + "\t" + MacOf(n) + "\tRemote " + std::to_string(n) + "\tTQ7 Converter\t" +
                           m_site->AppLink() + " 10.1.0.1/24, asked at " + Address(n) + "\t");
    EXPECT_EQ(Sorted(Lines(text.out)), expected) << Shown(text);

    const CommandResult json =
        Ctl({"discover", "--json", "--to", Address(2), "--to", Address(3) + "-23", "--local", "--seconds", "1"});
    EXPECT_EQ(json.exitCode, 0) << Shown(json);
    ASSERT_EQ(Lines(json.out).size(), 2u) << Shown(json);
    const std::string second = LineFor(json.out, MacOf(2));
    EXPECT_NE(second.find(R"("askedAt":")" + Address(2) + "\""), std::string::npos) << second;
    EXPECT_NE(second.find(R"("reachable":true)"), std::string::npos) << second;
}

TEST_F(RoutedTq7ctl, APlanOfTheBlockHoldsEveryConverterBeyondTheRouter) {
    ASSERT_NO_FATAL_FAILURE(Serve(2));
    const CommandResult plan = Ctl({"plan", "--to", "10.2.0.16-30", "--seconds", "1"});
    EXPECT_EQ(plan.exitCode, 0) << Shown(plan);
    // The interface column names the link that asked and the address it asked at.
    const auto row = [&](int n) {
        // With no --ip-start, --mask or --gateway given, the planned columns repeat the current
        // ones. Every row ends in CRLF.
        return MacOf(n) + ",Remote " + std::to_string(n) + "," + Address(n) + ",255.255.255.0,10.2.0.254,off," +
               Address(n) + ",255.255.255.0,10.2.0.254,off,\"" + m_site->AppLink() + " 10.1.0.1/24, asked at " +
               Address(n) + "\"\r\n";
    };
    EXPECT_EQ(plan.out,
              "mac,name,ip,mask,gateway,dhcp,planned_ip,planned_mask,planned_gateway,planned_dhcp,interface\r\n" +
                  row(1) + row(2))
        << Shown(plan);
}

TEST_F(RoutedTq7ctl, RequestsGoByAddressAndTheRebootWaitAsksAtTheNewAddress) {
    ASSERT_NO_FATAL_FAILURE(Serve(1, {"--reboot-silence", "1"}));
    m_site->Hold("10.2.0.99");
    // A query without --to goes only to the group, which cannot cross the router, so the tool ends
    // with 3 after its waits, shortened by the scale of 0.1.
    const CommandResult unasked = Ctl({"query", MacOf(1)}, {}, "0.1");
    EXPECT_EQ(unasked.exitCode, 3) << Shown(unasked);

    const CommandResult query = Ctl({"query", "--json", "--to", Address(1), MacOf(1)});
    EXPECT_EQ(query.exitCode, 0) << Shown(query);
    EXPECT_NE(query.out.find(R"("askedAt":")" + Address(1) + "\""), std::string::npos) << query.out;

    const CommandResult moved = Ctl({"set-network", "--to", Address(1), "--reboot", "--password-stdin", MacOf(1),
                                     "10.2.0.99", "255.255.255.0", "10.2.0.254"},
                                    "secret\n", "0.1");
    EXPECT_EQ(moved.exitCode, 0) << Shown(moved);
    const std::vector<std::string> said = Lines(moved.out);
    ASSERT_GE(said.size(), 2u) << Shown(moved);
    EXPECT_EQ(said[0].rfind(MacOf(1) + " accepted the request: ", 0), 0u) << Shown(moved);
    EXPECT_EQ(said[1].rfind(MacOf(1) + " accepted the reboot: ", 0), 0u) << Shown(moved);
    // This line only appears once the reboot wait has reached the converter at its new address.
    EXPECT_NE(moved.out.find(MacOf(1) + " answered again after"), std::string::npos) << Shown(moved);

    const CommandResult there = Ctl({"query", "--to", "10.2.0.99", MacOf(1)});
    EXPECT_EQ(there.exitCode, 0) << Shown(there);
    EXPECT_EQ(there.out.rfind("10.2.0.99\t" + MacOf(1), 0), 0u) << Shown(there);

    const CommandResult rebooted =
        Ctl({"reboot", "--to", "10.2.0.99", "--wait", "--password-stdin", MacOf(1)}, "secret\n", "0.1");
    EXPECT_EQ(rebooted.exitCode, 0) << Shown(rebooted);
    EXPECT_NE(rebooted.out.find(MacOf(1) + " answered again after"), std::string::npos) << Shown(rebooted);
}

// A routed site planned and applied from here: the change and the reboot go where each converter
// answered, the wait and the check to its planned address, the only place it answers once rebooted.
TEST_F(RoutedTq7ctl, APlanOfTheSubnetBeyondTheRouterIsAppliedThere) {
    ASSERT_NO_FATAL_FAILURE(Serve(2, {"--reboot-silence", "1"}));
    for (int n = 1; n <= 2; ++n) m_site->Hold("10.2.0.6" + std::to_string(n));
    const CommandResult plan = Ctl({"plan", "--to", "10.2.0.20-22", "--seconds", "1", "--ip-start", "10.2.0.61",
                                    "--mask", "255.255.255.0", "--gateway", "10.2.0.254"});
    EXPECT_EQ(plan.exitCode, 0) << Shown(plan);
    EXPECT_EQ(Lines(plan.out).size(), 3u) << "the header and both converters, planned by their own subnet";
    // The pid keeps files from concurrent runs apart.
    const std::string file = ::testing::TempDir() + "routed-plan-" + std::to_string(getpid()) + ".csv";
    std::ofstream(file) << plan.out;
    const CommandResult applied =
        Ctl({"apply", "--to", "10.2.0.20-22", "--seconds", "1", "--reboot", "--wait", "30", "--password-stdin", file},
            "secret\n", "0.1");
    // The file is removed before any expectation, so a failing test still leaves nothing behind.
    std::remove(file.c_str());
    EXPECT_EQ(applied.exitCode, 0) << Shown(applied);
    for (int n = 1; n <= 2; ++n) {
        const std::string row = LineFor(applied.out, MacOf(n));
        EXPECT_NE(row.find("10.2.0.6" + std::to_string(n) + " 255.255.255.0 10.2.0.254\tverified"), std::string::npos)
            << Shown(applied);
        const CommandResult there = Ctl({"query", "--to", "10.2.0.6" + std::to_string(n), MacOf(n)});
        EXPECT_EQ(there.exitCode, 0) << Shown(there);
    }
    // Each converter had its change and its reboot once, which the group cannot have carried here.
    m_simulator->WaitForLineWhere([](std::string_view) { return false; }, 300ms);
    // Each converter must have logged exactly one network request and one reboot request. A second
    // copy, one carried by the group, would raise the count.
    for (int n = 1; n <= 2; ++n)
        for (const std::string request : {"request network ", "request reboot "}) {
            std::size_t heard = 0;
            for (const std::string& line : Lines(m_simulator->Output()))
                heard += line.rfind(request + MacOf(n), 0) == 0;
            EXPECT_EQ(heard, 1u) << request << MacOf(n) << "\n" << m_simulator->Output();
        }
}

TEST_F(RoutedTq7ctl, RefusedTargetsAreUsageErrorsNamingThemAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(Serve(1));
    const std::string file = ::testing::TempDir() + "routed-targets-" + std::to_string(getpid());
    std::ofstream(file) << "# the plant\n" << Address(1) << "\n10.2.0.5/8\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"discover", "--to", Address(1), "--to", "224.0.0.1"}, "target \"224.0.0.1\": 224.0.0.0/4 is multicast"},
        {{"discover", "--to", Address(1), "--to", "127.0.0.1"}, "127.0.0.0/8 is this computer's loopback"},
        {{"discover", "--to", Address(1), "--to", "0.1.2.3"}, "0.0.0.0/8 is no address of a host"},
        {{"discover", "--to", Address(1), "--to", "255.255.255.255"}, "255.255.255.255 is the broadcast address"},
        {{"discover", "--to", "10.2.0.0/16", "--to", "10.3.0.0/24"}, "more than 65536 distinct addresses"},
        {{"discover", "--to", "@" + file}, file + " line 3: target \"10.2.0.5/8\": a block is an address"},
        {{"discover", "--to", Address(1), "--rate", "10001"}, "--rate"},
        {{"query", "--to", "10.2.0.0/24", MacOf(1)}, "--to"},
        {{"query", "--to", "224.0.5.128", MacOf(1)}, "224.0.0.0/4 is multicast"},
        {{"discover", "--ttl", "0"}, "--ttl"},
    };
    // Every case must end with 2, name its target on standard error and print nothing on standard
    // output.
    for (const auto& [args, error] : cases) {
        const CommandResult refused = Ctl(args);
        EXPECT_EQ(refused.exitCode, 2) << Shown(refused);
        EXPECT_NE(refused.err.find(error), std::string::npos) << Shown(refused);
        EXPECT_EQ(refused.out, "");
    }
    std::remove(file.c_str());
    // Some cases begin with a valid target, so this count shows that nothing was sent before the
    // bad one was refused.
    EXPECT_EQ(RequestsHeard(), 0u) << m_simulator->Output();
}

TEST_F(RoutedTq7ctl, TheRateHoldsOnTheWire) {
    ASSERT_NO_FATAL_FAILURE(Serve(1));
    // Every datagram to the remote subnet crosses the router's forward hook, answered or not.
    const std::string rules = ::testing::TempDir() + "routed-count-" + std::to_string(getpid()) + ".nft";
    std::ofstream(rules) << "table ip tally {\n chain forward {\n  type filter hook forward priority 0;\n"
                            "  ip daddr 10.2.0.0/24 udp dport 2362 counter\n }\n}\n";
    ASSERT_EQ(m_site->Router().Exec({kNft, "-f", rules}).exitCode, 0);
    std::remove(rules.c_str());
    const auto counted = [&] {
        const std::string listed = m_site->Router().Exec({kNft, "list", "table", "ip", "tally"}).out;
        const auto at = listed.find("packets ");
        // The number is read right after the eight characters of "packets ". A missing counter
        // gives -1, which fails the checks below.
        return at == std::string::npos ? -1 : std::stoi(listed.substr(at + 8));
    };

    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int early = -1;
    double earlyAt = 0;
    // The sampler reads the counter about one second into the sweep, while the tool is still
    // sending.
    std::thread sampler([&] {
        std::this_thread::sleep_for(1s);
        early = counted();
        earlyAt = since();
    });
    const CommandResult swept = Ctl({"discover", "--to", "10.2.0.0/24", "--rate", "100", "--seconds", "1"});
    sampler.join();
    EXPECT_EQ(swept.exitCode, 0) << Shown(swept);
    // Never faster than the rate, however busy the machine: the first datagram leaves at once.
    EXPECT_GT(early, 0);
    // At 100 per second, at most 100 × earlyAt datagrams plus the first one can have left. For
    // example, at 1.02 s the count may be at most 103.
    EXPECT_LE(early, static_cast<int>(100 * earlyAt) + 1);
    EXPECT_EQ(counted(), 253);  // the router's own 10.2.0.254 is not forwarded
    // Sending 253 datagrams at 100 per second paces out to 2.53 s, and the one second of --seconds
    // comes on top.
    EXPECT_GE(since(), 2.53 + 1);
}

TEST_F(RoutedTq7ctl, CtrlCMidSweepStopsAtOnceAndKeepsWhatAnswered) {
    ASSERT_NO_FATAL_FAILURE(Serve(1));
    // 10.2.0.21 answers within the first seconds of a sweep that would last for hours; the
    // addresses after it reach the simulator, which logs what still arrives.
    for (int host = 22; host <= 40; ++host) m_site->Hold("10.2.0." + std::to_string(host));
    // A /16 at 10 per second would take 6553.6 s, so the interrupt always lands mid-sweep.
    testsupport::BackgroundProcess sweep =
        m_site->App().Spawn({landesk::kCtl, "discover", "--to", "10.2.0.0/16", "--rate", "10"});
    ASSERT_TRUE(sweep.WaitForLineWhere([](std::string_view line) { return line.find(MacOf(1)) != line.npos; }, 20s))
        << sweep.Output();
    const auto stopped = std::chrono::steady_clock::now();
    // The tool must end with 130, that is 128 plus SIGINT's 2.
    EXPECT_EQ(sweep.Stop(SIGINT), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    // The count is taken after the stop, then again after 500 ms. Any growth between the two is a
    // request sent after Ctrl-C.
    const std::size_t heard = RequestsHeard();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(RequestsHeard(), heard) << "requests went on after Ctrl-C";
}

}  // namespace
