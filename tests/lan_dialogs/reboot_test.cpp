#include "lan_dialogs/reboot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <thread>

#include "tests/lan_dialogs/lan_dialog_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"

namespace landialogs {
namespace {

using namespace std::chrono_literals;
using testsupport::RunModal;

constexpr int kStatus = 1032;
constexpr int kPassword = 1034;
constexpr int kName = 1035;
constexpr int kMac = 1036;
constexpr int kRebootButton = 1043;

class RebootDialog : public LanDialogTest {
protected:
    // Opens the dialog on the converter's record, types the password, presses Reboot and closes
    // the dialog; returns the status line as it was then.
    QString Reboot(const char* password, bool pressEnter = false) {
        AddpDevice record = RecordOf(Converter());
        CReboot dialog;
        dialog.m_pDevice = &record;
        QString status;
        RunModal(dialog, [&] {
            EXPECT_EQ(Item<QLabel>(dialog, kStatus)->text(), "") << "the template's placeholder is gone";
            QLineEdit* box = Item<QLineEdit>(dialog, kPassword);
            box->setText(QString::fromUtf8(password));
            if (pressEnter) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                Item<QPushButton>(dialog, kRebootButton)->click();
            }
            // The wait for the converter runs beside the window: Reboot comes back when it ends.
            EXPECT_TRUE(testsupport::ProcessEventsUntil(
                [&] { return Item<QPushButton>(dialog, kRebootButton)->isEnabled(); }, 120000));
            EXPECT_TRUE(dialog.Window()->isVisible()) << "the dialog stays open whatever the outcome";
            status = Item<QLabel>(dialog, kStatus)->text();
            testsupport::ExpectTextsFit(*dialog.Window());
            dialog.EndDialog(platform::ui::kIdOk);
        });
        return status;
    }

    std::size_t Polls() const {
        const auto requests = Requests();
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(), [](const sim::Request& r) { return r.type == 1; }));
    }
};

TEST_F(RebootDialog, OpensWithTheModelNameTheMacAndAnEmptyStatusLine) {
    AddpDevice record = RecordOf(Converter());
    CReboot dialog;
    dialog.m_pDevice = &record;
    RunModal(dialog, [&] {
        EXPECT_EQ(Item<QLabel>(dialog, kName)->text(), "TQ7 Converter");
        EXPECT_EQ(Item<QLabel>(dialog, kMac)->text(), "0a:1b:2c:3d:4e:5f");
        EXPECT_EQ(Item<QLabel>(dialog, kStatus)->text(), "");
        testsupport::ExpectTextsFit(*dialog.Window());
        dialog.EndDialog(platform::ui::kIdOk);
    });
    EXPECT_STREQ(record.modelName, "TQ7 Converter");
}

TEST_F(RebootDialog, AConverterStillAnsweringAfterTheRebootIsReadyAtTheFirstPoll) {
    StartConverter(Converter(), {}, 0s);
    EXPECT_EQ(Reboot("dbps", /*pressEnter=*/true), "Status: Ready") << "Enter reaches the default button, Reboot";
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].type, 5);
    EXPECT_EQ(requests[0].password, "dbps");
    EXPECT_EQ(requests[1].type, 1);
    EXPECT_EQ(requests[1].target, Converter().mac);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

TEST_F(RebootDialog, PollsUntilTheConverterIsBackOrFortyRetriesHaveFailed) {
    StartConverter(Converter(), {}, 1h);
    // The converter comes back once it has ignored the first poll and thirty-nine retries, so
    // only the last retry finds it.
    std::thread comeBack([this] {
        if (simulator->WaitForReceived(1 + 40, 60s)) simulator->EndRebootSilence(0);
    });
    EXPECT_EQ(Reboot("dbps"), "Status: Ready");
    comeBack.join();
    EXPECT_EQ(Polls(), 41u);

    StartConverter(Converter(), {}, 1h);
    EXPECT_EQ(Reboot("dbps"), "Status: Timed out");
    EXPECT_EQ(Polls(), 41u) << "one poll at once and forty retries";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// A converter that does not come back: the window stays alive, says how long it has waited (the
// counter in sight), and Escape or Close ends the wait at once without asking the converter
// anything more.
TEST_F(RebootDialog, TheWaitShowsHowLongAndEndsWhenTheUserLeaves) {
    struct Case {
        const char* how;
        std::function<void(CReboot&)> leave;
    } const cases[] = {
        {"Escape", [](CReboot& dialog) { QTest::keyClick(dialog.Window(), Qt::Key_Escape); }},
        {"Close", [](CReboot& dialog) { dialog.Window()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        platform::SetTimeScale(0.2);  // a one-second tick in 200 ms, a whole wait in about a minute
        StartConverter(Converter(), {}, 1h);
        AddpDevice record = RecordOf(Converter());
        CReboot dialog;
        dialog.m_pDevice = &record;
        const int result = RunModal(dialog, [&] {
            Item<QLineEdit>(dialog, kPassword)->setText("dbps");
            Item<QPushButton>(dialog, kRebootButton)->click();
            QLabel* status = Item<QLabel>(dialog, kStatus);
            EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return status->text().contains("(2 s)"); }))
                << status->text().toStdString();
            testsupport::ExpectTextsFit(*dialog.Window());
            EXPECT_FALSE(Item<QPushButton>(dialog, kRebootButton)->isEnabled()) << "a second reboot during the wait";
            c.leave(dialog);
        });
        EXPECT_EQ(result, platform::ui::kIdCancel) << "the wait held the window";
        // A poll sent just before the user left has reached the converter on loopback by now.
        std::this_thread::sleep_for(300ms);
        const std::size_t pollsWhenLeft = Polls();
        EXPECT_GE(pollsWhenLeft, 1u);
        // Longer than a pause and a request deadline: a poll not stopped would have gone out.
        std::this_thread::sleep_for(2 * (100ms + 1500ms));
        EXPECT_EQ(Polls(), pollsWhenLeft) << "the converter was asked again after the user left";
    }
}

TEST_F(RebootDialog, AFailedRequestIsShownLeavesTheStatusLineAndStartsNoPolling) {
    struct Case {
        const char* what;
        sim::ModuleDescription module;
        sim::Faults faults;
        QString box;
    };
    sim::ModuleDescription refusingWithText = Converter();
    refusingWithText.outcomeMode = sim::OutcomeMode::Forced;
    refusingWithText.forcedOutcome = {.resultFlag = 1, .errorCode = 0, .message = "Busy"};
    sim::ModuleDescription refusingSilently = refusingWithText;
    refusingSilently.forcedOutcome.message = "";
    const Case cases[] = {
        {"wrong password",
         Converter(),
         {},
         "An Error occured while rebooting the converter.\nError Number: 1\nError Message: Invalid password\n"},
        {"no answer", Converter(), {.silent = true}, "The converter did not answer."},
        {"refused without an error code", refusingWithText, {}, "The converter refused the request.\nBusy"},
        {"refused without code or text", refusingSilently, {}, "The converter refused the request."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        StartConverter(c.module, c.faults);
        EXPECT_EQ(Reboot("nope"), "");
        EXPECT_EQ(boxes, QStringList{c.box});
        EXPECT_EQ(simulator->Received().size(), 1u) << "the reboot request only";
    }
}

}  // namespace
}  // namespace landialogs
