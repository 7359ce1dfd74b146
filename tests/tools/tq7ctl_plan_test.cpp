// plan and apply as the technician starts them, on a LAN of simulated converters.

#include <string>
#include <vector>

#include "tests/tools/plan_lan.h"

namespace {

using namespace planlan;
using landesk::Lines;
using landesk::Shown;
using testsupport::CommandResult;

TEST_F(PlanOnTheLan, PlanCountsUpInMacOrderAndApplyWithRebootVerifiesEveryConverter) {
    // Module 3 is served first, so simulator description 0 is "Rack, left", which the checks near
    // the end rely on.
    ASSERT_NO_FATAL_FAILURE(Serve({{Module(3, "10.77.2.33", "Rack, left"), {}},
                                   {Module(1, "10.77.2.31", "Bench"), {}},
                                   {Module(2, "10.77.2.32", "Shelf"), {}}}));

    const CommandResult plan = Ctl(
        {"plan", "--ip-start", "10.77.2.100", "--mask", "255.255.255.0", "--gateway", "10.77.2.101", "--seconds", "1"});
    ASSERT_EQ(plan.exitCode, 0) << Shown(plan);
    // Every row ends with the interface column, the desk's link and its address as /24, and rows
    // end in CRLF.
    const std::string card = "," + m_deskLink + " " + kDeskAddress + "/24\r\n";
    EXPECT_EQ(plan.out,
              "mac,name,ip,mask,gateway,dhcp,planned_ip,planned_mask,planned_gateway,planned_dhcp,interface\r\n"
              "00:40:9d:00:00:01,Bench,10.77.2.31,255.255.0.0,10.77.0.1,off,10.77.2.100,255.255.255.0,10.77.2.101,off" +
                  card +
                  "00:40:9d:00:00:02,Shelf,10.77.2.32,255.255.0.0,10.77.0.1,off,10.77.2.102,255.255.255.0,10.77.2.101,"
                  "off" +
                  card + "00:40:9d:00:00:03,\"Rack, left\",10.77.2.33,255.255.0.0,10.77.0.1,off," +
                  "10.77.2.103,255.255.255.0,10.77.2.101,off" + card);

    WritePlan(plan.out);
    // Earlier traffic is cleared so that ConfigurationRequests below counts only what apply sent.
    m_simulator->ClearReceived();
    const CommandResult apply =
        Ctl({"apply", m_file.string(), "--reboot", "--json", "--password-stdin", "--parallel", "1"},
            std::string(kPassword) + "\n", "0.1");
    EXPECT_EQ(apply.exitCode, 0) << Shown(apply);
    const std::vector<std::string> lines = Lines(apply.out);
    ASSERT_EQ(lines.size(), 3u) << Shown(apply);
    EXPECT_EQ(lines[1],
              R"({"line":3,"mac":"00:40:9d:00:00:02","name":"Shelf","plannedIp":"10.77.2.102",)"
              R"("plannedMask":"255.255.255.0","plannedGateway":"10.77.2.101","plannedDhcp":0,"status":"verified",)"
              R"("detail":"answered again after the reboot and reports the plan","reportedIp":"10.77.2.102",)"
              R"("reportedMask":"255.255.255.0","reportedGateway":"10.77.2.101","reportedDhcp":0})");
    for (const std::string& line : lines) EXPECT_NE(line.find(R"("status":"verified")"), std::string::npos) << line;
    EXPECT_NE(apply.err.find("tq7ctl: 3 rows: 3 verified\n"), std::string::npos) << Shown(apply);
    // The mask reached all three converters, not only the one whose address is checked next.
    for (std::size_t module = 0; module < 3; ++module)
        EXPECT_EQ(m_simulator->Description(module).subnetMask, Ip("255.255.255.0"));
    EXPECT_EQ(m_simulator->Description(0).ipAddress, Ip("10.77.2.103"));
    // With --reboot each converter gets one request of kind 3 and one of kind 5. The forced apply
    // in the last test, without --reboot, sends only a 3.
    const std::vector<int> requests = ConfigurationRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 3), 3);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 5), 3);
}

// One row fails at login, one converter never answers and one row names a MAC nobody serves; apply
// still reports every row and exits 1.
TEST_F(PlanOnTheLan, ApplyGoesOnPastConvertersThatRefuseOrStaySilent) {
    sim::ModuleDescription locked = Module(3, "10.77.2.33", "Locked");
    // A password other than the "secret" sent on stdin, so this converter's answer carries
    // "Invalid password".
    locked.password = "another";
    ASSERT_NO_FATAL_FAILURE(Serve({{Module(1, "10.77.2.31", "Bench"), {}},
                                   {Module(2, "10.77.2.32", "Shelf"), {}},
                                   {locked, {}},
                                   {Module(4, "10.77.2.34", "Quiet"), {.silent = true}}}));
    // Gone (:05) is not served at all, so it ends as no-answer just like the silent one. Shelf's
    // empty address fields together with dhcp "on" plan DHCP.
    WritePlan(
        "mac,name,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,Bench,10.77.2.41,255.255.255.0,10.77.2.1,off\n"
        "00:40:9d:00:00:02,Shelf,,,,on\n"
        "00:40:9d:00:00:03,Locked,10.77.2.43,255.255.255.0,10.77.2.1,off\n"
        "00:40:9d:00:00:04,Quiet,10.77.2.44,255.255.255.0,10.77.2.1,off\n"
        "00:40:9d:00:00:05,Gone,10.77.2.45,255.255.255.0,10.77.2.1,off\n");

    const CommandResult apply = Ctl(
        {"apply", m_file.string(), "--password-stdin", "--parallel", "1", "--max-failures", "0"}, "secret\n", "0.2");
    EXPECT_EQ(apply.exitCode, 1) << Shown(apply);
    // The text output has one tab-separated row per plan row: file line, MAC, name, plan ("DHCP"
    // or address, mask and gateway), status and detail.
    EXPECT_EQ(Lines(apply.out),
              (std::vector<std::string>{
                  "2\t00:40:9d:00:00:01\tBench\t10.77.2.41 255.255.255.0 10.77.2.1\tverified\tit reports the plan",
                  "3\t00:40:9d:00:00:02\tShelf\tDHCP\tverified\tit reports the plan",
                  "4\t00:40:9d:00:00:03\tLocked\t10.77.2.43 255.255.255.0 10.77.2.1\trefused\t"
                  "result flag 1, error code 1, message: Invalid password",
                  "5\t00:40:9d:00:00:04\tQuiet\t10.77.2.44 255.255.255.0 10.77.2.1\tno-answer\t"
                  "no answer to the network request 10.77.2.44 255.255.255.0 10.77.2.1",
                  "6\t00:40:9d:00:00:05\tGone\t10.77.2.45 255.255.255.0 10.77.2.1\tno-answer\t"
                  "no answer to the network request 10.77.2.45 255.255.255.0 10.77.2.1"}))
        << Shown(apply);
    EXPECT_NE(apply.err.find("tq7ctl: 5 rows: 2 verified, 2 no-answer, 1 refused\n"), std::string::npos)
        << Shown(apply);
    // Description 1 is Shelf, now on DHCP. Locked refused the request, so it kept its old address.
    EXPECT_TRUE(m_simulator->Description(1).dhcpEnabled);
    EXPECT_EQ(m_simulator->Description(2).ipAddress, Ip("10.77.2.33"));
}

TEST_F(PlanOnTheLan, ARefusedPlanAndADryRunSendNothing) {
    ASSERT_NO_FATAL_FAILURE(Serve({{Module(1, "10.77.2.31", "Bench"), {}}}));
    // Each problem once, and a good row among them.
    WritePlan(
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\r\n"
        "00:40:9d:00:00:01,10.77.2.41,255.255.255.0,10.77.2.1,off\r\n"
        "00:40:9d:00:00:02,10.77.2.42,255.255.255.0,10.77.2.1,off\r\n"
        "00:40:9d:00:00:01,10.77.2.43,255.255.255.0,10.77.2.1,off\r\n"
        "00:40:9d:00:00:03,10.77.2.42,255.255.255.0,10.77.2.1,off\r\n"
        "00:40:9d:00:00:04,10.77.2.255,255.255.255.0,10.77.2.1,off\r\n"
        "00:40:9d:00:00:05,10.77.2.45,255.255.255.0,10.77.3.1,off\r\n"
        "00:40:9d:00:00:06,10.77.2.46,255.255.255.0,10.77.2.1,sometimes\r\n");
    const std::string file = m_file.string();
    const CommandResult refused = Ctl({"apply", file, "--password-stdin"}, "secret\n");
    EXPECT_EQ(refused.exitCode, 2) << Shown(refused);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "tq7ctl: " + file + " line 4: 00:40:9d:00:00:01 is planned on line 2 too\n" + "tq7ctl: " + file +
                  " line 5: 10.77.2.42 is planned on line 3 too\n" + "tq7ctl: " + file +
                  " line 6: 10.77.2.255 is the broadcast address of the subnet 10.77.2.0/24\n" + "tq7ctl: " + file +
                  " line 7: the gateway 10.77.3.1 is outside the subnet 10.77.2.0/24\n" + "tq7ctl: " + file +
                  " line 8: bad planned_dhcp 'sometimes': expected on or off\n" +
                  "tq7ctl: the plan was refused (5 problems); nothing was sent\n");

    WritePlan(
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,10.77.2.41,255.255.255.0,10.77.2.1,off\n"
        "00:40:9d:00:00:02,,,,on\n");
    // No password is asked for: there is no terminal and no --password-stdin.
    const CommandResult dryRun = Ctl({"apply", file, "--dry-run", "--reboot"});
    EXPECT_EQ(dryRun.exitCode, 0) << Shown(dryRun);
    EXPECT_EQ(Lines(dryRun.out),
              (std::vector<std::string>{"2\t00:40:9d:00:00:01\t\t10.77.2.41 255.255.255.0 10.77.2.1\twould-send\t"
                                        "would send the network request 10.77.2.41 255.255.255.0 10.77.2.1, "
                                        "then a reboot",
                                        "3\t00:40:9d:00:00:02\t\tDHCP\twould-send\twould send the DHCP request, "
                                        "then a reboot"}));

    // Whatever either had sent would have arrived by the time a query is answered.
    const CommandResult query = Ctl({"query", "00:40:9d:00:00:01"});
    EXPECT_EQ(query.exitCode, 0) << Shown(query);
    EXPECT_EQ(m_simulator->Received().size(), 2u);  // the dry run's search and the query
    // Neither the refused apply nor the dry run sent any configuration request, and Bench still
    // holds its first address.
    EXPECT_EQ(ConfigurationRequests(), std::vector<int>{});
    EXPECT_EQ(m_simulator->Description(0).ipAddress, Ip("10.77.2.31"));
}

// A desk with two cards: 10.77.2.1/24 (with 10.77.2.100 as well) to one LAN, 198.51.100.1/24 to
// another. A plan from 10.77.2.100 takes the first card's converters alone, passes over this
// computer's address and every address a converter answered with, and names the card; apply
// refuses a planted clash unless --force.
TEST_F(PlanOnTheLan, PlansOneCardAroundTakenAddressesAndApplyRefusesAPlantedClash) {
    // Shelf and Rack already hold .101 and .102, the addresses a count from .100 would reach next.
    ASSERT_NO_FATAL_FAILURE(Serve({{Module(1, "10.77.2.31", "Bench"), {}},
                                   {Module(2, "10.77.2.101", "Shelf"), {}},
                                   {Module(3, "10.77.2.102", "Rack"), {}}}));
    // A second address on the desk's card makes the plan's start, .100, an address of this
    // computer.
    ASSERT_EQ(m_desk->Exec({"/usr/sbin/ip", "address", "add", "10.77.2.100/24", "dev", m_deskLink}).exitCode, 0);
    testsupport::NetworkNamespace otherLan;
    const std::string otherCard = m_desk->ConnectTo(otherLan, "198.51.100.1/24", "198.51.100.2/24");
    // The other LAN gets its own simulator on its own interface, holding one converter, module 5.
    sim::LanSimulator other(sim::LanSimulatorOptions{.interfaces = {Ip("198.51.100.2")}});
    other.AddModule(Module(5, "198.51.100.7", "Elsewhere"));
    {
        // Start has to run inside the other namespace. The block keeps that entry around the Start
        // call alone.
        const auto entered = otherLan.Enter();
        std::string error;
        ASSERT_TRUE(other.Start(&error)) << error;
    }

    const CommandResult plan =
        Ctl({"plan", "--ip-start", "10.77.2.100", "--mask", "255.255.255.0", "--gateway", "0.0.0.0", "--seconds", "1"});
    ASSERT_EQ(plan.exitCode, 0) << Shown(plan);
    std::vector<std::string> planned;
    for (const std::string& line : Lines(plan.out)) {
        if (line.starts_with("mac,")) continue;
        // A plain comma split is enough because none of these names holds a comma. Each row has 11
        // columns, with the planned IP in column 6 and the interface in column 10.
        const std::vector<std::string> fields = [&] {
            std::vector<std::string> split;
            std::istringstream in(line);
            for (std::string field; std::getline(in, field, ',');) split.push_back(field);
            return split;
        }();
        ASSERT_EQ(fields.size(), 11u) << line;
        planned.push_back(fields[0] + " " + fields[6]);
        // Every planned row names the first card, never the other LAN's.
        EXPECT_TRUE(fields[10].starts_with(m_deskLink + " 10.77.2.")) << line;
    }
    // .100 is this computer's, .101 and .102 converters' (each may keep its own).
    EXPECT_EQ(planned, (std::vector<std::string>{"00:40:9d:00:00:01 10.77.2.103", "00:40:9d:00:00:02 10.77.2.101",
                                                 "00:40:9d:00:00:03 10.77.2.102"}));
    // Module 5 is named on standard error with the card that heard it, not planned.
    EXPECT_NE(plan.err.find("left out of the plan: 00:40:9d:00:00:05, heard on " + otherCard +
                            " 198.51.100.1/24, whose subnet does not hold 10.77.2.100"),
              std::string::npos)
        << Shown(plan);

    // A start on no card's subnet plans nothing.
    const CommandResult nowhere =
        Ctl({"plan", "--ip-start", "172.16.0.10", "--mask", "255.255.255.0", "--gateway", "0.0.0.0", "--seconds", "1"});
    EXPECT_EQ(nowhere.exitCode, 2) << Shown(nowhere);
    EXPECT_EQ(nowhere.out, "");

    // Planted: another converter's address, this computer's, one the card cannot reach.
    WritePlan(
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,10.77.2.102,255.255.255.0,0.0.0.0,off\n"
        "00:40:9d:00:00:02,10.77.2.100,255.255.255.0,0.0.0.0,off\n"
        "00:40:9d:00:00:05,10.77.2.50,255.255.255.0,0.0.0.0,off\n");
    m_simulator->ClearReceived();
    const CommandResult refused = Ctl({"apply", m_file.string(), "--password-stdin"}, "secret\n", "0.3");
    EXPECT_EQ(refused.exitCode, 2) << Shown(refused);
    const std::string file = m_file.string();
    // These clashes are with the network, not inside the plan, so the summary offers --force,
    // which the refusal in the earlier test did not.
    EXPECT_EQ(refused.err,
              "tq7ctl: " + file +
                  " line 2: 10.77.2.102 is the address of 00:40:9d:00:00:03, which answered and is not in the plan\n"
                  "tq7ctl: " +
                  file + " line 3: 10.77.2.100 is an address of this computer\n" + "tq7ctl: " + file +
                  " line 4: 10.77.2.50 is outside the subnet 198.51.100.0/24 of " + otherCard +
                  ", which heard 00:40:9d:00:00:05\n"
                  "tq7ctl: the plan was refused (3 problems); nothing was sent; --force sends it all the same\n");
    // Nothing was sent, not even the rows that had no problem.
    EXPECT_EQ(ConfigurationRequests(), std::vector<int>{});

    WritePlan(
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,10.77.2.102,255.255.255.0,0.0.0.0,off\n");
    const CommandResult forced = Ctl({"apply", m_file.string(), "--force", "--password-stdin"}, "secret\n", "0.3");
    EXPECT_NE(forced.err.find("--force: the plan goes ahead all the same"), std::string::npos) << Shown(forced);
    // The forced row is sent as a single request of kind 3.
    EXPECT_EQ(ConfigurationRequests(), std::vector<int>{3});
    // The other LAN's simulator was started by hand, so it is stopped by hand.
    other.Stop();
}

}  // namespace
