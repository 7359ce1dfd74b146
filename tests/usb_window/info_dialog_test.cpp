/*
 * Tests for the info dialog, which sends a console command over an open link for each of its
 * buttons and lists the reply. The fixture starts a simulated console that is already logged in,
 * opens the link and hands its driver and handle to the dialog. It then runs the dialog modally,
 * pressing buttons in turn and reading the list widget after each. Failures are injected through
 * the console's faults and through the scripted driver's failing writes and reads. They are
 * checked through HasFailed, which stays set across showings until a command succeeds.
 */
#include "usb_window/info_dialog.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include "tests/usb_window/console_fixture.h"

namespace {

using sim::console::ConsoleFaults;
using Lines = std::vector<std::string>;

// This button id closes the dialog, and every showing is expected to end with this value.
constexpr int kClose = 2;

struct InfoCommand {
    int button;
    std::string text;
};

// Each button id is paired with the command text it is expected to send.
const InfoCommand kCommands[] = {
    {1043, "display device"}, {1070, "show ethernet"},    {1071, "show network"},
    {1072, "display uptime"}, {1075, "show permissions"},
};

class InfoTest : public ConsoleTest {
protected:
    void Open(const ConsoleFaults& faults = {}) {
        StartConsole({.startLoggedIn = true}, faults);
        OpenLoggedInLink();
        m_info.SetDevice(m_link.driver, m_link.handle);
    }

    // Shows the dialog and presses the buttons in turn, then Close; returns how it ended and what
    // the list showed after each button.
    int Show(const std::vector<int>& buttons, std::vector<QStringList>* listed = nullptr) {
        return testsupport::RunModal(m_info, [&] {
            for (const int button : buttons) {
                m_info.ExecuteCommand(button);
                if (listed != nullptr) listed->push_back(Listed());
            }
            // Close is pressed last so that the modal run can end.
            m_info.ExecuteCommand(kClose);
        });
    }

    // Presses one button and nothing else: the dialog has to end by itself.
    int ShowUntilItEnds(int button) {
        // Used where a failure is expected to close the dialog, so no Close is pressed.
        return testsupport::RunModal(m_info, [&] { m_info.ExecuteCommand(button); });
    }

    QStringList Listed() const {
        QStringList lines;
        const auto* list = qobject_cast<QListWidget*>(m_info.GetDlgItem(1077));
        for (int i = 0; list != nullptr && i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }

    CInfo m_info;
};

TEST_F(InfoTest, EachButtonSendsItsCommandOneByteAWriteAndListsTheReply) {
    Open();
    for (const InfoCommand& command : kCommands) {
        SCOPED_TRACE(command.text);
        m_scripted.ClearWrites();
        std::vector<QStringList> listed;
        EXPECT_EQ(Show({command.button}, &listed), kClose);
        EXPECT_EQ(m_info.HasFailed(), 0);

        Lines bytes;
        // The command and its newline are expected one byte per write; "show network\n", for
        // example, takes 13 writes.
        for (const char byte : command.text + "\n") bytes.emplace_back(1, byte);
        EXPECT_EQ(m_scripted.Writes(), bytes);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_GT(listed[0].size(), 1);
        // Every listed line starts with a space, and the prompt is never listed.
        for (const QString& line : listed[0]) EXPECT_TRUE(line.startsWith(' ')) << line.toStdString();
        EXPECT_FALSE(listed[0].last().contains("#>"));
    }
}

TEST_F(InfoTest, HandMadeRepliesAreListedByTheRule) {
    // These replies map to the expected lists below. An echo, one line and a prompt list " " and "
    // Line one". An echo, "abcdef" and a prompt list only " cdef". A bare echo lists nothing.
    Open({.replies = {{"display device", "display device\r\nLine one\r\n#>"},
                      {"show network", "show network\r\nabcdef\r\n#>"},
                      {"display uptime", "display uptime"}}});
    std::vector<QStringList> listed;
    EXPECT_EQ(Show({1043, 1071, 1072}, &listed), kClose);
    EXPECT_EQ(listed, (std::vector<QStringList>{{" ", " Line one"}, {" cdef"}, {}}));
    EXPECT_EQ(m_info.HasFailed(), 0);  // a reply too short to list is no failure
}

struct FailureCase {
    std::string name;
    ConsoleFaults faults;
    bool lastWriteFails = false;
    bool readFails = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Two faults come from the console's replies and two from the driver.
const FailureCase kFailures[] = {
    {.name = "ErrorInTheReply", .faults = {.failingCommands = {"show ethernet"}}},
    {.name = "ErrorInTheEcho", .faults = {.replies = {{"show ethernet", "show ethernet Error\r\n#>"}}}},
    {.name = "AFailedLastWrite", .lastWriteFails = true},
    {.name = "AFailedRead", .readFails = true},
};

class InfoFailureTest : public InfoTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InfoFailureTest, ClosesTheDialogAndTheFlagOutlivesTheShowing) {
    const FailureCase& c = GetParam();
    Open(c.faults);
    // Only the final newline write fails, the one that ends the command.
    if (c.lastWriteFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });
    if (c.readFails) m_scripted.FailReadsFrom(0);
    // Only the show ethernet button is pressed, and the failure must close the dialog by itself.
    EXPECT_EQ(ShowUntilItEnds(1070), kClose);
    EXPECT_EQ(m_info.HasFailed(), 1);
    EXPECT_TRUE(Messages().isEmpty());

    // Shown again and closed without a command: still failed.
    EXPECT_EQ(Show({}), kClose);
    EXPECT_EQ(m_info.HasFailed(), 1);
}

// Each case is named after its name field in test output.
INSTANTIATE_TEST_SUITE_P(Info, InfoFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return row.param.name; });

TEST_F(InfoTest, OnlyTheLastWriteOfACommandDecides) {
    // With every "d" write failing, the console receives "isplay evice", so its reply is scripted
    // under that command.
    Open({.replies = {{"isplay evice", "isplay evice\r\nLine one\r\n#>"}}});
    m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "d"; });
    std::vector<QStringList> listed;
    EXPECT_EQ(Show({1043}, &listed), kClose);
    // The final newline write succeeded, so the dropped bytes do not set the flag.
    EXPECT_EQ(m_info.HasFailed(), 0);
    EXPECT_EQ(listed, (std::vector<QStringList>{{" ne one"}}));
    // Every byte after a failed one was still written.
    EXPECT_EQ(LinesReceived(), Lines{"isplay evice\n"});
}

TEST_F(InfoTest, ASuccessfulCommandClearsTheFlag) {
    Open({.failingCommands = {"show ethernet"}});
    ShowUntilItEnds(1070);
    ASSERT_EQ(m_info.HasFailed(), 1);
    // A successful display device command after the failure brings HasFailed back to 0.
    EXPECT_EQ(Show({1043}), kClose);
    EXPECT_EQ(m_info.HasFailed(), 0);
}

}  // namespace
