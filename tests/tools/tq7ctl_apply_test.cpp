// apply's run of a plan on a LAN of simulated converters: many at once, stop rules, signals,
// rows that need nothing, a run taken up again from its results file, and a site put back from a
// backup.

#include <csignal>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/tools/plan_lan.h"

namespace {

using namespace planlan;
using landesk::Lines;
using landesk::Shown;
using testsupport::CommandResult;

// Converter n (from 1) at 10.77.2.(30 + n).
sim::ModuleDescription Numbered(int n) {
    const std::string ip = "10.77.2." + std::to_string(30 + n);
    return Module(static_cast<std::uint8_t>(n), ip.c_str(), ("Unit " + std::to_string(n)).c_str());
}

std::vector<std::pair<sim::ModuleDescription, sim::Faults>> Converters(int count) {
    std::vector<std::pair<sim::ModuleDescription, sim::Faults>> converters;
    for (int n = 1; n <= count; ++n) converters.push_back({Numbered(n), {}});
    return converters;
}

// A plan that moves converters 1 to `count` to 10.77.2.(100 + n).
std::string MovingPlan(int count) {
    std::string plan = "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n";
    for (int n = 1; n <= count; ++n)
        plan +=
            sim::MacText(Numbered(n).mac) + ",10.77.2." + std::to_string(100 + n) + ",255.255.255.0,10.77.2.1,off\n";
    return plan;
}

// The status field of each result line, in the order they were printed.
std::vector<std::string> Statuses(const std::string& out) {
    std::vector<std::string> statuses;
    for (const std::string& line : Lines(out)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        statuses.push_back(fields.size() > 4 ? fields[4] : "(" + line + ")");
    }
    return statuses;
}

std::size_t CountOf(const std::vector<std::string>& statuses, const std::string& status) {
    return static_cast<std::size_t>(std::ranges::count(statuses, status));
}

class ApplyOnTheLan : public PlanOnTheLan {
protected:
    // Per converter, the time from its reboot request to the last query for it that reached it:
    // the one it answered, or the last before the tool gave up.
    struct Awaited {
        platform::Clock::time_point rebooted;
        platform::Clock::time_point lastAsked;
        int queries = 0;  // after the reboot request
    };
    std::map<sim::Mac, Awaited> AwaitedOnTheWire() const {
        std::map<sim::Mac, Awaited> awaited;
        for (const sim::ReceivedDatagram& datagram : m_simulator->Received()) {
            const auto request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes);
            if (!request) continue;
            if (request->type == 5) awaited[request->target] = {datagram.arrival, datagram.arrival, 0};
            if (request->type != 1) continue;
            if (const auto found = awaited.find(request->target); found != awaited.end()) {
                found->second.lastAsked = datagram.arrival;
                ++found->second.queries;
            }
        }
        return awaited;
    }

    // The most converters awaited at one moment.
    static std::size_t MostAtOnce(const std::map<sim::Mac, Awaited>& awaited) {
        std::size_t most = 0;
        for (const auto& [mac, one] : awaited) {
            std::size_t atOnce = 0;
            for (const auto& [other, another] : awaited)
                if (another.rebooted <= one.rebooted && one.rebooted <= another.lastAsked) ++atOnce;
            most = std::max(most, atOnce);
        }
        return most;
    }

    CommandResult Apply(std::vector<std::string> options, const char* timeScale = "0.2") {
        options.insert(options.begin(), {"apply", m_file.string(), "--password-stdin"});
        return Ctl(options, std::string(kPassword) + "\n", timeScale);
    }
};

// Each converter stays quiet for a second after its reboot; the tool, five times faster, asks it
// again every 80 ms meanwhile. Three at once, never more, on the wire.
TEST_F(ApplyOnTheLan, RebootsAtMostNConvertersAtOnceAndAsksEachAgainWhileItIsAwaited) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(6), 1s));
    WritePlan(MovingPlan(6));
    const CommandResult apply = Apply({"--reboot", "--parallel", "3"});
    EXPECT_EQ(apply.exitCode, 0) << Shown(apply);
    EXPECT_EQ(Statuses(apply.out), std::vector<std::string>(6, "verified")) << Shown(apply);
    std::set<std::string> planLines;
    for (const std::string& line : Lines(apply.out)) planLines.insert(line.substr(0, line.find('\t')));
    EXPECT_EQ(planLines, (std::set<std::string>{"2", "3", "4", "5", "6", "7"}));
    EXPECT_NE(apply.err.find("tq7ctl: 6 rows: 6 verified\n"), std::string::npos) << Shown(apply);

    const auto awaited = AwaitedOnTheWire();
    ASSERT_EQ(awaited.size(), 6u);
    EXPECT_EQ(MostAtOnce(awaited), 3u);
    for (const auto& [mac, one] : awaited) EXPECT_GE(one.queries, 3) << sim::MacText(mac);
    EXPECT_EQ(Requests(3), 6);
    EXPECT_EQ(Requests(5), 6);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(m_simulator->Description(static_cast<std::size_t>(n - 1)).ipAddress,
                  Ip(("10.77.2." + std::to_string(100 + n)).c_str()));
}

// The silent converter holds one place for the whole request deadline; the others go through the
// second place meanwhile and are reported as they end, before it.
TEST_F(ApplyOnTheLan, ASilentConverterHoldsUpNoOther) {
    auto converters = Converters(5);
    converters[0].second.silent = true;
    ASSERT_NO_FATAL_FAILURE(Serve(converters));
    WritePlan(MovingPlan(5));
    const CommandResult apply = Apply({"--parallel", "2"}, "0.3");
    EXPECT_EQ(apply.exitCode, 1) << Shown(apply);
    const std::vector<std::string> lines = Lines(apply.out);
    ASSERT_EQ(lines.size(), 5u) << Shown(apply);
    EXPECT_EQ(Statuses(apply.out),
              (std::vector<std::string>{"verified", "verified", "verified", "verified", "no-answer"}));
    EXPECT_EQ(lines.back().substr(0, 20), "2\t00:40:9d:00:00:01\t");
}

// The converters stay quiet for 5 s after a reboot, and may take 0.2 s here: each place is freed
// for the next row long before.
TEST_F(ApplyOnTheLan, AConverterNotBackWithinTheWaitFreesItsPlace) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(3), 5s));
    WritePlan(MovingPlan(3));
    const CommandResult apply = Apply({"--reboot", "--wait", "1", "--parallel", "1", "--max-failures", "0"});
    EXPECT_EQ(apply.exitCode, 1) << Shown(apply);
    EXPECT_EQ(Statuses(apply.out), std::vector<std::string>(3, "timed-out")) << Shown(apply);
    EXPECT_EQ(Requests(5), 3);
    const auto awaited = AwaitedOnTheWire();
    ASSERT_EQ(awaited.size(), 3u);
    for (const auto& [mac, one] : awaited) EXPECT_LT(one.lastAsked - one.rebooted, 5s) << sim::MacText(mac);
}

// Many at once, the same datagrams reach the converters as one at a time.
TEST_F(ApplyOnTheLan, ManyAtOnceSendTheRequestsOfOneAtATime) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(6)));
    WritePlan(MovingPlan(6));
    std::vector<std::vector<std::uint8_t>> sent[2];
    for (const char* parallel : {"1", "4"}) {
        for (std::size_t i = 0; i < 6; ++i) m_simulator->SetDescription(i, Numbered(static_cast<int>(i) + 1));
        m_simulator->ClearReceived();
        const CommandResult apply = Apply({"--parallel", parallel});
        EXPECT_EQ(apply.exitCode, 0) << Shown(apply);
        auto& bytes = sent[parallel[0] == '1' ? 0 : 1];
        for (const sim::ReceivedDatagram& datagram : m_simulator->Received()) bytes.push_back(datagram.bytes);
        std::ranges::sort(bytes);
    }
    EXPECT_EQ(sent[0].size(), 1u + 6 + 6);  // the round that asks what each has, then a change and a query each
    EXPECT_EQ(sent[0], sent[1]);
}

// Every converter refuses the change (another password): the stop rules decide how many are asked.
TEST_F(ApplyOnTheLan, TheCanaryAndTheFailureLimitStopABadPlan) {
    auto converters = Converters(6);
    for (auto& [module, faults] : converters) module.password = "another";
    ASSERT_NO_FATAL_FAILURE(Serve(converters));
    WritePlan(MovingPlan(6));
    struct Case {
        std::vector<std::string> options;
        long leastSent, mostSent;  // change requests on the wire
    };
    const Case cases[] = {
        // One wave: the two under way when the second failure came may both have ended first.
        {{"--parallel", "2"}, 2, 3},
        {{"--parallel", "1", "--max-failures", "3"}, 3, 3},
        {{"--parallel", "4", "--max-failures", "0"}, 6, 6},
        // The first two alone, though failures would never stop the run.
        {{"--parallel", "4", "--max-failures", "0", "--canary", "2"}, 2, 2},
    };
    for (const Case& c : cases) {
        m_simulator->ClearReceived();
        const CommandResult apply = Apply(c.options);
        const std::string shown = c.options[1] + " " + Shown(apply);
        EXPECT_EQ(apply.exitCode, 1) << shown;
        const std::vector<std::string> statuses = Statuses(apply.out);
        ASSERT_EQ(statuses.size(), 6u) << shown;
        const long sent = Requests(3);
        EXPECT_GE(sent, c.leastSent) << shown;
        EXPECT_LE(sent, c.mostSent) << shown;
        EXPECT_EQ(CountOf(statuses, "refused"), static_cast<std::size_t>(sent)) << shown;
        EXPECT_EQ(CountOf(statuses, "not-started"), 6 - static_cast<std::size_t>(sent)) << shown;
        // Those not started are the last rows, reported last.
        for (std::size_t i = static_cast<std::size_t>(sent); i < statuses.size(); ++i)
            EXPECT_EQ(statuses[i], "not-started") << shown;
    }
}

TEST_F(ApplyOnTheLan, RowsTheirConvertersCarryOutAlreadyAreNotSent) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(2)));
    // Unit 1 has these settings already.
    WritePlan(
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,10.77.2.31,255.255.0.0,10.77.0.1,off\n"
        "00:40:9d:00:00:02,10.77.2.102,255.255.255.0,10.77.2.1,off\n");
    const CommandResult first = Apply({"--reboot"});
    EXPECT_EQ(first.exitCode, 0) << Shown(first);
    EXPECT_EQ(Lines(first.out).at(0),
              "2\t00:40:9d:00:00:01\t\t10.77.2.31 255.255.0.0 10.77.0.1\tunchanged\t"
              "it reported the plan already; nothing was sent")
        << Shown(first);
    EXPECT_EQ(ConfigurationRequests(), (std::vector<int>{3, 5}));

    m_simulator->ClearReceived();
    const CommandResult again = Apply({"--reboot"});
    EXPECT_EQ(again.exitCode, 0) << Shown(again);
    EXPECT_EQ(Statuses(again.out), (std::vector<std::string>{"unchanged", "unchanged"})) << Shown(again);
    EXPECT_EQ(ConfigurationRequests(), std::vector<int>{});

    m_simulator->ClearReceived();
    const CommandResult forced = Apply({"--force"});
    EXPECT_EQ(forced.exitCode, 0) << Shown(forced);
    EXPECT_EQ(ConfigurationRequests(), (std::vector<int>{3, 3}));
}

TEST_F(ApplyOnTheLan, AFailedRunIsTakenUpAgainFromItsResultsFile) {
    auto converters = Converters(3);
    converters[1].first.password = "another";
    ASSERT_NO_FATAL_FAILURE(Serve(converters));
    WritePlan(MovingPlan(3));
    const std::string results = m_file.string() + ".results.csv";
    const CommandResult first = Apply({"--results", results, "--parallel", "1", "--max-failures", "0"});
    EXPECT_EQ(first.exitCode, 1) << Shown(first);

    m_simulator->SetDescription(1, [&] {
        auto module = m_simulator->Description(1);
        module.password = kPassword;
        return module;
    }());
    m_simulator->ClearReceived();
    const CommandResult again = Apply({"--results", results, "--only-failed", results, "--parallel", "1"});
    EXPECT_EQ(again.exitCode, 0) << Shown(again);
    EXPECT_EQ(Statuses(again.out), (std::vector<std::string>{"skipped", "skipped", "verified"})) << Shown(again);
    EXPECT_EQ(ConfigurationRequests(), std::vector<int>{3});
    EXPECT_EQ(m_simulator->Description(1).ipAddress, Ip("10.77.2.102"));

    std::ifstream file(results, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(results);
    std::vector<std::string> rows;
    for (std::string line : Lines(text)) {
        // Each row ends in its time, which cannot be foreseen.
        if (const auto comma = line.rfind(','); comma != std::string::npos && rows.size() > 0) line.erase(comma);
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "mac,name,ip,mask,gateway,dhcp,planned_ip,planned_mask,planned_gateway,planned_dhcp,"
                        "interface,status,reason,time\r",
                        "00:40:9d:00:00:01,,10.77.2.31,255.255.0.0,10.77.0.1,off,10.77.2.101,255.255.255.0,"
                        "10.77.2.1,off,,verified,it reports the plan",
                        "00:40:9d:00:00:02,,10.77.2.32,255.255.0.0,10.77.0.1,off,10.77.2.102,255.255.255.0,"
                        "10.77.2.1,off,,refused,\"result flag 1, error code 1, message: Invalid password\"",
                        "00:40:9d:00:00:03,,10.77.2.33,255.255.0.0,10.77.0.1,off,10.77.2.103,255.255.255.0,"
                        "10.77.2.1,off,,verified,it reports the plan",
                        "00:40:9d:00:00:01,,10.77.2.101,255.255.255.0,10.77.2.1,off,10.77.2.101,255.255.255.0,"
                        "10.77.2.1,off,,skipped,"
                        "the results file shows it done; nothing was sent",
                        "00:40:9d:00:00:03,,10.77.2.103,255.255.255.0,10.77.2.1,off,10.77.2.103,255.255.255.0,"
                        "10.77.2.1,off,,skipped,"
                        "the results file shows it done; nothing was sent",
                        "00:40:9d:00:00:02,,10.77.2.32,255.255.0.0,10.77.0.1,off,10.77.2.102,255.255.255.0,"
                        "10.77.2.1,off,,verified,it reports the plan"}))
        << text;
}

TEST_F(ApplyOnTheLan, ABackupPlanPutsTheSiteBack) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(3)));
    std::vector<sim::ModuleDescription> before;
    for (std::size_t i = 0; i < 3; ++i) before.push_back(m_simulator->Description(i));

    const CommandResult backup = Ctl({"plan", "--seconds", "1"});
    ASSERT_EQ(backup.exitCode, 0) << Shown(backup);
    const CommandResult readdress = Ctl(
        {"plan", "--seconds", "1", "--ip-start", "10.77.2.200", "--mask", "255.255.255.0", "--gateway", "10.77.2.1"});
    ASSERT_EQ(readdress.exitCode, 0) << Shown(readdress);
    WritePlan(readdress.out);
    ASSERT_EQ(Apply({"--reboot"}).exitCode, 0);
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NE(m_simulator->Description(i).ipAddress, before[i].ipAddress);

    WritePlan(backup.out);
    const CommandResult restore = Apply({"--reboot"});
    EXPECT_EQ(restore.exitCode, 0) << Shown(restore);
    EXPECT_EQ(Statuses(restore.out), std::vector<std::string>(3, "verified")) << Shown(restore);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(m_simulator->Description(i), before[i]) << i;
}

// The converters stay quiet for 5 s after a reboot, so the rows under way are still waiting when
// the signals come.
TEST_F(ApplyOnTheLan, CtrlCStartsNothingNewAndASecondEndsTheRowsUnderWay) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(5), 5s));
    WritePlan(MovingPlan(5));
    for (const int signals : {1, 2}) {
        for (std::size_t i = 0; i < 5; ++i) m_simulator->SetDescription(i, Numbered(static_cast<int>(i) + 1));
        m_simulator->ClearReceived();
        setenv("TQ7_TIME_SCALE", "0.2", 1);
        std::optional<testsupport::ChildProcess> started;
        {
            const auto entered = m_desk->Enter();  // the tool starts at the desk
            started.emplace(std::vector<std::string>{kCtl, "apply", m_file.string(), "--password-stdin", "--reboot",
                                                     "--parallel", "2", "--wait", "60"});
        }
        unsetenv("TQ7_TIME_SCALE");
        testsupport::ChildProcess& tool = *started;
        tool.Write(std::string(kPassword) + "\n");
        tool.CloseInput();
        const auto deadline = platform::Clock::now() + 10s;
        while (Requests(5) < 2 && platform::Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(Requests(5), 2) << tool.Errors();
        tool.Signal(SIGINT);
        if (signals == 2) {
            // Two signals sent together may arrive as one.
            const auto said = platform::Clock::now() + 5s;
            while (tool.Errors().find("tq7ctl: stopping") == std::string::npos && platform::Clock::now() < said)
                std::this_thread::sleep_for(10ms);
            tool.Signal(SIGINT);
        }
        // Once: the two rows under way end when their converters answer, after the 5 s.
        EXPECT_EQ(tool.Wait(signals == 1 ? 15s : 2s), 128 + SIGINT) << tool.Errors();
        while (tool.NextLine(1s)) {
        }
        const std::string under = signals == 1 ? "verified" : "interrupted";
        EXPECT_EQ(Statuses(tool.Seen()),
                  (std::vector<std::string>{under, under, "not-started", "not-started", "not-started"}))
            << tool.Seen() << tool.Errors();
        EXPECT_EQ(Requests(3), 2) << signals;
        EXPECT_NE(tool.Errors().find("tq7ctl: 5 rows: "), std::string::npos) << tool.Errors();
    }
}

// The reader of the output goes after the first line; the second cannot be written, which stops
// the run as Ctrl-C does: each row takes a reboot's 300 ms, so none is under way then.
TEST_F(ApplyOnTheLan, AClosedOutputStopsTheRunAsCtrlCDoes) {
    ASSERT_NO_FATAL_FAILURE(Serve(Converters(4)));
    WritePlan(MovingPlan(4));
    const std::string results = m_file.string() + ".results.csv";
    setenv("TQ7_TIME_SCALE", "0.2", 1);
    const CommandResult apply =
        m_desk->Exec({"/bin/bash", "-c",
                      std::string(kCtl) + " apply " + m_file.string() + " --password-stdin --reboot --parallel 1 " +
                          "--results " + results + " | head -n 1; exit ${PIPESTATUS[0]}"},
                     std::string(kPassword) + "\n", 60s);
    unsetenv("TQ7_TIME_SCALE");
    std::ifstream file(results, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(results);
    EXPECT_EQ(apply.exitCode, 128 + SIGPIPE) << Shown(apply);
    EXPECT_EQ(Statuses(apply.out), std::vector<std::string>{"verified"}) << Shown(apply);
    std::vector<std::string> statuses;
    for (const std::string& line : Lines(text))
        statuses.push_back(line.find(",verified,") != std::string::npos      ? "verified"
                           : line.find(",not-started,") != std::string::npos ? "not-started"
                                                                             : "(header)");
    EXPECT_EQ(statuses, (std::vector<std::string>{"(header)", "verified", "verified", "not-started", "not-started"}))
        << text;
    EXPECT_EQ(Requests(3), 2);
}

}  // namespace
