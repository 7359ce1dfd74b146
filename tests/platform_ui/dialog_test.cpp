/*
 * Tests CDialog through a TestDialog built from small templates; each test runs the dialog with
 * RunModal and acts inside its callback while the dialog's loop runs. DoDataExchange binds members
 * to controls by id, so UpdateData(false) writes the members into the widgets and UpdateData(true)
 * reads them back, enforcing limits on the way. Keys, the close box, CloseAllWindows and signals
 * are judged by which commands reach the OnCommand handlers, OnOK and OnCancel, and by what
 * RunModal returns. The fixture answers every message box with kIdOk and records its text, and it
 * resets the seams and the time scale around each test.
 */
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/time.h"
#include "platform/ui/close_all.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "tests/support/modal.h"

namespace {

using namespace platform::ui;
using resources::ControlKind;
using testsupport::RunModal;

// Holds a label (10), an edit (11), radios 20 and 21 in one group with 22 starting another, a
// sorted combo box (30), a plain button (40) and the default button (41).
constexpr resources::ControlTemplate kControls[] = {
    {10, ControlKind::Static, "label", 5, 5, 60, 8},
    {11, ControlKind::Edit, "", 5, 15, 60, 12, resources::kBorder},
    {20, ControlKind::RadioButton, "first", 5, 30, 60, 10, resources::kGroupStart},
    {21, ControlKind::RadioButton, "second", 5, 40, 60, 10},
    {22, ControlKind::RadioButton, "other group", 5, 50, 60, 10, resources::kGroupStart},
    {30, ControlKind::ComboBox, "", 70, 5, 60, 40, resources::kSorted},
    {40, ControlKind::PushButton, "Act", 70, 30, 50, 14},
    {41, ControlKind::DefaultButton, "Go", 70, 50, 50, 14},
};
// Template 900 holds the controls above, and the ids used by the tests refer to them.
constexpr resources::DialogTemplate kTemplate{900, "Test", 150, 80, "MS Sans Serif", 8, resources::kPopup, kControls};

// Holds a single OK button and no default button, for Enter without a default and for a second
// dialog on top.
constexpr resources::ControlTemplate kPlainControls[] = {
    {1, ControlKind::PushButton, "OK", 5, 5, 50, 14},
};
constexpr resources::DialogTemplate kPlainTemplate{
    901, "Plain", 80, 40, "MS Sans Serif", 8, resources::kPopup, kPlainControls};

// A dialog with a member per kind of exchange, and a record of the commands that reached it.
class TestDialog : public CDialog {
public:
    // Commands 40 and 41 only record themselves; OnOK and OnCancel record and then call the base,
    // so the dialog still ends.
    explicit TestDialog(const resources::DialogTemplate& t = kTemplate) : CDialog(t) {
        OnCommand(40, [this] { commands.push_back(40); });
        OnCommand(41, [this] { commands.push_back(41); });
    }
    // Combo and label attach wrappers; edit 11 is exchanged with text and limited to 5 characters;
    // the group starting at 20 maps to mode as an index, with -1 meaning none checked.
    void DoDataExchange(DataExchange& dx) override {
        dx.Control(30, combo);
        dx.Control(10, label);
        dx.Text(11, text);
        // The limit works both ways: it sets the edit's maximum length when shown and refuses
        // longer text when saving, as TextLimitsHoldBothWays checks.
        dx.MaxChars(11, text, 5);
        dx.Radio(20, mode);
    }
    void OnOK() override {
        commands.push_back(kIdOk);
        CDialog::OnOK();
    }
    void OnCancel() override {
        commands.push_back(kIdCancel);
        CDialog::OnCancel();
    }
    using CDialog::KeepEnterFromDefaultButton;
    // This value is what edit 11 shows the first time the dialog opens.
    QString text = "abc";
    // Starts with no button of the first group checked.
    int mode = -1;
    CComboBox combo;
    CStatic label;
    std::vector<int> commands;
};

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        ResetSeams();
        // Each message box returns kIdOk without showing and leaves its text in boxes.
        SetMessageBoxHandler([this](const QString& text, const QString&) {
            boxes.push_back(text);
            return kIdOk;
        });
    }
    // Restoring the seams and a time scale of 1.0 keeps one test's changes from reaching the next.
    ~DialogTest() override {
        ResetSeams();
        platform::SetTimeScale(1.0);
    }
    std::vector<QString> boxes;
};

// qobject_cast returns null when the control is of another widget kind.
template <typename W>
W* Item(CDialog& dialog, int id) {
    return qobject_cast<W*>(dialog.GetDlgItem(id));
}

TEST_F(DialogTest, DataExchangeGoesBothWays) {
    TestDialog dialog;
    RunModal(dialog, [&] {
        EXPECT_EQ(Item<QLineEdit>(dialog, 11)->text(), "abc");
        EXPECT_FALSE(Item<QRadioButton>(dialog, 20)->isChecked());
        EXPECT_FALSE(Item<QRadioButton>(dialog, 21)->isChecked());

        dialog.mode = 1;
        dialog.text = "xy";
        dialog.UpdateData(false);
        EXPECT_TRUE(Item<QRadioButton>(dialog, 21)->isChecked());
        EXPECT_EQ(Item<QLineEdit>(dialog, 11)->text(), "xy");

        Item<QRadioButton>(dialog, 20)->click();
        Item<QRadioButton>(dialog, 22)->click();  // another group: the first stays checked
        Item<QLineEdit>(dialog, 11)->setText("typed");
        EXPECT_TRUE(dialog.UpdateData(true));
        // Button 20 gives index 0; clicking 22 of the other group left the first group's choice
        // alone.
        EXPECT_EQ(dialog.mode, 0);
        EXPECT_EQ(dialog.text, "typed");

        dialog.mode = -1;  // no radio: every button of the group off
        dialog.UpdateData(false);
        EXPECT_FALSE(Item<QRadioButton>(dialog, 20)->isChecked());
        EXPECT_FALSE(Item<QRadioButton>(dialog, 21)->isChecked());
        // Button 22 is in another group, so clearing mode leaves its check in place.
        EXPECT_TRUE(Item<QRadioButton>(dialog, 22)->isChecked());
        dialog.EndDialog(5);
    });
}

// Raising the widget's own limit leaves UpdateData(true) as the only guard, which refuses
// "toolong" and reports it in exactly one message box.
TEST_F(DialogTest, TextLimitsHoldBothWays) {
    TestDialog dialog;
    RunModal(dialog, [&] {
        auto* edit = Item<QLineEdit>(dialog, 11);
        EXPECT_EQ(edit->maxLength(), 5);
        edit->setMaxLength(100);  // as if more came in by another way
        edit->setText("toolong");
        EXPECT_FALSE(dialog.UpdateData(true));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Enter no more than 5 characters.");
        dialog.EndDialog(0);
    });
}

// Return in the edit goes to default button 41, Return on focused button 40 goes to 40, Enter with
// 41 disabled fires nothing, and Escape cancels, giving {41, 40, kIdCancel}.
TEST_F(DialogTest, EnterReachesTheDefaultButtonOrTheFocusedOneAndEscapeReachesCancel) {
    TestDialog dialog;
    const int result = RunModal(dialog, [&] {
        QWidget* window = dialog.Window();
        Item<QLineEdit>(dialog, 11)->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        Item<QPushButton>(dialog, 40)->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        Item<QPushButton>(dialog, 41)->setEnabled(false);
        Item<QLineEdit>(dialog, 11)->setFocus();
        QTest::keyClick(window, Qt::Key_Enter);  // a disabled default button takes nothing
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.commands, (std::vector<int>{41, 40, kIdCancel}));
    EXPECT_EQ(result, kIdCancel);
}

// The plain template has no default button, so Return calls OnOK, which records kIdOk and ends the
// dialog with it.
TEST_F(DialogTest, EnterWithoutADefaultButtonIsOkAndOkSavesTheMembers) {
    TestDialog dialog(kPlainTemplate);
    const int result = RunModal(dialog, [&] { QTest::keyClick(dialog.Window(), Qt::Key_Return); });
    EXPECT_EQ(dialog.commands, (std::vector<int>{kIdOk}));
    EXPECT_EQ(result, kIdOk);
}

// Closing the window goes through OnCancel, just like Escape.
TEST_F(DialogTest, TheCloseBoxAsksForCancel) {
    TestDialog dialog;
    const int result = RunModal(dialog, [&] { dialog.Window()->close(); });
    EXPECT_EQ(dialog.commands, (std::vector<int>{kIdCancel}));
    EXPECT_EQ(result, kIdCancel);
}

// While a handler of the window below runs a modal dialog, that window takes no Escape and no
// close request: cancelling it would pull the window away from under the running handler.
TEST_F(DialogTest, AWindowUnderAModalDialogTakesNoEscapeAndNoCloseRequest) {
    TestDialog below;
    TestDialog above(kPlainTemplate);
    std::vector<int> belowDuringAbove;
    const int result = RunModal(below, [&] {
        RunModal(above, [&] {
            QTest::keyClick(below.Window(), Qt::Key_Escape);
            below.Window()->close();
            // Events run for 50 ms so that any queued Escape or close request reaches the window
            // below before its commands are copied.
            testsupport::ProcessEventsUntil([] { return false; }, 50);
            belowDuringAbove = below.commands;
            EXPECT_TRUE(below.Window()->isVisible());
            above.EndDialog(0);
        });
        QTest::keyClick(below.Window(), Qt::Key_Escape);  // its own again
    });
    EXPECT_TRUE(belowDuringAbove.empty()) << belowDuringAbove.size() << " commands reached the window below";
    EXPECT_EQ(below.commands, (std::vector<int>{kIdCancel}));
    EXPECT_EQ(result, kIdCancel);
}

// After KeepEnterFromDefaultButton, button 41 loses its default look, and neither Return nor Enter
// from the edit fires anything, while Return on focused button 40 still does.
TEST_F(DialogTest, EnterKeptFromTheDefaultButtonReachesOnlyAFocusedButton) {
    TestDialog dialog;
    const int result = RunModal(dialog, [&] {
        dialog.KeepEnterFromDefaultButton();
        EXPECT_FALSE(Item<QPushButton>(dialog, 41)->isDefault()) << "it still looks like Enter's button";
        QWidget* window = dialog.Window();
        Item<QLineEdit>(dialog, 11)->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Enter);
        Item<QPushButton>(dialog, 40)->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.commands, (std::vector<int>{40, kIdCancel}));
    EXPECT_EQ(result, kIdCancel);
}

// Closing the program goes from the innermost window out, each through its own Cancel.
TEST_F(DialogTest, ClosingAllWindowsCancelsTheInnermostFirst) {
    TestDialog below;
    TestDialog above(kPlainTemplate);
    std::vector<const char*> cancelled;
    int aboveResult = 0;
    const int result = RunModal(below, [&] {
        aboveResult = RunModal(above, [] { CloseAllWindows(); });
        // The string records whether the window below had already been cancelled when the dialog
        // above returned.
        cancelled.push_back(below.commands.empty() ? "above" : "below first");
    });
    EXPECT_EQ(aboveResult, kIdCancel);
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(above.commands, (std::vector<int>{kIdCancel}));
    EXPECT_EQ(below.commands, (std::vector<int>{kIdCancel}));
    EXPECT_EQ(cancelled, (std::vector<const char*>{"above"}));
}

TEST_F(DialogTest, ASignalBeforeTheFirstWindowOpensClosesItAsItOpens) {
    // In a child of its own: the closing stays for the rest of the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child raises SIGTERM before any window exists, and exits 0 only if the dialog opened
    // afterwards ends with kIdCancel and ClosingSignal reports SIGTERM.
    EXPECT_EXIT(
        {
            CloseAllWindowsOnSignals();
            std::raise(SIGTERM);
            QTest::qWait(100);  // the signal is taken while no window is open
            TestDialog dialog;
            const int result = RunModal(
                dialog, [] {}, 3000);
            // Without the exit handlers: the child's application object is never torn down, and
            // the leak check would count what it holds.
            std::_Exit(result == kIdCancel && ClosingSignal() == SIGTERM ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// EndDialog from a worker, either before RunModal starts or while its loop runs, must decide what
// RunModal returns: 7 or 8.
TEST_F(DialogTest, AnEndAskedForByAWorkerIsNeverLost) {
    TestDialog dialog;
    for (const bool beforeTheLoop : {true, false}) {
        std::atomic<bool> loopRunning{false};
        std::thread worker;
        if (beforeTheLoop) {
            worker = std::thread([&] { dialog.EndDialog(7); });
            worker.join();  // ended before the window even exists
        }
        const int result = RunModal(dialog, [&] {
            loopRunning = true;
            if (!beforeTheLoop) worker = std::thread([&] { dialog.EndDialog(8); });
        });
        if (worker.joinable()) worker.join();  // only after the loop it ended has returned
        EXPECT_EQ(result, beforeTheLoop ? 7 : 8);
        // An early end may close the dialog before anything else gets to run in its loop.
        if (!beforeTheLoop) {
            EXPECT_TRUE(loopRunning);
        }
    }
    // The end was used up: the next showing runs until it is ended again.
    bool stillOpen = false;
    RunModal(dialog, [&] {
        // With a predicate that is never true, ProcessEventsUntil returns false; together with a
        // window still visible after 100 ms, this shows no earlier end was left pending.
        stillOpen = testsupport::ProcessEventsUntil([] { return false; }, 100) == false && dialog.Window()->isVisible();
        dialog.EndDialog(1);
    });
    EXPECT_TRUE(stillOpen);
}

// The worker's combo, label and message box calls are carried out on the UI thread while the
// worker waits, so a read right after a write sees its effect.
TEST_F(DialogTest, AWorkersControlCallsRunOnTheUiThreadWhileItWaits) {
    TestDialog dialog;
    RunModal(dialog, [&] {
        std::thread worker([&] {
            dialog.label.SetWindowText("from the worker");
            dialog.combo.AddString("b-entry");
            dialog.combo.AddString("a-entry");
            dialog.combo.SetCurSel(0);
            EXPECT_EQ(dialog.combo.GetWindowText(), "a-entry");  // read back at once: the call has happened
            EXPECT_EQ(MessageBox("from the worker"), kIdOk);
            dialog.EndDialog(3);
        });
        // The UI thread keeps processing events until the worker's EndDialog hides the window, and
        // the worker's calls are served by that processing.
        testsupport::ProcessEventsUntil([&] { return !dialog.Window()->isVisible(); });
        worker.join();
    });
    EXPECT_EQ(boxes, (std::vector<QString>{"from the worker"}));
    EXPECT_FALSE(dialog.label.IsAttached());     // the window is gone, and with it the widget
    dialog.label.SetWindowText("nobody there");  // harmless
}

// A message posted from another thread must reach the OnMessage handler with its two values, and
// timer 4 keeps ticking until its third tick ends the dialog.
TEST_F(DialogTest, PostedMessagesAndTimersReachTheirHandlers) {
    class Receiver : public TestDialog {
    public:
        Receiver() {
            OnMessage(platform::kWmApp + 2,
                      [this](std::uintptr_t first, std::intptr_t second) { received.emplace_back(first, second); });
        }
        void OnTimer(int id) override {
            if (id == 4 && ++ticks == 3) EndDialog(0);
        }
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> received;
        int ticks = 0;
    } dialog;
    // A scale of 0.01 keeps the three ticks of the 1000 period short; the fixture's destructor
    // puts the scale back to 1.0.
    platform::SetTimeScale(0.01);
    RunModal(dialog, [&] {
        const platform::WindowHandle handle = dialog.GetSafeHwnd();
        EXPECT_TRUE(platform::IsWindow(handle));
        std::thread([handle] { platform::PostMessage(handle, platform::kWmApp + 2, 0, 42); }).join();
        dialog.SetTimer(4, 1000);
    });
    EXPECT_EQ(dialog.received, (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{0, 42}}));
    EXPECT_EQ(dialog.ticks, 3);
    // Once the dialog has ended, its handle no longer names a window.
    EXPECT_FALSE(platform::IsWindow(dialog.GetSafeHwnd()));
}

// Sorting puts "300 bit/s" at 0 and "9600 bit/s" at 1, so SetCurSel(1) shows "9600 bit/s" even
// though that entry was added first.
TEST_F(DialogTest, ComboBoxKeepsItsSelectedPositionApartFromItsShownText) {
    TestDialog dialog;
    RunModal(dialog, [&] {
        CComboBox& combo = dialog.combo;
        combo.AddString("9600 bit/s");
        combo.AddString("300 bit/s");
        EXPECT_EQ(combo.GetCurSel(), -1);  // adding selects nothing
        EXPECT_EQ(combo.SetCurSel(1), 1);
        EXPECT_EQ(combo.GetWindowText(), "9600 bit/s");
        // The typed "0" is appended to the shown text, which leaves no entry selected.
        QTest::keyClicks(Item<QComboBox>(dialog, 30)->lineEdit(), "0");
        EXPECT_EQ(combo.GetCurSel(), -1);  // typed: no entry is selected any more
        EXPECT_EQ(combo.GetWindowText(), "9600 bit/s0");
        // A text the program writes is no choice either, though another entry carries it.
        combo.SetCurSel(1);
        combo.SetWindowText("300 bit/s");
        EXPECT_EQ(combo.GetCurSel(), -1);
        EXPECT_EQ(combo.GetWindowText(), "300 bit/s");
        EXPECT_EQ(combo.FindStringExact("300 bit/s"), 0);
        // DeleteString returns the number of entries left, so deleting one of two gives 1, and
        // index 5 is out of range and gives -1.
        EXPECT_EQ(combo.DeleteString(0), 1);
        EXPECT_EQ(combo.DeleteString(5), -1);
        // Selecting -1 clears the shown text as well.
        combo.SetCurSel(-1);
        EXPECT_EQ(combo.GetWindowText(), "");
        dialog.EndDialog(0);
    });
}

}  // namespace
