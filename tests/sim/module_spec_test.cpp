/*
 * Tests the text form of a simulated module: comma-separated key=value pairs and bare flags, which
 * ParseModuleSpec splits into a module description and a set of faults. Parse wraps that call; on
 * failure it reports the text and the error, but still returns the spec. One test checks the
 * defaults that fill everything but mac and ip. One sets every key and checks each value. One
 * feeds bad texts and checks that each is refused with an error naming its cause.
 */
#include "sim/module_spec.h"

#include <gtest/gtest.h>

namespace {

// A failed EXPECT does not stop the test, so the caller goes on to check whatever the spec holds.
sim::ModuleSpec Parse(const std::string& text) {
    sim::ModuleSpec spec;
    std::string error;
    EXPECT_TRUE(sim::ParseModuleSpec(text, spec, error)) << text << ": " << error;
    return spec;
}

TEST(ModuleSpec, FillsDefaultsForWhatIsNotGiven) {
    // Only the two keys the parser demands are given; everything else must come from defaults, and
    // the MAC forms with dashes or no separators must parse the same.
    const sim::ModuleDescription module = Parse("mac=00:40:9D:01:02:03,ip=10.0.0.5").description;
    // The other forms people type, as every other command takes them.
    for (const char* mac : {"00-40-9d-01-02-03", "00409D010203"})
        EXPECT_EQ(Parse(std::string("mac=") + mac + ",ip=10.0.0.5").description.mac, module.mac) << mac;
    EXPECT_EQ(module.mac, (sim::Mac{0x00, 0x40, 0x9d, 0x01, 0x02, 0x03}));
    EXPECT_EQ(module.ipAddress, *sim::ParseIpv4("10.0.0.5"));
    EXPECT_EQ(module.subnetMask, *sim::ParseIpv4("255.255.255.0"));
    EXPECT_EQ(module.modelName, "Digi Connect ME");
    EXPECT_EQ(module.realPortPort, 771);
    // portCount stays unset unless ports= is given, while a model name is filled in by default.
    EXPECT_FALSE(module.portCount);
    EXPECT_EQ(module.outcomeMode, sim::OutcomeMode::Judged);
}

TEST(ModuleSpec, ReadsEveryKey) {
    // A backslash escapes a comma or another backslash: the C++ text "Desk\\, left" is Desk\, left
    // and yields "Desk, left", and "a\\\\b" is a\\b and yields a\b. model= with nothing after it
    // clears the default model name instead of setting an empty one.
    const sim::ModuleSpec spec = Parse(
        "mac=02:00:00:00:00:01,ip=10.0.0.5,mask=255.255.0.0,gateway=10.0.0.1,dns=10.0.0.2,"
        "name=Desk\\, left,domain=lab,model=,firmware=1.2,hwtype=12,hwrev=3,realport=1027,ports=2,dhcp=1,"
        "password=a\\\\b,outcome=1:5:Address in use,"
        "silent,delay=250,copies=3,type=4,magic=ABCD,badlength=1,stray,pastend,as-mac=02:00:00:00:00:09,"
        "only-from=127.0.0.2");
    const sim::ModuleDescription& module = spec.description;
    EXPECT_EQ(module.subnetMask, *sim::ParseIpv4("255.255.0.0"));
    EXPECT_EQ(module.gateway, *sim::ParseIpv4("10.0.0.1"));
    EXPECT_EQ(module.dnsAddress, *sim::ParseIpv4("10.0.0.2"));
    EXPECT_EQ(module.name, "Desk, left");
    EXPECT_EQ(module.domain, "lab");
    EXPECT_FALSE(module.modelName);
    EXPECT_EQ(module.firmware, "1.2");
    EXPECT_EQ(module.hardwareType, 12);
    EXPECT_EQ(module.hardwareRevision, 3);
    EXPECT_EQ(module.realPortPort, 1027);
    EXPECT_EQ(module.portCount, 2);
    EXPECT_TRUE(module.dhcpEnabled);
    EXPECT_EQ(module.password, "a\\b");
    // outcome=flag:code:message forces the reply outcome, and the message may contain spaces.
    EXPECT_EQ(module.outcomeMode, sim::OutcomeMode::Forced);
    EXPECT_EQ(module.forcedOutcome, (sim::ReplyOutcome{1, 5, "Address in use"}));

    const sim::Faults& faults = spec.faults;
    EXPECT_TRUE(faults.silent);
    EXPECT_EQ(faults.delay, std::chrono::milliseconds(250));
    EXPECT_EQ(faults.copies, 3);
    EXPECT_EQ(faults.replyType, 4);
    // magic=ABCD packs its four characters in order into 0x41424344; with a 0x prefix the value is
    // read as hex instead, as the check below shows.
    EXPECT_EQ(faults.magic, 0x41424344u);
    EXPECT_TRUE(faults.badFieldLength);
    EXPECT_TRUE(faults.strayAhead);
    EXPECT_TRUE(faults.payloadPastEnd);
    EXPECT_EQ(faults.answerAsMac, (sim::Mac{0x02, 0, 0, 0, 0, 0x09}));
    EXPECT_EQ(faults.onlyFrom, *sim::ParseIpv4("127.0.0.2"));

    // outcome=omit selects Omitted, a third mode beside Judged and Forced.
    EXPECT_EQ(Parse("mac=02:00:00:00:00:01,ip=1.2.3.4,outcome=omit").description.outcomeMode,
              sim::OutcomeMode::Omitted);
    EXPECT_EQ(Parse("mac=02:00:00:00:00:01,ip=1.2.3.4,magic=0x44494748").faults.magic, 0x44494748u);
}

// Each case needs only a substring of the error text, so the wording around it may change.
TEST(ModuleSpec, RefusesBadTextWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"ip=10.0.0.5", "needs a mac"},
        {"mac=02:00:00:00:00:01", "needs an ip"},
        {"mac=02:00:00:00:00:1,ip=10.0.0.5", "for mac"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.256", "for ip"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,colour=blue", "unknown key \"colour\""},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,hwtype=256", "for hwtype"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,ports=-1", "for ports"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,realport=65536", "for realport"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,copies=0", "for copies"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,dhcp=yes", "for dhcp"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,delay=1s", "for delay"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,outcome=1:5", "for outcome"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,magic=DIG", "for magic"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,name", "for name"},
        {"mac=02:00:00:00:00:01,ip=10.0.0.5,name=x\\", "lone backslash"},
    };
    // Every case must fail and name its cause. hwtype=256 shows a one-byte limit, realport=65536 a
    // 16-bit one and copies=0 a minimum of one; a key without '=' and a trailing lone backslash
    // are refused as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh spec and error per case, so nothing from an earlier case carries over.
        sim::ModuleSpec spec;
        std::string error;
        EXPECT_FALSE(sim::ParseModuleSpec(c.text, spec, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
