/*
 * Drives the shared progress panel g_dlgProgress through its modal showings. At every DoModal the
 * bar runs from 0 to 100 on a timer whose period SetInterval sets, and g_nProgressTicks counts the
 * timer's ticks. Escape, Alt+F4 and close requests leave the panel up; Finish, which worker
 * threads call, ends a showing with 1. ExpectFinish arms a showing so that a Finish arriving
 * before its window exists is kept, while a late Finish for a showing already over must not end
 * the next one. As the panel is one global, TearDown puts back interval 10 and the UI seams after
 * every test.
 */
#include "dialogs/progress.h"

#include <QDialog>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <thread>

#include "platform/ui/seams.h"
#include "tests/support/modal.h"

namespace dialogs {
namespace {

using testsupport::ProcessEventsUntil;
using testsupport::RunModal;

// Control id of the bar inside the panel.
constexpr int kBar = 1084;

class ProgressPanel : public ::testing::Test {
protected:
    void TearDown() override {
        g_dlgProgress.SetInterval(10);
        platform::ui::ResetSeams();
    }
    QProgressBar* Bar() {
        auto* bar = qobject_cast<QProgressBar*>(g_dlgProgress.GetDlgItem(kBar));
        EXPECT_NE(bar, nullptr) << "the panel has no bar";
        return bar;
    }
};

TEST_F(ProgressPanel, EveryShowingStartsTheBarAgainAndAWorkerEndsIt) {
    g_dlgProgress.SetInterval(5);
    // Two showings check that the bar starts again at each DoModal, not only at the first.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        std::thread worker;
        const int result = RunModal(g_dlgProgress, [&] {
            EXPECT_LE(Bar()->value(), 1) << "the bar starts near empty";
            EXPECT_EQ(Bar()->minimum(), 0);
            EXPECT_EQ(Bar()->maximum(), 100);
            // After 20 ticks at interval 5, the bar must have reached at least 10.
            EXPECT_TRUE(ProcessEventsUntil([&] { return g_nProgressTicks >= 20; }));
            EXPECT_GE(Bar()->value(), 10);
            // Finish comes from another thread, as from a real worker; the thread is joined only
            // after RunModal returns, and 1 marks an end by Finish.
            worker = std::thread([] { g_dlgProgress.Finish(); });
        });
        worker.join();
        EXPECT_EQ(result, 1);
    }
}

TEST_F(ProgressPanel, ALongWaitLeavesTheBarFullAndThePanelUp) {
    g_dlgProgress.SetInterval(1);
    RunModal(g_dlgProgress, [&] {
        // More than 150 ticks at interval 1 leave the bar stopped at 100 and the panel still up.
        EXPECT_TRUE(ProcessEventsUntil([&] { return g_nProgressTicks > 150; }));
        EXPECT_EQ(Bar()->value(), 100);
        EXPECT_TRUE(g_dlgProgress.Window()->isVisible());
        g_dlgProgress.Finish();
    });
}

TEST_F(ProgressPanel, EscapeAndCloseRequestsLeaveItUpUntilTheWorkerFinishes) {
    std::thread worker;
    bool stayedUp = false;
    const int result = RunModal(g_dlgProgress, [&] {
        QDialog* panel = g_dlgProgress.Window();
        QTest::keyClick(panel, Qt::Key_Escape);
        QTest::keyClick(panel, Qt::Key_F4, Qt::AltModifier);
        panel->close();
        // Staying visible through 100 ms of event processing after all three requests counts as
        // staying up.
        stayedUp = !ProcessEventsUntil([panel] { return !panel->isVisible(); }, 100);
        worker = std::thread([] { g_dlgProgress.Finish(); });
    });
    worker.join();
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(result, 1) << "ended by anything but Finish";
}

TEST_F(ProgressPanel, AnEndFromAWorkerThatFailedAtOnceIsNotLost) {
    // Armed before the worker runs, so the Finish that comes before DoModal is kept for this
    // showing.
    g_dlgProgress.ExpectFinish();
    // The worker may be done before the panel's window exists.
    std::thread([] { g_dlgProgress.Finish(); }).join();
    QTimer fallback;  // ends a panel that would otherwise stay up for good
    fallback.setSingleShot(true);
    // Ending with -1 turns a lost Finish into a failed expectation instead of a hung test.
    QObject::connect(&fallback, &QTimer::timeout, [] { g_dlgProgress.EndDialog(-1); });
    fallback.start(2000);
    EXPECT_EQ(g_dlgProgress.DoModal(), 1) << "the end asked for early was lost";
}

// A second Finish from a worker whose showing is over must not cut the next worker's showing
// short.
TEST_F(ProgressPanel, AnEndMeantForAShowingThatIsOverEndsNoLaterOne) {
    g_dlgProgress.ExpectFinish();
    std::thread first([] { g_dlgProgress.Finish(); });
    EXPECT_EQ(g_dlgProgress.DoModal(), 1);
    first.join();
    // This second Finish belongs to the showing just over; the ExpectFinish after it must not let
    // it end the next showing.
    std::thread([] { g_dlgProgress.Finish(); }).join();  // late, for the showing just over

    g_dlgProgress.ExpectFinish();
    bool upForTheNextWorker = false;
    std::thread next;
    RunModal(g_dlgProgress, [&] {
        upForTheNextWorker = !ProcessEventsUntil([] { return !g_dlgProgress.Window()->isVisible(); }, 100);
        next = std::thread([] { g_dlgProgress.Finish(); });
    });
    if (next.joinable()) next.join();
    EXPECT_TRUE(upForTheNextWorker) << "the late end closed the next showing";
}

}  // namespace
}  // namespace dialogs
