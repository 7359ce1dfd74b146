// The "set" and "show" exchanges over a logged-in simulated console: what each returns, what it
// tells and what it leaves in the link.

#include <gtest/gtest.h>

#include "tests/usb_console/link_fixture.h"

namespace {

using sim::console::ConsoleFaults;

const std::string kSetCommand = "set network ip=10.0.0.7";
const std::string kEcho = kSetCommand + "\r\n";

struct SetCase {
    std::string name;
    std::string reply;  // empty: the simulated console's own answer
    bool lineFeedFails = false;
    std::int32_t errorState;
    std::string refusal;  // as the converter put it, Latin-1
    Lines told;           // UTF-8
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const SetCase kSets[] = {
    {.name = "Accepted", .errorState = usbconsole::kNoError},
    {.name = "RefusedUpToTheEndOfTheLineAfterTheError",
     .reply = kEcho + "error: busy\r\nSettings not changed.\r\n\r\n#> ", .errorState = usbconsole::kSetRefused,
     .refusal = "error: busy\r\nSettings not changed.", .told = {"refused: error: busy\r\nSettings not changed."}},
    {.name = "TheRefusalIsReturnedAsSentAndToldAsUtf8", .reply = kEcho + "error: adresse r\xe9serv\xe9\x65\r\n",
     .errorState = usbconsole::kSetRefused, .refusal = "error: adresse r\xe9serv\xe9\x65\r\n",
     .told = {"refused: error: adresse r\xc3\xa9serv\xc3\xa9\x65\r\n"}},
    {.name = "ALostLinkIsReturnedButNotTold", .lineFeedFails = true, .errorState = usbconsole::kLinkFailed},
};
// clang-format on

class SetReplyTest : public LinkTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetReplyTest, ReturnsTheOutcomeAndTheConvertersWords) {
    const SetCase& c = GetParam();
    ConsoleFaults faults;
    if (!c.reply.empty()) faults.replies[kSetCommand] = c.reply;
    StartConsole({}, faults);
    LogIn(m_link);
    if (c.lineFeedFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });

    const usbconsole::SetReply reply = usbconsole::ConsoleSendSet(m_link, m_events, kSetCommand + "\n");

    EXPECT_EQ(reply.errorState, c.errorState);
    EXPECT_EQ(m_link.errorState, c.errorState);
    EXPECT_EQ(reply.refusal, c.refusal);
    EXPECT_EQ(m_events.Told(), c.told);
    EXPECT_TRUE(usbconsole::UsbIsOpen(m_link));  // whoever sent it ends the session
}

INSTANTIATE_TEST_SUITE_P(Console, SetReplyTest, ::testing::ValuesIn(kSets),
                         [](const auto& row) { return row.param.name; });

TEST_F(LinkTest, AShowReturnsTheReplyOrNothingOnALostLink) {
    sim::console::SimulatedConsole& console = StartConsole();
    LogIn(m_link);
    const std::optional<std::string> reply = usbconsole::ConsoleShow(m_link, "show network");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->starts_with("show network\r\n"));
    EXPECT_NE(reply->find("ipaddress : 192.168.1.50"), std::string::npos);
    EXPECT_EQ(m_link.errorState, usbconsole::kNoError);

    console.Unplug();
    EXPECT_EQ(usbconsole::ConsoleShow(m_link, "show network"), std::nullopt);
    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    EXPECT_TRUE(m_events.Told().empty());
}

}  // namespace
