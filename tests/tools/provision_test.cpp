// What a provisioning run gives out and what its log keeps: the addresses counted up within their
// network, the time a row says, and a log file shared by runs.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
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

// NextAddress gives the lowest address from the start upward that is not in `given`, lies in the
// subnet of start and mask, and is neither that subnet's own address, its broadcast nor the
// gateway; it gives nothing when none is left or the plan can hold no host. An empty gateway means
// there is none to skip.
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
        {"the last of a /30", {"10.0.0.5", "255.255.255.252", ""}, {"10.0.0.5"}, "10.0.0.6"},
        {"no /31, as no plan has one", {"10.0.0.6", "255.255.255.254", ""}, {}, std::nullopt},
        {"nor a /32", {"10.0.0.6", "255.255.255.255", ""}, {}, std::nullopt},
        {"no loopback", {"127.0.0.1", "255.255.255.0", ""}, {}, std::nullopt},
        {"no mask", {"10.0.0.6", "", ""}, {}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(NextAddress(c.plan, c.given), c.next) << c.name;
}

// LogTime writes a time in UTC, to the second, in a fixed-width form ending in Z, so sorting the
// text sorts the times; the input here is a whole count of seconds since the epoch.
TEST(ProvisionLogTime, IsUtcToTheSecondAndSortsAsItReads) {
    EXPECT_EQ(LogTime(std::chrono::system_clock::time_point(std::chrono::seconds(1716031800))), "2024-05-18T11:30:00Z");
}

class ProvisionLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so each test gets a fresh directory and no two
        // share a log.
        std::string pattern = (std::filesystem::temp_directory_path() / "tq7-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        ::umount2(m_dir.c_str(), MNT_DETACH);  // where a test mounted a small file system
        std::filesystem::remove_all(m_dir);
    }
    std::string Path() const { return (m_dir / "units.csv").string(); }
    std::string Text() const {
        std::ifstream in(Path(), std::ios::binary);
        // Reads the log's bytes unaltered, so line ends and quoting can be compared exactly.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path m_dir;
};

TEST_F(ProvisionLogFile, StartsWithItsHeaderAndKnowsWhatEarlierRunsGave) {
    {
        // Opening a log that does not exist creates it with its header row, and it has given
        // nothing yet.
        ProvisionLog log(Path());
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        EXPECT_TRUE(log.Given().empty());
        // A second run on the same log meanwhile could give the same address.
        const ProvisionLog other(Path());
        // The first log is still open, so this second one on the same path is refused.
        EXPECT_FALSE(other.IsOpen());
        EXPECT_NE(other.Error().find("in use by another run"), std::string::npos) << other.Error();
        EXPECT_TRUE(log.Append({"t1", "S1", "ttyUSB0", "10.0.0.2", "ok"}));
        // A result holding a comma is quoted when written.
        EXPECT_TRUE(log.Append({"t2", "S2", "ttyUSB0", "10.0.0.3", "failed: read back differs: ip, submask"}));
    }
    // A run cut short in the middle of a row.
    std::ofstream(Path(), std::ios::binary | std::ios::app) << "t3,S3,ttyUSB1,10.0.0.3,ok";
    {
        // Reopening reads the cut row as a row; the next Append starts on a new line, as the
        // expected text shows CR LF after it.
        ProvisionLog log(Path());
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        // Given holds each address once though .3 appears twice; DoneUnits maps each serial whose
        // result is ok to its address, so S2, which failed, is left out.
        EXPECT_EQ(log.Given(), (std::set<std::string>{"10.0.0.2", "10.0.0.3"}));
        EXPECT_EQ(log.DoneUnits(), (std::map<std::string, std::string>{{"S1", "10.0.0.2"}, {"S3", "10.0.0.3"}}));
        // A row with no serial is still written.
        EXPECT_TRUE(log.Append({"t4", "", "ttyUSB0", "10.0.0.4", "interrupted"}));
    }
    EXPECT_EQ(
        Text(),
        "time,serial,tty,address,result\r\nt1,S1,ttyUSB0,10.0.0.2,ok\r\nt2,S2,ttyUSB0,10.0.0.3,\"failed: read back differs: ip, submask\"\r\n"
        "t3,S3,ttyUSB1,10.0.0.3,ok\r\nt4,,ttyUSB0,10.0.0.4,interrupted\r\n");
}

TEST_F(ProvisionLogFile, RefusesAFileThatIsNoSuchLogOrARowItCannotReadAndLeavesItAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"serial,address\r\n", "is no provisioning log"},
        {"time,serial,tty,address,result\r\n\"open,\r\n", "line 2: a quoted field is not closed"},
        // Skipping a row it cannot read could give that row's address twice.
        {"time,serial,tty,address,result\r\nt,S1,ttyUSB0,10.0.0.2,ok\r\nt,S2,ttyUSB0,10.0.0,ok\r\n",
         "line 3 cannot be read"},
        {"time,serial,tty,address,result\r\nt,S1,ttyUSB0,10.0.0.2\r\n", "line 2 cannot be read"},
    };
    for (const auto& [text, error] : cases) {
        std::ofstream(Path(), std::ios::binary) << text;
        const ProvisionLog log(Path());
        EXPECT_FALSE(log.IsOpen()) << text;
        EXPECT_NE(log.Error().find(error), std::string::npos) << log.Error();
        // A refused log is left as it was, with no header added and no row written.
        EXPECT_EQ(Text(), text);
    }
    // A folder that does not exist makes the log fail to open rather than be created.
    const ProvisionLog inNoFolder((m_dir / "none" / "units.csv").string());
    EXPECT_FALSE(inNoFolder.IsOpen());
    EXPECT_NE(inNoFolder.Error().find("cannot open the log"), std::string::npos) << inNoFolder.Error();
    // Read to its end, a device that never ends would fill the memory.
    const std::string fifo = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Both /dev/zero and a FIFO are refused for not being regular files.
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        const ProvisionLog log(path);
        EXPECT_FALSE(log.IsOpen()) << path;
        EXPECT_NE(log.Error().find("is not a regular file"), std::string::npos) << log.Error();
    }
}

// A row with "started" and nothing after it, or a result of a unit that took a setting, keeps its
// address given; only a unit left untouched frees it. Rows are read as people edit them.
TEST_F(ProvisionLogFile, GivesAnAddressAUnitMayHoldAndReadsRowsAsPeopleEditThem) {
    // S1 ends with ' OK ', read as ok after trimming and without regard to case, so .2 is given
    // and S1 done; S2 only started, so .3 stays given, its address trimmed; S3 failed at login and
    // S5 was interrupted before any setting, so .4 and .6 are freed; S4 interrupted and S6 had a
    // setting refused, so .5 and .7 stay given.
    std::ofstream(Path(), std::ios::binary) << "time,serial,tty,address,result\r\n"
                                               "t,S1,ttyUSB0,10.0.0.2,started\r\n"
                                               "t,S1,ttyUSB0,10.0.0.2, OK \r\n"
                                               "t,S2,ttyUSB0, 10.0.0.3 ,started\r\n"
                                               "t,S3,ttyUSB0,10.0.0.4,started\r\n"
                                               "t,S3,ttyUSB0,10.0.0.4,Failed: Login\r\n"
                                               "t,S4,ttyUSB0,10.0.0.5,started\r\n"
                                               "t,S4,ttyUSB0,10.0.0.5,interrupted\r\n"
                                               "t,S5,ttyUSB0,10.0.0.6,started\r\n"
                                               "t,S5,ttyUSB0,10.0.0.6,interrupted before any setting\r\n"
                                               "t,S6,ttyUSB0,10.0.0.7,failed: a setting was refused\r\n";
    const ProvisionLog log(Path());
    ASSERT_TRUE(log.IsOpen()) << log.Error();
    EXPECT_EQ(log.Given(), (std::set<std::string>{"10.0.0.2", "10.0.0.3", "10.0.0.5", "10.0.0.7"}));
    // Only a unit whose result reads ok counts as done.
    EXPECT_EQ(log.DoneUnits(), (std::map<std::string, std::string>{{"S1", "10.0.0.2"}}));
}

// A log whose columns were moved in a spreadsheet, and given one of its own, is read by the columns'
// names and written on in its own order; one that lacks a column or has one twice is refused, naming
// it.
TEST_F(ProvisionLogFile, ReadsAndWritesColumnsByTheirNamesInTheLogsOwnOrder) {
    // Header names are matched after trimming and without regard to case, in any order, and the
    // extra notes column is allowed.
    const std::string earlier =
        "Result, Address ,notes,serial,time,tty\r\n"
        "ok,10.0.0.2,shelf 3,S1,t1,ttyUSB0\r\n"
        "failed: login,10.0.0.3,,S2,t2,ttyUSB1\r\n"
        "started,10.0.0.4,,S3,t3,ttyUSB1\r\n";
    std::ofstream(Path(), std::ios::binary) << earlier;
    {
        ProvisionLog log(Path());
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        // failed: login frees .3, while started keeps .4 given.
        EXPECT_EQ(log.Given(), (std::set<std::string>{"10.0.0.2", "10.0.0.4"}));
        EXPECT_EQ(log.DoneUnits(), (std::map<std::string, std::string>{{"S1", "10.0.0.2"}}));
        EXPECT_TRUE(log.Append({"t4", "S4", "ttyUSB0", "10.0.0.5", "ok"}));
    }
    // The new row follows the log's own column order, with notes left empty.
    EXPECT_EQ(Text(), earlier + "ok,10.0.0.5,,S4,t4,ttyUSB0\r\n");
    // Row 5 has five fields for six columns; the message lists the columns lowercased and trimmed
    // in the log's own order, and starts with a space.
    EXPECT_EQ(ReadProvisionLog(earlier + "ok,10.0.0.5,S4,t4,ttyUSB0\r\n").error,
              " line 5 cannot be read: a row is result,address,notes,serial,time,tty with a dotted address; mend "
              "it, and no address is given twice");

    // A missing address column, or a second one differing only in case, refuses the log, and the
    // message names the column.
    const std::pair<const char*, const char*> refused[] = {
        {"time,serial,tty,result,notes\r\n", "(it has no column address)"},
        {"time,serial,tty,address,result,ADDRESS\r\n", "(it has the column address twice)"},
    };
    for (const auto& [text, error] : refused) {
        std::ofstream(Path(), std::ios::binary) << text;
        const ProvisionLog log(Path());
        EXPECT_FALSE(log.IsOpen()) << text;
        EXPECT_NE(log.Error().find(" is no provisioning log: it does not start with the line "
                                   "time,serial,tty,address,result " +
                                   std::string(error)),
                  std::string::npos)
            << log.Error();
        EXPECT_EQ(Text(), text);
    }
}

// A full disk: the row cannot be written, and the log says why.
TEST_F(ProvisionLogFile, ARowThatCannotBeWrittenIsNoSuccess) {
    // Mounting a 16 KiB tmpfs over the test's directory needs privileges, so without them the test
    // is skipped; TearDown lifts the mount.
    if (::mount("tq7-full", m_dir.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    // The log is opened, and its header written, before the file system fills, so opening
    // succeeds.
    ProvisionLog log(Path());
    ASSERT_TRUE(log.IsOpen()) << log.Error();
    {
        std::ofstream filler(m_dir / "filler", std::ios::binary);
        // Writing 64 KiB into 16 KiB fills the file system; the stream's own failure is not
        // checked, as only the fullness matters.
        filler << std::string(64 * 1024, 'x');
    }
    bool written = true;
    // Stops at the first row Append reports unwritten; a hundred rows bounds the loop.
    for (int row = 0; row < 100 && written; ++row)
        written = log.Append({"2024-05-18T11:30:00Z", "S" + std::to_string(row), "ttyUSB0", "10.0.0.2", "started"});
    EXPECT_FALSE(written);
    // The error carries the system's text for the write failure.
    EXPECT_NE(log.Error().find("could not be written: No space left on device"), std::string::npos) << log.Error();
}

}  // namespace
}  // namespace tq7ctl
