// The list as a technician works with it, through the real window and engine: two network cards on
// different subnets, marks, rounds of asking again, sorting, copying, the row menu and Save list.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <memory>

#include "app/finder_dlg.h"
#include "platform/time.h"
#include "platform/ui/legible_palette.h"
#include "platform/ui/seams.h"
#include "sim/lan_simulator.h"
#include "tests/app/list_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/network_namespace.h"
#include "text/csv.h"

namespace {

using testsupport::ProcessEventsUntil;
using testsupport::RunModal;

using findertest::Converter;

using findertest::FinderListOnTwoLinks;
using findertest::ListFixture;
using findertest::WithModal;

// What Converter Info lists of the selected row.
QString ConverterInfoDetails(CFinderDlg& window) {
    QString details;
    WithModal(
        window.Window(), [&] { window.ExecuteCommand(1006); },
        [&](QWidget& dialog) {
            for (auto* label : dialog.findChildren<QLabel*>())
                if (label->text().startsWith("Name:")) details = label->text();
        });
    return details;
}

TEST_F(FinderListOnTwoLinks, MarksWhatCannotBeReachedAndWhatClashesAndFindsALateConverter) {
    onA = StartIn(*lanA, "10.77.1.2",
                  {Converter(1, "10.77.1.50", "fine"), Converter(2, "10.77.1.60", "twin-a"),
                   Converter(3, "10.77.1.60", "twin-b")});
    onB = StartIn(*lanB, "198.51.100.2", {Converter(4, "10.20.30.40", "elsewhere")});
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 4 && RowOf(4) != nullptr; }));
        // Clashes are judged once the burst of answers has settled.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !RowOf(3)->icon(0).isNull(); }));
        const QString onCardA = QString::fromStdString(cardA) + " 10.77.1.1/24";
        EXPECT_EQ(RowOf(1)->text(4), onCardA);
        EXPECT_EQ(RowOf(4)->text(4), QString::fromStdString(cardB) + " 198.51.100.1/24");
        EXPECT_EQ(RowOf(4)->text(0), "10.20.30.40");  // the four columns as they were

        // Marked: an icon and the reason; the fine row carries neither.
        EXPECT_TRUE(RowOf(1)->icon(0).isNull());
        EXPECT_EQ(ToolTip(RowOf(1)), "");
        EXPECT_FALSE(RowOf(4)->icon(0).isNull());
        EXPECT_TRUE(ToolTip(RowOf(4)).contains("10.20.30.40 is outside the subnet 198.51.100.0/24 of " +
                                               QString::fromStdString(cardB)))
            << ToolTip(RowOf(4)).toStdString();
        EXPECT_FALSE(RowOf(2)->icon(0).isNull());
        EXPECT_TRUE(ToolTip(RowOf(2)).contains("10.77.1.60 is also the address of 0a:1b:2c:3d:4e:03"));
        EXPECT_TRUE(ToolTip(RowOf(3), 2).contains("10.77.1.60 is also the address of 0a:1b:2c:3d:4e:02"));

        // A screen reader hears each row whole, its marks in words, and what the list holds.
        EXPECT_EQ(Spoken(RowOf(1), 3),
                  "IP address 10.77.1.50, MAC address 0a:1b:2c:3d:4e:01, name fine, TQ7 Converter, "
                  "heard on " +
                      onCardA + ".");
        EXPECT_TRUE(Spoken(RowOf(4)).contains(". Not reachable: 10.20.30.40 is outside the subnet 198.51.100.0/24"))
            << Spoken(RowOf(4)).toStdString();
        EXPECT_TRUE(Spoken(RowOf(3), 2).contains("10.77.1.60 is also the address of 0a:1b:2c:3d:4e:02"))
            << Spoken(RowOf(3), 2).toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(List())->text(QAccessible::Name), "List of Converters");
        EXPECT_EQ(SaidOfList(), "4 converters found");

        // Converter Info tells the same.
        Select(RowOf(2));
        const QString details = ConverterInfoDetails(window);
        EXPECT_TRUE(details.contains("Interface: " + onCardA + "\n")) << details.toStdString();
        EXPECT_TRUE(details.endsWith("Conflict: 10.77.1.60 is also the address of 0a:1b:2c:3d:4e:03.\n"))
            << details.toStdString();

        // Open Web Interface says why the page cannot load and offers Set IP Address instead.
        Select(RowOf(4));
        window.ExecuteCommand(1001);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].contains("outside the subnet 198.51.100.0/24")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("Set its IP address")) << boxes[0].toStdString();
        EXPECT_TRUE(urls.empty());
        answer = platform::ui::kIdYes;
        QString offered;
        WithModal(
            window.Window(), [&] { window.ExecuteCommand(1001); },
            [&](QWidget& dialog) { offered = dialog.windowTitle(); });
        EXPECT_EQ(offered, "Set IP Address");
        EXPECT_TRUE(urls.empty());

        // Switched on after the search began: the next round finds it; the user's row stays chosen.
        Select(RowOf(1));
        onA->AddModule(Converter(5, "10.77.1.55", "late"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(5) != nullptr; }));
        EXPECT_EQ(List()->topLevelItemCount(), 5);
        EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(1)});
        window.EndDialog(0);
    });
}

// A converter that stops answering is greyed as silent after three rounds; when it answers again
// with a new address, its row shows it at once, in place.
TEST_F(FinderListOnTwoLinks, AConverterFallsSilentAndComesBackWithANewAddress) {
    onA = StartIn(*lanA, "10.77.1.2", {Converter(1, "10.77.1.50", "one"), Converter(2, "10.77.1.51", "two")});
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(1) != nullptr && RowOf(2) != nullptr; }));
        QTreeWidgetItem* row = RowOf(2);
        onA->SetFaults(1, {.silent = true});
        ASSERT_TRUE(ProcessEventsUntil([&] { return ToolTip(row).contains("Silent"); }));
        EXPECT_NE(row->foreground(0).color(), RowOf(1)->foreground(0).color());
        // Greyed, yet legible in a bright room, and said in words.
        EXPECT_GE(platform::ui::ContrastRatio(row->foreground(0).color(), List()->palette().color(QPalette::Base)),
                  platform::ui::kLegibleContrast);
        EXPECT_TRUE(Spoken(row).endsWith(". Silent: it has stopped answering.")) << Spoken(row).toStdString();
        EXPECT_EQ(SaidOfList(), "2 converters found, 1 of them silent");
        EXPECT_EQ(ToolTip(RowOf(1)), "");

        sim::ModuleDescription moved = onA->Description(1);
        moved.ipAddress = *sim::ParseIpv4("10.77.1.77");
        onA->SetDescription(1, moved);
        onA->SetFaults(1, {});
        ASSERT_TRUE(ProcessEventsUntil([&] { return row->text(0) == "10.77.1.77"; }));
        EXPECT_EQ(RowOf(2), row);
        EXPECT_EQ(List()->topLevelItemCount(), 2);
        EXPECT_EQ(ToolTip(row), "");
        EXPECT_EQ(row->foreground(0).color(), RowOf(1)->foreground(0).color());
        EXPECT_EQ(SaidOfList(), "2 converters found");
        window.EndDialog(0);
    });
}

// One MAC answering from two addresses is one row that keeps the answer it showed first, round
// after round, marked as a clash is: its tip, what a screen reader hears and Converter Info.
TEST_F(FinderListOnTwoLinks, OneMacFromTwoAddressesIsMarkedAndItsRowDoesNotFlip) {
    onA = StartIn(*lanA, "10.77.1.2", {Converter(1, "10.77.1.50", "one"), Converter(1, "10.77.1.51", "clone")});
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(1) != nullptr && !ToolTip(RowOf(1)).isEmpty(); }));
        QTreeWidgetItem* row = RowOf(1);
        const QString shown = row->text(0) + ' ' + row->text(2);
        const QString said = "Conflict: The same MAC also answers from " +
                             QString(shown.startsWith("10.77.1.50") ? "10.77.1.51." : "10.77.1.50.");
        EXPECT_EQ(ToolTip(row), said);
        EXPECT_FALSE(row->icon(0).isNull());
        EXPECT_TRUE(Spoken(row).endsWith(". " + said)) << Spoken(row).toStdString();

        // Rounds of half a second, each answered from both addresses in either order.
        QStringList seen{shown};
        ProcessEventsUntil(
            [&] {
                if (row->text(0) + ' ' + row->text(2) != seen.back()) seen << row->text(0) + ' ' + row->text(2);
                return false;
            },
            3000);
        EXPECT_EQ(seen, QStringList{shown});
        EXPECT_EQ(List()->topLevelItemCount(), 1);

        Select(row);
        const QString details = ConverterInfoDetails(window);
        EXPECT_TRUE(details.endsWith(said + "\n")) << details.toStdString();
        window.EndDialog(0);
    });
}

// Converters on this computer, for what the list does with its rows.
class FinderList : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        if (IsSkipped()) return;
        simulator =
            std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.interfaces = {*sim::ParseIpv4("127.0.0.1")}});
        simulator->AddModule(Converter(3, "192.0.2.100", "c"));
        simulator->AddModule(Converter(1, "192.0.2.9", "a, \"quoted\""));
        simulator->AddModule(Converter(2, "192.0.2.50", "b"));
        std::string error;
        ASSERT_TRUE(simulator->Start(&error)) << error;
    }
    std::unique_ptr<sim::LanSimulator> simulator;
};

TEST_F(FinderList, SortsByAClickedHeaderAndKeepsTheSelectedRow) {
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3 && RowOf(3) != nullptr; }));
        Select(RowOf(2));
        ClickHeader(0);
        EXPECT_EQ(Column(0), QStringList({"192.0.2.9", "192.0.2.50", "192.0.2.100"}));  // as numbers, not text
        ClickHeader(0);
        EXPECT_EQ(Column(0), QStringList({"192.0.2.100", "192.0.2.50", "192.0.2.9"}));
        ClickHeader(2);
        EXPECT_EQ(Column(2), QStringList({"a, \"quoted\"", "b", "c"}));
        EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(2)});

        // Rounds of answers keep the order and the user's row.
        const int roundsBefore = static_cast<int>(simulator->Received().size());
        ASSERT_TRUE(ProcessEventsUntil([&] { return static_cast<int>(simulator->Received().size()) > roundsBefore; }));
        ProcessEventsUntil([] { return false; }, 100);
        EXPECT_EQ(Column(2), QStringList({"a, \"quoted\"", "b", "c"}));
        EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(2)});
        window.EndDialog(0);
    });
}

// A crowd answering at once on one address: the window takes the answers and shows the clashes a
// slice at a time, and still lists every converter and marks every row, naming ten others.
TEST_F(ListFixture, ACrowdOnOneAddressIsListedWholeWithEveryRowMarked) {
    constexpr int kCrowd = 600;
    sim::LanSimulator crowd({.interfaces = {*sim::ParseIpv4("127.0.0.1")}});
    for (int i = 0; i < kCrowd; ++i) {
        sim::ModuleDescription module = Converter(0, "192.0.2.50", "crowd");
        module.mac[4] = static_cast<std::uint8_t>(i >> 8);
        module.mac[5] = static_cast<std::uint8_t>(i);
        crowd.AddModule(module);
    }
    std::string error;
    ASSERT_TRUE(crowd.Start(&error)) << error;
    RunModal(window, [&] {
        // A row may be marked first by a judgement made while the crowd was still arriving: wait
        // for the one made over the whole crowd, ten named and the rest counted.
        const auto everyRowMarked = [&] {
            if (List()->topLevelItemCount() != kCrowd) return false;
            for (int row = 0; row < kCrowd; ++row)
                if (List()->topLevelItem(row)->icon(0).isNull() ||
                    !Spoken(List()->topLevelItem(row)).contains("and 589 more"))
                    return false;
            return true;
        };
        ASSERT_TRUE(ProcessEventsUntil(everyRowMarked, 10000))
            << List()->topLevelItemCount() << " rows; the first says: "
            << (List()->topLevelItemCount() > 0 ? Spoken(List()->topLevelItem(0)).toStdString() : "");
        EXPECT_EQ(SaidOfList(), "600 converters found");
        EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
        window.EndDialog(0);
    });
}

// A converter's new name lands in its own row however the rows were sorted since they were shown.
TEST_F(FinderList, ChangedConvertersUpdateTheirOwnRowsAfterSorting) {
    const auto renamed = [&](std::size_t module, const char* name) {
        sim::ModuleDescription description = simulator->Description(module);
        description.name = name;
        simulator->SetDescription(module, description);
    };
    const auto namesByMac = [&] {
        QStringList names;
        for (const std::uint8_t mac : std::vector<std::uint8_t>{1, 2, 3}) {
            const QTreeWidgetItem* row = RowOf(mac);
            names << (row != nullptr ? row->text(2) : QString());
        }
        return names;
    };
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3 && RowOf(3) != nullptr; }));
        ClickHeader(2);
        ClickHeader(2);  // c, b, a: the rows no longer stand in the order they appeared
        ASSERT_EQ(Column(1), QStringList({"0a:1b:2c:3d:4e:03", "0a:1b:2c:3d:4e:02", "0a:1b:2c:3d:4e:01"}));

        renamed(1, "y");  // MAC 01
        renamed(0, "0");  // MAC 03
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return Column(2) == QStringList({"y", "b", "0"});
            },
            5000))
            << Column(2).join(',').toStdString();
        EXPECT_EQ(namesByMac(), QStringList({"y", "b", "0"}));

        renamed(2, "z");  // MAC 02, now in the middle row, after a sort that moved the others
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return Column(2) == QStringList({"z", "y", "0"});
            },
            5000))
            << Column(2).join(',').toStdString();
        EXPECT_EQ(namesByMac(), QStringList({"y", "z", "0"}));
        window.EndDialog(0);
    });
}

// Whichever converter answers first, Refresh List chooses again the one the user had chosen, and
// none until it answers.
TEST_F(FinderList, RefreshListChoosesTheSameConverterAgainOnceItAnswers) {
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3 && RowOf(3) != nullptr; }));
        Select(RowOf(2));
        for (int refresh = 0; refresh < 3; ++refresh) {
            SCOPED_TRACE(refresh);
            Click(1003);
            ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3 && RowOf(2) != nullptr; }));
            EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(2)});
        }
        simulator->SetFaults(2, {.silent = true});
        Click(1003);
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(1) != nullptr && RowOf(3) != nullptr; }));
        ProcessEventsUntil([] { return false; }, 200);
        EXPECT_TRUE(List()->selectedItems().isEmpty());
        simulator->SetFaults(2, {});
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(2) != nullptr; }, 5000));
        EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(2)});
        window.EndDialog(0);
    });
}

TEST_F(FinderList, CopiesRowsAndFieldsSavesTheListAndOpensInfoOnEnter) {
    QTemporaryDir folder;
    const QString saved = folder.filePath("list.csv");
    platform::ui::SetFileDialogHandler(
        [&](platform::ui::FileDialogKind kind, const QString&, const QString&) -> std::optional<QString> {
            EXPECT_EQ(kind, platform::ui::FileDialogKind::Save);
            return saved;
        });
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3 && RowOf(3) != nullptr; }));
        List()->setFocus();
        Select(RowOf(1));
        QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(
            copied.startsWith("192.0.2.9\t0a:1b:2c:3d:4e:01\t\"a, \"\"quoted\"\"\"\tTQ7 Converter\tlo 127.0.0.1/8\t"))
            << copied.toStdString();
        EXPECT_TRUE(copied.endsWith("\r\n"));
        EXPECT_EQ(copied.count('\n'), 1);

        const QStringList offered = ChooseFromMenu(RowOf(2), "Copy &MAC");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "0a:1b:2c:3d:4e:02");
        EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(2)});  // the row clicked on
        EXPECT_EQ(offered, QStringList({"&Open Web Interface", "&Configure IP Settings", "Converter &Info",
                                        "Re&boot Converter", "Copy &MAC", "Copy I&P", "Cop&y Row", "&Save list..."}));
        ChooseFromMenu(RowOf(3), "Copy I&P");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "192.0.2.100");
        // By keyboard, on the current row: the menu key and Shift+F10.
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
            Select(RowOf(1));
            ChooseFromMenu(nullptr, "Copy I&P", [&] { QTest::keyClick(List(), key.key(), key.keyboardModifiers()); });
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "192.0.2.9") << key.key();
            EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowOf(1)});
        }
        ChooseFromMenu(RowOf(3), "&Open Web Interface");
        EXPECT_EQ(urls, (std::vector<QString>{"http://192.0.2.100"}));

        ChooseFromMenu(RowOf(3), "&Save list...");
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const text::CsvTable table = text::ReadCsv(file.readAll().toStdString());
        ASSERT_FALSE(table.problem) << table.problem->what;
        ASSERT_EQ(table.rows.size(), 4u);
        EXPECT_EQ(table.rows[0].fields[0], "IP Address");
        EXPECT_EQ(table.rows[0].fields.size(), table.rows[1].fields.size());
        for (std::size_t row = 1; row < 4; ++row)
            EXPECT_EQ(QString::fromStdString(table.rows[row].fields[1]), List()->topLevelItem(int(row) - 1)->text(1));
        for (std::size_t row = 1; row < 4; ++row)
            if (table.rows[row].fields[1] == "0a:1b:2c:3d:4e:01") {
                EXPECT_EQ(table.rows[row].fields[2], "a, \"quoted\"");
            }

        // Enter and a double-click on a row open Converter Info.
        const QPoint onRow = List()->visualItemRect(RowOf(2)).center();
        const std::function<void()> ways[] = {[&] { QTest::keyClick(List(), Qt::Key_Return); },
                                              [&] {
                                                  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, onRow);
                                                  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, onRow);
                                              }};
        for (const auto& way : ways) {
            QString title;
            EXPECT_TRUE(WithModal(window.Window(), way, [&](QWidget& dialog) { title = dialog.windowTitle(); }));
            EXPECT_EQ(title, "TQ7 Converter Information");
        }
        window.EndDialog(0);
    });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
