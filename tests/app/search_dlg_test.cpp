// The search of other networks: what the technician types is checked whole before anything is
// asked, and what was searched is there again at the next start.

#include "app/search_dlg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/finder_dlg.h"
#include "app/search_targets.h"
#include "platform/ui/seams.h"
#include "sim/lan_simulator.h"
#include "tests/support/modal.h"

namespace {

using testsupport::RunModal;

constexpr int kTargets = 1050;

std::uint32_t Ip(const char* text) { return *sim::ParseIpv4(text); }

class SearchDialog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::SetMessageBoxHandler([this](const QString& text, const QString&) {
            boxes << text;
            return platform::ui::kIdOk;
        });
    }
    void TearDown() override {
        platform::ui::ResetSeams();
        RememberTargets({});
    }

    QLineEdit* Targets(const platform::ui::CDialog& dialog) {
        return qobject_cast<QLineEdit*>(dialog.GetDlgItem(kTargets));
    }
    // Types the line into the dialog and presses Enter; the dialog's result.
    int Search(CSearchDlg& dialog, const QString& typed) {
        return RunModal(dialog, [&] {
            QLineEdit* box = Targets(dialog);
            box->setText(typed);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            // A refused line, told in a message, leaves the dialog open with the box to mend it in.
            if (!boxes.isEmpty()) {
                EXPECT_TRUE(dialog.Window()->isVisible());
                EXPECT_EQ(box->text(), typed);
                EXPECT_EQ(dialog.Window()->focusWidget(), box);
                dialog.EndDialog(platform::ui::kIdCancel);
            }
        });
    }

    QStringList boxes;
};

TEST_F(SearchDialog, TakesTheTargetsWholeOrNamesTheBadOne) {
    const QTemporaryDir folder;
    const QString list = folder.filePath("plant.txt");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# hall 2\n10.4.0.9\n\n10.4.0.300\n");
    }
    struct Case {
        QString typed;
        std::vector<std::uint32_t> addresses;  // when taken
        QString named;                         // in the message when refused
    };
    const Case cases[] = {
        {"10.2.0.7, 10.2.0.0/30  10.3.0.1-2",
         {Ip("10.2.0.7"), Ip("10.2.0.1"), Ip("10.2.0.2"), Ip("10.3.0.1"), Ip("10.3.0.2")},
         {}},
        {"  ", {}, {}},  // this network only
        {"127.0.0.1", {Ip("127.0.0.1")}, {}},
        {"10.2.0.7 224.0.5.128", {}, "224.0.5.128"},
        {"10.0.0.0/8", {}, "10.0.0.0/8"},
        {"10.2.0.9-10.2.0.3", {}, "10.2.0.9-10.2.0.3"},
        {"@" + list, {}, list + " line 4"},
        {"@" + folder.filePath("none.txt"), {}, "none.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        CSearchDlg dialog;
        dialog.m_targets = {"10.9.0.1"};
        const int result = Search(dialog, c.typed);
        if (c.named.isEmpty()) {
            EXPECT_EQ(result, platform::ui::kIdOk);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
            EXPECT_EQ(dialog.m_addresses, c.addresses);
            EXPECT_EQ(JoinTargets(dialog.m_targets), c.typed.simplified().remove(','));
        } else {
            EXPECT_EQ(result, platform::ui::kIdCancel);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].contains(c.named)) << boxes[0].toStdString();
            EXPECT_EQ(dialog.m_targets, std::vector<std::string>{"10.9.0.1"}) << "what was searched before stays";
            EXPECT_TRUE(dialog.m_addresses.empty());
        }
    }
}

// Searched from the main window, the targets are kept for the next run and offered there again;
// Cancel keeps what was kept.
TEST_F(SearchDialog, TheWindowRemembersWhatWasSearched) {
    CFinderDlg window;
    RunModal(window, [&] {
        const auto search = [&](const QString& typed, bool confirm) {
            // The dialog opens inside the window's click; it is driven once it shows.
            QTimer::singleShot(50, [&, typed, confirm] {
                auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(box, nullptr) << "the targets' box has the focus when the dialog opens";
                EXPECT_EQ(box->text(), JoinTargets(RememberedTargets()));
                box->setText(typed);
                QTest::keyClick(box, confirm ? Qt::Key_Return : Qt::Key_Escape);
            });
            window.ExecuteCommand(1007);
        };
        search("10.2.0.0/24, @hall.txt", false);
        EXPECT_TRUE(RememberedTargets().empty());
        search("10.2.0.0/24,10.3.0.1-40", true);
        EXPECT_EQ(RememberedTargets(), (std::vector<std::string>{"10.2.0.0/24", "10.3.0.1-40"}));
        search("10.3.0.1-40", false);
        window.EndDialog(0);
    });
    EXPECT_EQ(RememberedTargets(), (std::vector<std::string>{"10.2.0.0/24", "10.3.0.1-40"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// A file that went bad since the last run is named at the start, and the window searches its own
// links meanwhile.
TEST_F(SearchDialog, ABadRememberedTargetIsNamedAtTheStart) {
    RememberTargets({"10.2.0.7", "@gone-since.txt"});
    CFinderDlg window;
    RunModal(window, [&] { window.EndDialog(0); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("gone-since.txt")) << boxes[0].toStdString();
    EXPECT_EQ(RememberedTargets(), (std::vector<std::string>{"10.2.0.7", "@gone-since.txt"}));
}

}  // namespace
