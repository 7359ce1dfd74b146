#pragma once
// The main window's list under test: finding its rows, the tip and menu a row shows, and a
// computer with two network cards on different subnets.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/lan_simulator.h"
#include "tests/app/finder_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/network_namespace.h"

namespace findertest {

using testsupport::ProcessEventsUntil;

// Runs `whileOpen` on the modal window that `open` brings up over `main`, then closes it; false
// when none came up.
inline bool WithModal(const QWidget* main, const std::function<void()>& open,
                      const std::function<void(QWidget&)>& whileOpen) {
    const auto opened = [main] {
        return QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != main;
    };
    bool shown = false;
    bool done = false;
    QTimer::singleShot(0, [&] {
        if (ProcessEventsUntil(opened, 2000)) {
            shown = true;
            whileOpen(*QApplication::activeModalWidget());
            QApplication::activeModalWidget()->close();
        }
        done = true;
    });
    open();
    ProcessEventsUntil([&] { return done; });
    return shown;
}

// A round of asking again takes half a second.
class ListFixture : public findertest::FinderFixture {
protected:
    QTreeWidgetItem* RowOf(std::uint8_t macEnd) {
        const QString mac = QStringLiteral("0a:1b:2c:3d:4e:%1").arg(macEnd, 2, 16, QLatin1Char('0'));
        for (int row = 0; row < List()->topLevelItemCount(); ++row)
            if (List()->topLevelItem(row)->text(1) == mac) return List()->topLevelItem(row);
        return nullptr;
    }
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < List()->topLevelItemCount(); ++row) texts << List()->topLevelItem(row)->text(column);
        return texts;
    }
    // What a screen reader is told of the row beside the cell's own text.
    QString Spoken(QTreeWidgetItem* item, int column = 0) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List());
        const int row = List()->indexOfTopLevelItem(item);
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, column);
        return cell != nullptr ? cell->text(QAccessible::Description) : QString();
    }
    void Select(QTreeWidgetItem* item) {
        List()->clearSelection();
        item->setSelected(true);
        List()->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    void ClickHeader(int column) {
        QHeaderView* header = List()->header();
        const QPoint place(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, place);
    }
    // What the user sees when the pointer rests on the row's cell.
    QString ToolTip(QTreeWidgetItem* item, int column = 0) {
        const QPoint place = List()->visualRect(List()->indexFromItem(item, column)).center();
        const QPoint global = List()->viewport()->mapToGlobal(place);
        // A tip fades out rather than going at once: a tip of our own tells "none shown" apart.
        const QString none = QStringLiteral("(no tip)");
        QToolTip::showText(global, none, List()->viewport());
        QHelpEvent event(QEvent::ToolTip, place, global);
        QApplication::sendEvent(List()->viewport(), &event);
        return QToolTip::text() == none ? QString() : QToolTip::text();
    }
    // Right-clicks the row, or does what `open` does, and chooses the entry of the menu that
    // opens; lists the entries offered.
    QStringList ChooseFromMenu(QTreeWidgetItem* item, const QString& entry, const std::function<void()>& open = {}) {
        QStringList offered;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(ProcessEventsUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                offered << action->text();
                if (action->text() == entry) chosen = action;
            }
            EXPECT_NE(chosen, nullptr) << entry.toStdString();
            if (chosen != nullptr) chosen->trigger();
            menu->close();
        });
        if (open) {
            open();
            return offered;
        }
        const QPoint place = List()->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, place, List()->viewport()->mapToGlobal(place));
        QApplication::sendEvent(List()->viewport(), &event);
        return offered;
    }
};

// A computer with two network cards: 10.77.1.1/24 to one LAN, 198.51.100.1/24 to another.
class FinderListOnTwoLinks : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        if (IsSkipped()) return;
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        desk = std::make_unique<testsupport::NetworkNamespace>();
        lanA = std::make_unique<testsupport::NetworkNamespace>();
        lanB = std::make_unique<testsupport::NetworkNamespace>();
        cardA = desk->ConnectTo(*lanA, "10.77.1.1/24", "10.77.1.2/24");
        cardB = desk->ConnectTo(*lanB, "198.51.100.1/24", "198.51.100.2/24");
        atTheDesk = std::make_unique<testsupport::NetworkNamespace::Entered>(desk->Name());
    }
    void TearDown() override {
        onA.reset();
        onB.reset();
        atTheDesk.reset();
        ListFixture::TearDown();
    }
    static std::unique_ptr<sim::LanSimulator> StartIn(const testsupport::NetworkNamespace& lan, const char* address,
                                                      const std::vector<sim::ModuleDescription>& modules) {
        const auto inside = lan.Enter();
        auto simulator =
            std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.interfaces = {*sim::ParseIpv4(address)}});
        for (const auto& module : modules) simulator->AddModule(module);
        std::string error;
        EXPECT_TRUE(simulator->Start(&error)) << error;
        return simulator;
    }

    std::unique_ptr<testsupport::NetworkNamespace> desk, lanA, lanB;
    std::string cardA, cardB;
    std::unique_ptr<testsupport::NetworkNamespace::Entered> atTheDesk;
    std::unique_ptr<sim::LanSimulator> onA, onB;
};

}  // namespace findertest
