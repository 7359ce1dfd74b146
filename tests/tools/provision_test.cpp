// What a provisioning run gives out and what its log keeps: the addresses counted up within their
// network, the time a row says, and a log file shared by runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/tq7ctl/provision/provision_addresses.h"
#include "tools/tq7ctl/provision/provision_log.h"

namespace tq7ctl {
namespace {

TEST(ProvisionAddresses, CountUpWithinTheNetworkSkippingWhatIsNotAUnits) {
    struct Case {
        const char* name;
        AddressPlan plan;
        std::set<std::string> given;
        std::optional<std::string> next;
    };
    // clang-format off
    const Case cases[] = {
        {"the start itself", {"10.0.0.10", "255.255.255.0", "10.0.0.1"}, {}, "10.0.0.10"},
        {"past those given", {"10.0.0.10", "255.255.255.0", "10.0.0.1"}, {"10.0.0.10", "10.0.0.11"}, "10.0.0.12"},
        {"a gap given back", {"10.0.0.10", "255.255.255.0", "10.0.0.1"}, {"10.0.0.11"}, "10.0.0.10"},
        {"not the network's own", {"10.0.0.0", "255.255.255.0", "10.0.0.254"}, {}, "10.0.0.1"},
        {"not the gateway", {"10.0.0.1", "255.255.255.0", "10.0.0.1"}, {}, "10.0.0.2"},
        {"across an octet", {"10.0.0.255", "255.255.0.0", ""}, {}, "10.0.0.255"},
        {"the last host", {"10.0.0.253", "255.255.255.0", "10.0.0.1"}, {"10.0.0.253"}, "10.0.0.254"},
        {"never the broadcast", {"10.0.0.254", "255.255.255.0", "10.0.0.1"}, {"10.0.0.254"}, std::nullopt},
        {"nor beyond it", {"10.0.0.255", "255.255.255.0", "10.0.0.1"}, {}, std::nullopt},
        {"no wrap at the top", {"255.255.255.255", "255.255.255.254", ""}, {"255.255.255.255"}, std::nullopt},
        {"a /31 has both", {"10.0.0.6", "255.255.255.254", ""}, {"10.0.0.6"}, "10.0.0.7"},
        {"no mask", {"10.0.0.6", "", ""}, {}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(NextAddress(c.plan, c.given), c.next) << c.name;
}

TEST(ProvisionLogTime, IsUtcToTheSecondAndSortsAsItReads) {
    EXPECT_EQ(LogTime(std::chrono::system_clock::time_point(std::chrono::seconds(1716031800))), "2024-05-18T11:30:00Z");
}

class ProvisionLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq7-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path() const { return (m_dir / "units.csv").string(); }
    std::string Text() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path m_dir;
};

TEST_F(ProvisionLogFile, StartsWithItsHeaderAndKnowsWhatEarlierRunsGave) {
    {
        ProvisionLog log(Path());
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        EXPECT_TRUE(log.Given().empty());
        // A second run on the same log meanwhile could give the same address.
        const ProvisionLog other(Path());
        EXPECT_FALSE(other.IsOpen());
        EXPECT_NE(other.Error().find("in use by another run"), std::string::npos) << other.Error();
        EXPECT_TRUE(log.Append({"t1", "S1", "ttyUSB0", "10.0.0.2", "ok"}));
        EXPECT_TRUE(log.Append({"t2", "S2", "ttyUSB0", "10.0.0.3", "failed: read back differs: ip, submask"}));
    }
    // A run cut short in the middle of a row.
    std::ofstream(Path(), std::ios::binary | std::ios::app) << "t3,S3,ttyUSB1,10.0.0.3,ok";
    {
        ProvisionLog log(Path());
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        EXPECT_EQ(log.Given(), (std::set<std::string>{"10.0.0.2", "10.0.0.3"}));
        EXPECT_EQ(log.DoneUnits(), (std::map<std::string, std::string>{{"S1", "10.0.0.2"}, {"S3", "10.0.0.3"}}));
        EXPECT_TRUE(log.Append({"t4", "", "ttyUSB0", "10.0.0.4", "interrupted"}));
    }
    EXPECT_EQ(
        Text(),
        "time,serial,tty,address,result\r\nt1,S1,ttyUSB0,10.0.0.2,ok\r\nt2,S2,ttyUSB0,10.0.0.3,\"failed: read back differs: ip, submask\"\r\n"
        "t3,S3,ttyUSB1,10.0.0.3,ok\r\nt4,,ttyUSB0,10.0.0.4,interrupted\r\n");
}

TEST_F(ProvisionLogFile, RefusesAFileThatIsNoSuchLogAndLeavesItAlone) {
    for (const char* text : {"serial,address\r\n", "time,serial,tty,address,result\r\n\"open,\r\n"}) {
        std::ofstream(Path(), std::ios::binary) << text;
        const ProvisionLog log(Path());
        EXPECT_FALSE(log.IsOpen()) << text;
        EXPECT_NE(log.Error().find("is no provisioning log"), std::string::npos) << log.Error();
        EXPECT_EQ(Text(), text);
    }
    const ProvisionLog inNoFolder((m_dir / "none" / "units.csv").string());
    EXPECT_FALSE(inNoFolder.IsOpen());
    EXPECT_NE(inNoFolder.Error().find("cannot open the log"), std::string::npos) << inNoFolder.Error();
}

}  // namespace
}  // namespace tq7ctl
