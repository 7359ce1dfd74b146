/*
 * Exercises the LAN simulator over loopback. A test client sends requests built by the engine's
 * own builders and decodes the replies with the engine's parser. Each test calls Serve to build
 * and start a fresh simulator on a free port, which replaces any earlier one. It then talks to
 * that simulator with Send, Collect or AnswerOnceBack, and reads its state through Description,
 * Received and the other accessors. The tests cover discovery targeting, the judging and applying
 * of configuration requests, reboot silence, shared stored settings, injected faults, binding to
 * one source, the receive log, raw sends, start and stop rules, and accessor use from another
 * thread. Tests that scale time lower it themselves, and TearDown sets it back to 1.
 */
#include "sim/lan_simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "platform/time.h"
#include "sim/replies.h"
#include "tests/sim/loopback.h"
#include "tests/support/network_namespace.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using simtest::Datagram;

// kMacNobody belongs to no served module, so requests for it must go unanswered unless a fault
// makes a module answer as that MAC.
constexpr std::uint8_t kMacA[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0a};
constexpr std::uint8_t kMacB[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0b};
constexpr std::uint8_t kMacNobody[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0c};

sim::Mac AsMac(const std::uint8_t (&mac)[6]) { return {mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]}; }

sim::ModuleDescription Module(const std::uint8_t (&mac)[6], const char* name) {
    sim::ModuleDescription module;
    module.mac = AsMac(mac);
    module.ipAddress = *sim::ParseIpv4("10.0.0.5");
    module.subnetMask = *sim::ParseIpv4("255.255.255.0");
    module.gateway = *sim::ParseIpv4("10.0.0.1");
    module.name = name;
    module.modelName = "Digi Connect ME";
    module.password = "secret";
    return module;
}

// Formats the record's MAC like "02:00:00:00:00:0a", the form the expected sets use.
std::string MacOf(const AddpReplyRecord& record) {
    sim::Mac mac{};
    std::memcpy(mac.data(), record.device.mac, 6);
    return sim::MacText(mac);
}

// A datagram that fails to decode as a discovery reply fails the test and adds nothing to the set.
std::set<std::string> DiscoveredMacs(const std::vector<Datagram>& datagrams) {
    std::set<std::string> macs;
    for (const Datagram& datagram : datagrams) {
        const auto record = simtest::Decode(AddpDiscoveryReply, datagram.bytes);
        EXPECT_TRUE(record) << "a reply the engine refuses";
        if (record) macs.insert(MacOf(*record));
    }
    return macs;
}

class LanSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client is made only after the check, so skipped tests never construct it.
        if (std::string problem; !testsupport::OnlyLoopbackReachable(problem)) GTEST_SKIP() << problem;
        m_client.emplace();
    }
    void TearDown() override { platform::SetTimeScale(1.0); }

    // Loopback only, on a port of its own, so that tests running side by side never meet.
    sim::LanSimulator& Serve(const std::vector<sim::ModuleDescription>& modules,
                             const std::vector<sim::Faults>& faults = {},
                             std::chrono::nanoseconds rebootSilence = 10s) {
        // Port 0 lets the simulator pick a free port, which is read back through Port(). The
        // reference returned stays valid only until the next Serve replaces m_lan.
        m_lan = std::make_unique<sim::LanSimulator>(
            sim::LanSimulatorOptions{{*sim::ParseIpv4("127.0.0.1")}, 0, kAddpMagicDigi, rebootSilence});
        // Faults pair with modules by index, and modules past the end of the fault list get
        // default Faults.
        for (std::size_t i = 0; i < modules.size(); ++i)
            m_lan->AddModule(modules[i], i < faults.size() ? faults[i] : sim::Faults{});
        std::string error;
        EXPECT_TRUE(m_lan->Start(&error)) << error;
        return *m_lan;
    }

    // Needs a prior Serve, because it sends to the current simulator's port.
    void Send(const Bytes& request) { m_client->SendToGroup(request, m_lan->Port()); }

    // The module's first answer to discovery requests sent one after another, while it restarts.
    std::optional<Datagram> AnswerOnceBack(const std::uint8_t (&mac)[6]) {
        std::optional<Datagram> answer;
        const auto start = std::chrono::steady_clock::now();
        // Each round sends one request and waits 20 ms, so a module that comes back is heard
        // within about one round; after 5 s it gives up and returns nothing.
        while (!answer && std::chrono::steady_clock::now() - start < 5s) {
            Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, mac));
            answer = m_client->Receive(20ms);
        }
        return answer;
    }

    // The expected number of datagrams, then whatever else follows shortly after.
    std::vector<Datagram> Collect(std::size_t expected) {
        std::vector<Datagram> datagrams;
        // Waits up to 2 s for each datagram and stops at the first timeout, so a missing reply
        // costs at most 2 s.
        while (datagrams.size() < expected)
            if (auto datagram = m_client->Receive(2000ms))
                datagrams.push_back(std::move(*datagram));
            else
                break;
        // The drain catches replies beyond the expected count, such as duplicates, which the
        // callers' size checks then reject; with an expected count of 0 only the drain runs.
        for (auto& extra : m_client->ReceiveUntilQuiet(100ms)) datagrams.push_back(std::move(extra));
        return datagrams;
    }

    std::unique_ptr<sim::LanSimulator> m_lan;
    std::optional<simtest::LoopbackClient> m_client;
};

TEST_F(LanSimulatorTest, DiscoveryIsAnsweredByEveryModuleOrOnlyTheTarget) {
    Serve({Module(kMacA, "A"), Module(kMacB, "B")});
    // An empty expected set makes Collect(0) only drain, so any answer for the unknown MAC fails
    // the size check.
    const struct {
        const char* name;
        const std::uint8_t* target;
        std::set<std::string> macs;
    } cases[] = {
        {"every module", kAddpEveryModule, {"02:00:00:00:00:0a", "02:00:00:00:00:0b"}},
        {"module A", kMacA, {"02:00:00:00:00:0a"}},
        {"module B", kMacB, {"02:00:00:00:00:0b"}},
        {"a MAC nobody has", kMacNobody, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, c.target));
        const auto replies = Collect(c.macs.size());
        // The count is checked apart from the set, because a set would hide two replies from one
        // module.
        EXPECT_EQ(replies.size(), c.macs.size());
        EXPECT_EQ(DiscoveredMacs(replies), c.macs);
    }
}

TEST_F(LanSimulatorTest, DiscoveryReplyDescribesTheModule) {
    sim::ModuleDescription module = Module(kMacA, "Desk");
    // These fields are set away from their defaults, so the byte comparison below also covers how
    // the encoder writes them.
    module.hardwareType = 12;
    module.firmware = "1.2";
    module.dhcpEnabled = true;
    module.realPortPort = 771;
    Serve({module});
    Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kMacA));
    const auto replies = Collect(1);
    ASSERT_EQ(replies.size(), 1u);
    // Byte for byte what the reply builder makes of the description.
    EXPECT_EQ(replies[0].bytes,
              sim::EncodeReply(kAddpMagicDigi, {AddpDiscoveryReply, sim::DiscoveryReplyFields(module)}));
}

TEST_F(LanSimulatorTest, ConfigurationRequestsAreJudgedAndAcceptedChangesApplied) {
    const std::uint32_t ip = *sim::ParseIpv4("10.1.2.3");
    const std::uint32_t mask = *sim::ParseIpv4("255.255.0.0");
    const std::uint32_t gateway = *sim::ParseIpv4("10.1.0.1");
    const Bytes staticRight = AddpBuildNetworkRequest(kAddpMagicDigi, kMacA, ip, mask, gateway, "secret");
    // This differs from the right password only in letter case, and the case expects the module to
    // refuse it.
    const Bytes staticWrong = AddpBuildNetworkRequest(kAddpMagicDigi, kMacA, ip, mask, gateway, "Secret");
    const auto applyStatic = [&](sim::ModuleDescription& module) {
        module.ipAddress = ip;
        module.subnetMask = mask;
        module.gateway = gateway;
        module.dhcpEnabled = false;
    };
    const auto applyDhcp = [](sim::ModuleDescription& module) { module.dhcpEnabled = true; };
    const auto unchanged = [](sim::ModuleDescription&) {};
    // The two forced outcomes have distinct fields, so the test can tell which one came back.
    const sim::ReplyOutcome inUse{1, 5, "Address in use"};
    const sim::ReplyOutcome done{0, 0, "Done"};

    // Each case starts from a module whose DHCP state is the opposite of what an accepted request
    // sets, so an applied change shows in the description.
    const struct {
        const char* name;
        bool dhcpBefore;
        sim::OutcomeMode mode;
        sim::ReplyOutcome forced;  // spelled out: for a bare {} GCC 12 at -O3 sees an uninitialised string
        Bytes request;
        std::uint16_t replyType;  // 0: no reply at all
        std::optional<sim::ReplyOutcome> outcome;
        std::function<void(sim::ModuleDescription&)> change;
    } cases[] = {
        {"static, right password", true, sim::OutcomeMode::Judged, sim::ReplyOutcome{}, staticRight, 4, sim::kAccepted,
         applyStatic},
        {"static, wrong password", true, sim::OutcomeMode::Judged, sim::ReplyOutcome{}, staticWrong, 4,
         sim::kWrongPassword, unchanged},
        {"DHCP, right password", false, sim::OutcomeMode::Judged, sim::ReplyOutcome{},
         AddpBuildDhcpRequest(kAddpMagicDigi, kMacA, 1, "secret"), 8, sim::kAccepted, applyDhcp},
        {"DHCP, empty password", false, sim::OutcomeMode::Judged, sim::ReplyOutcome{},
         AddpBuildDhcpRequest(kAddpMagicDigi, kMacA, 1, ""), 8, sim::kWrongPassword, unchanged},
        {"reboot, right password", false, sim::OutcomeMode::Judged, sim::ReplyOutcome{},
         AddpBuildRebootRequest(kAddpMagicDigi, kMacA, "secret"), 6, sim::kAccepted, unchanged},
        {"reboot, wrong password", false, sim::OutcomeMode::Judged, sim::ReplyOutcome{},
         AddpBuildRebootRequest(kAddpMagicDigi, kMacA, "secret "), 6, sim::kWrongPassword, unchanged},
        {"forced refusal, right password", true, sim::OutcomeMode::Forced, inUse, staticRight, 4, inUse, unchanged},
        {"forced success, wrong password", true, sim::OutcomeMode::Forced, done, staticWrong, 4, done, applyStatic},
        {"outcome omitted, right password", true, sim::OutcomeMode::Omitted, sim::ReplyOutcome{}, staticRight, 4,
         std::nullopt, applyStatic},
        {"outcome omitted, wrong password", true, sim::OutcomeMode::Omitted, sim::ReplyOutcome{}, staticWrong, 4,
         std::nullopt, unchanged},
        {"static for another MAC", true, sim::OutcomeMode::Judged, sim::ReplyOutcome{},
         AddpBuildNetworkRequest(kAddpMagicDigi, kMacB, ip, mask, gateway, "secret"), 0, std::nullopt, unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case keeps earlier changes from carrying over.
        sim::ModuleDescription module = Module(kMacA, "A");
        module.dhcpEnabled = c.dhcpBefore;
        // Forced mode replaces the judged outcome and also decides whether the change applies:
        // forced success applies it despite a wrong password, and forced refusal leaves the module
        // as it was. Omitted mode sends no outcome fields, but still applies the change only on
        // the right password.
        module.outcomeMode = c.mode;
        module.forcedOutcome = c.forced;
        sim::LanSimulator& lan = Serve({module});
        Send(c.request);
        // For the other-MAC case, Collect(0) only drains, so a stray reply fails the empty check.
        const auto replies = Collect(c.replyType == 0 ? 0 : 1);
        sim::ModuleDescription expected = module;
        c.change(expected);
        // The stored description is compared after the reply window, whether or not a reply came.
        EXPECT_EQ(lan.Description(0), expected);
        if (c.replyType == 0) {
            EXPECT_TRUE(replies.empty());
            continue;
        }
        ASSERT_EQ(replies.size(), 1u);
        const auto record = simtest::Decode(c.replyType, replies[0].bytes);
        ASSERT_TRUE(record);
        EXPECT_EQ(MacOf(*record), "02:00:00:00:00:0a");
        if (c.outcome) {
            // An outcome must come with exactly these three presence bits, and without an outcome
            // no bit may be set.
            EXPECT_EQ(record->replyPresent, AddpReplyResultFlag | AddpReplyErrorCode | AddpReplyResultMessage);
            EXPECT_EQ((sim::ReplyOutcome{record->resultFlag, record->errorCode, record->resultMessage}), *c.outcome);
        } else {
            EXPECT_EQ(record->replyPresent, 0u);
        }
    }
}

TEST_F(LanSimulatorTest, RebootedModuleIsQuietForTheSilenceThenAnswersAgain) {
    // At 0.01 the 30 s silence passed to Serve lasts 300 ms, which keeps the test short.
    platform::SetTimeScale(0.01);
    const auto silence = platform::Scaled(30s);  // 300 ms
    Serve({Module(kMacA, "A"), Module(kMacB, "B")}, {}, 30s);

    // A refused reboot leaves the module talking.
    Send(AddpBuildRebootRequest(kAddpMagicDigi, kMacA, "wrong"));
    // A refused reboot still gets its reply, and the module keeps answering discovery afterwards.
    ASSERT_EQ(Collect(1).size(), 1u);
    Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kMacA));
    ASSERT_EQ(Collect(1).size(), 1u);

    Send(AddpBuildRebootRequest(kAddpMagicDigi, kMacA, "secret"));
    // Taken once the request is sent, so the elapsed time measured later spans the whole silence.
    const auto rebootSent = std::chrono::steady_clock::now();
    const auto reboot = Collect(1);
    ASSERT_EQ(reboot.size(), 1u);
    const auto accepted = simtest::Decode(AddpRebootReply, reboot[0].bytes);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->resultFlag, 0);

    // Only the other module answers while A restarts.
    Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule));
    // Collect(1) also drains for 100 ms, so a reply from A here would show up in the set.
    EXPECT_EQ(DiscoveredMacs(Collect(1)), std::set<std::string>{"02:00:00:00:00:0b"});

    const std::optional<Datagram> answer = AnswerOnceBack(kMacA);
    ASSERT_TRUE(answer) << "the module never answered again";
    // A must not be heard back before the scaled silence has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - rebootSent, silence);
    EXPECT_EQ(DiscoveredMacs({*answer}), std::set<std::string>{"02:00:00:00:00:0a"});
}

// A module that shares what it stores with the converter's console: it takes the stored settings
// at once, stores no more than an accepted request changed, and after a restart the console made
// is quiet for its silence and comes back with the stored settings. Its own reboot restarts the
// console's side as well.
TEST_F(LanSimulatorTest, AModuleSharingItsStoredSettingsTakesThemAtEveryRestart) {
    platform::SetTimeScale(0.01);
    const auto silence = platform::Scaled(30s);  // 300 ms
    sim::LanSimulator& lan = Serve({Module(kMacA, "A")}, {}, 30s);
    const auto stored =
        std::make_shared<sim::StoredConfiguration>(sim::StoredNetwork{false, "10.0.0.9", "255.255.0.0", "10.0.0.254"});
    lan.KeepSettingsIn(0, stored);
    EXPECT_EQ(sim::Ipv4Text(lan.Description(0).ipAddress), "10.0.0.9");

    // The console stored another address; a DHCP request changes DHCP alone.
    stored->Change([](sim::StoredNetwork& network) { network.ipAddress = "10.0.0.7"; });
    Send(AddpBuildDhcpRequest(kAddpMagicDigi, kMacA, 1, "secret"));
    ASSERT_EQ(Collect(1).size(), 1u);
    EXPECT_EQ(stored->Network(), (sim::StoredNetwork{true, "10.0.0.7", "255.255.0.0", "10.0.0.254"}));

    const auto restarted = std::chrono::steady_clock::now();
    // A restart from the console side: the module goes quiet, then answers with the stored address
    // and DHCP flag.
    stored->Reboot(restarted);
    const std::optional<Datagram> answer = AnswerOnceBack(kMacA);
    ASSERT_TRUE(answer) << "the module never answered again";
    EXPECT_GE(std::chrono::steady_clock::now() - restarted, silence);
    const auto record = simtest::Decode(AddpDiscoveryReply, answer->bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(sim::Ipv4Text(record->device.ipAddress), "10.0.0.7");
    EXPECT_EQ(record->device.dhcpEnabled, 1);

    Send(AddpBuildRebootRequest(kAddpMagicDigi, kMacA, "secret"));
    ASSERT_EQ(Collect(1).size(), 1u);
    // The module's own accepted reboot is recorded in the shared store, whose last boot then has
    // number 2.
    EXPECT_EQ(stored->LastBoot().number, 2u);
}

TEST_F(LanSimulatorTest, EachFaultShapesTheAnswer) {
    platform::SetTimeScale(0.01);
    // refused(type) makes a check that the datagram does not decode as that type, while good
    // checks that it decodes as a discovery reply.
    const auto refused = [](std::uint16_t type) {
        return [type](const Datagram& d) { EXPECT_FALSE(simtest::Decode(type, d.bytes)); };
    };
    const auto good = [](const Datagram& d) { EXPECT_TRUE(simtest::Decode(AddpDiscoveryReply, d.bytes)); };
    const struct {
        const char* name;
        sim::Faults faults;
        std::size_t datagrams;
        std::function<void(const std::vector<Datagram>&)> check;
    } cases[] = {
        {"silent", {.silent = true}, 0, [](const auto&) {}},
        {"delayed",
         {.delay = 10s},
         1,
         [&](const auto& d) {
             // The delay fault of 10 s is scaled to 100 ms at 0.01, and the reply may not arrive
             // sooner.
             EXPECT_GE(d[0].after, platform::Scaled(10s));
             good(d[0]);
         }},
        {"duplicated",
         {.copies = 3},
         3,
         [&](const auto& d) {
             // There are three copies, each byte-identical to the first, which decodes.
             good(d[0]);
             EXPECT_EQ(d[1].bytes, d[0].bytes);
             EXPECT_EQ(d[2].bytes, d[0].bytes);
         }},
        {"wrong type",
         {.replyType = AddpNetworkReply},
         1,
         [&](const auto& d) {
             refused(AddpDiscoveryReply)(d[0]);
             // The bytes form a valid reply, only of a type other than discovery.
             EXPECT_TRUE(simtest::Decode(AddpNetworkReply, d[0].bytes));
         }},
        {"wrong magic",
         {.magic = 0x41424344},
         1,
         [&](const auto& d) {
             refused(AddpDiscoveryReply)(d[0]);
             AddpReplyRecord record;
             AddpInitReplyRecord(record);
             // Refused under the engine's magic but parsed under the fault's magic, so only the
             // magic is wrong.
             EXPECT_TRUE(AddpParseReply(0x41424344, AddpDiscoveryReply, d[0].bytes, record));
         }},
        {"IP field of 3 bytes",
         {.badFieldLength = true},
         1,
         [&](const auto& d) {
             refused(AddpDiscoveryReply)(d[0]);
             ASSERT_GT(d[0].bytes.size(), 17u);
             EXPECT_EQ(d[0].bytes[16], AddpFieldIpAddress);  // right after the MAC field
             // The length byte is 3, where an IPv4 address needs 4 bytes.
             EXPECT_EQ(d[0].bytes[17], 3);
         }},
        {"stray datagram ahead",
         {.strayAhead = true},
         2,
         [&](const auto& d) {
             // The stray datagram is a discovery request for every module, sent ahead of the
             // genuine reply.
             EXPECT_EQ(d[0].bytes, AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule));
             good(d[1]);
         }},
        {"payload past the end",
         {.payloadPastEnd = true},
         1,
         [&](const auto& d) {
             refused(AddpDiscoveryReply)(d[0]);
             // The big-endian length at bytes 6 and 7 claims 16 bytes more payload than the
             // datagram holds after the header.
             const std::size_t declared = d[0].bytes[6] << 8 | d[0].bytes[7];
             EXPECT_EQ(declared, d[0].bytes.size() - kAddpHeaderSize + 16);
         }},
        {"another MAC",
         {.answerAsMac = AsMac(kMacNobody)},
         1,
         [&](const auto& d) { EXPECT_EQ(DiscoveredMacs(d), std::set<std::string>{"02:00:00:00:00:0c"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::LanSimulator& lan = Serve({Module(kMacA, "A")}, {c.faults});
        Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule));
        // Waiting until the simulator has logged the request means that, in the silent case,
        // Collect(0) drains only after the module had its chance to answer.
        ASSERT_TRUE(lan.WaitForReceived(1, 2000ms));
        const auto datagrams = Collect(c.datagrams);
        ASSERT_EQ(datagrams.size(), c.datagrams);
        c.check(datagrams);
    }
}

TEST_F(LanSimulatorTest, FaultsShapeConfigurationRepliesButNotWhatTheModuleDoes) {
    // The faults shape both copies of the DHCP reply, yet the request itself is still applied.
    sim::LanSimulator& lan = Serve({Module(kMacA, "A")}, {{.copies = 2, .badFieldLength = true}});
    Send(AddpBuildDhcpRequest(kAddpMagicDigi, kMacA, 1, "secret"));
    const auto replies = Collect(2);
    ASSERT_EQ(replies.size(), 2u);
    for (const Datagram& reply : replies) {
        EXPECT_FALSE(simtest::Decode(AddpDhcpReply, reply.bytes));
        ASSERT_GT(reply.bytes.size(), 17u);
        EXPECT_EQ(reply.bytes[16], AddpFieldIpAddress);
        EXPECT_EQ(reply.bytes[17], 3);
    }
    EXPECT_TRUE(lan.Description(0).dhcpEnabled);
}

TEST_F(LanSimulatorTest, ModuleBoundToOneSourceIgnoresRequestsFromAnother) {
    simtest::LoopbackClient other("127.0.0.2");
    sim::LanSimulator& lan = Serve({Module(kMacA, "A")}, {{.onlyFrom = other.Address()}});
    const Bytes request = AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule);

    Send(request);
    ASSERT_TRUE(lan.WaitForReceived(1, 2000ms));
    // Nothing arriving within 100 ms after the request is logged counts as ignored.
    EXPECT_TRUE(m_client->ReceiveUntilQuiet(100ms).empty());

    other.SendToGroup(request, lan.Port());
    const auto reply = other.Receive(2000ms);
    ASSERT_TRUE(reply);
    EXPECT_EQ(DiscoveredMacs({*reply}), std::set<std::string>{"02:00:00:00:00:0a"});
}

TEST_F(LanSimulatorTest, LogHoldsEveryDatagramWithSourceAndArrival) {
    sim::LanSimulator& lan = Serve({Module(kMacA, "A")});
    // A discovery request, bytes that form no request, and a reboot for a MAC that no module has.
    const Bytes sent[] = {
        AddpBuildDiscoveryRequest(kAddpMagicDigi, kMacA),
        {'h', 'e', 'l', 'l', 'o'},
        AddpBuildRebootRequest(kAddpMagicDigi, kMacNobody, "pw"),
    };
    // Arrival times must fall between these two readings of the same clock.
    const auto before = platform::Clock::now();
    for (const Bytes& datagram : sent) Send(datagram);
    ASSERT_TRUE(lan.WaitForReceived(3, 2000ms));
    const auto after = platform::Clock::now();

    const auto log = lan.Received();
    ASSERT_EQ(log.size(), 3u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].bytes, sent[i]);
        EXPECT_EQ(log[i].sourceAddress, m_client->Address());
        EXPECT_EQ(log[i].sourcePort, m_client->Port());
        EXPECT_GE(log[i].arrival, before);
        EXPECT_LE(log[i].arrival, after);
        if (i > 0) {
            // Arrivals never go backwards in log order.
            EXPECT_GE(log[i].arrival, log[i - 1].arrival);
        }
    }
    // Only the discovery request was for a module.
    EXPECT_EQ(Collect(1).size(), 1u);

    lan.ClearReceived();
    EXPECT_TRUE(lan.Received().empty());
}

TEST_F(LanSimulatorTest, SendRawDeliversBytesAsTheyAre) {
    // With no modules, the simulator sends only what SendRaw is given.
    sim::LanSimulator& lan = Serve({});
    const Bytes handMade{'D', 'I', 'G', 'I', 0x00, 0x02, 0x00, 0x03, 0x02, 0x01, 0x00};
    ASSERT_TRUE(lan.SendRaw(handMade, m_client->Address(), m_client->Port()));
    const auto received = m_client->Receive(2000ms);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, handMade);

    lan.Stop();
    // After Stop, SendRaw reports failure instead of sending.
    EXPECT_FALSE(lan.SendRaw(handMade, m_client->Address(), m_client->Port()));
}

TEST_F(LanSimulatorTest, StartStaysOnLoopbackUnlessToldRefusesWhatItCannotServeAndRestarts) {
    // A documentation address that is on no interface of this host cannot join.
    sim::LanSimulator elsewhere({{*sim::ParseIpv4("198.51.100.7")}, 0});
    std::string error;
    EXPECT_FALSE(elsewhere.Start(&error));
    EXPECT_NE(error.find("198.51.100.7"), std::string::npos) << error;
    EXPECT_FALSE(elsewhere.Running());

    // Told no interface, it stays on this computer.
    sim::LanSimulator home({{}, 0});
    ASSERT_TRUE(home.Start(&error)) << error;
    EXPECT_EQ(home.JoinedInterfaces(), std::vector<std::uint32_t>{*sim::ParseIpv4("127.0.0.1")});
    home.Stop();

    sim::LanSimulator& lan = Serve({Module(kMacA, "A")});
    // A second Start on a running simulator fails, names the cause with "already", and leaves the
    // joined interfaces as they were.
    EXPECT_FALSE(lan.Start(&error));
    EXPECT_NE(error.find("already"), std::string::npos) << error;
    EXPECT_EQ(lan.JoinedInterfaces(), std::vector<std::uint32_t>{*sim::ParseIpv4("127.0.0.1")});

    lan.Stop();
    EXPECT_FALSE(lan.Running());
    // A stopped simulator can start again and serves its modules as before.
    ASSERT_TRUE(lan.Start(&error)) << error;
    Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kMacA));
    EXPECT_EQ(Collect(1).size(), 1u);
}

TEST_F(LanSimulatorTest, AccessorsAreSafeWhileTheWorkerAnswers) {
    sim::LanSimulator& lan = Serve({Module(kMacA, "before")});
    constexpr int kRequests = 30;
    std::atomic<bool> done{false};
    std::atomic<bool> renamed{false};
    // The reader polls the description until done. Once half the requests have been logged, it
    // renames the module, clears its faults and adds module B, all while the worker answers.
    std::jthread reader([&] {
        while (!done) {
            sim::ModuleDescription module = lan.Description(0);
            if (!renamed && lan.Received().size() >= kRequests / 2) {
                module.name = "after";
                lan.SetDescription(0, module);
                lan.SetFaults(0, {});
                lan.AddModule(Module(kMacB, "B"));
                renamed = true;
            }
        }
    });
    // Finish sets done in its destructor, including when an ASSERT below returns early. Because it
    // is declared after reader, it is destroyed first, so the jthread's join finds the loop
    // ending.
    const struct Finish {
        std::atomic<bool>& done;
        ~Finish() { done = true; }
    } finish{done};

    std::vector<std::string> names;
    for (int i = 0; i < kRequests; ++i) {
        // At the midpoint the main thread waits for the rename, so replies 0 to 14 carry "before"
        // and replies 15 to 29 carry "after".
        if (i == kRequests / 2)
            while (!renamed) std::this_thread::yield();
        Send(AddpBuildDiscoveryRequest(kAddpMagicDigi, kMacA));
        const auto reply = m_client->Receive(2000ms);
        ASSERT_TRUE(reply);
        const auto record = simtest::Decode(AddpDiscoveryReply, reply->bytes);
        ASSERT_TRUE(record);
        names.push_back(record->device.name);
    }
    std::vector<std::string> expected(kRequests / 2, "before");
    expected.resize(kRequests, "after");
    EXPECT_EQ(names, expected);
    // Module B, added from the reader thread, is counted.
    EXPECT_EQ(lan.ModuleCount(), 2u);
}

}  // namespace
