#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/finder_dlg.h"
#include "app/simulation.h"
#include "platform/message_queue.h"
#include "platform/time.h"
#include "platform/ui/ip_address_field.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/seams.h"
#include "sim/lan_simulator.h"
#include "sim/requests.h"
#include "tests/app/finder_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/network_namespace.h"

namespace {

using testsupport::ProcessEventsUntil;
using testsupport::RunModal;

sim::ModuleDescription Converter(std::uint8_t last, const char* name) {
    return findertest::Converter(last, "192.0.2.50", name);
}

class FinderWindow : public findertest::FinderFixture {
protected:
    // The simulator is only built here, so a test can still add its modules and their delays or
    // silence before StartSimulator starts it.
    void SetUp() override {
        FinderFixture::SetUp();
        simulator =
            std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.interfaces = {*sim::ParseIpv4("127.0.0.1")}});
    }
    // The ASSERT_TRUE returns only from this helper on failure, so the calling test goes on and
    // then fails at its first wait for a row.
    void StartSimulator() {
        std::string error;
        ASSERT_TRUE(simulator->Start(&error)) << error;
    }

    // Reads the first four columns. A row index past the end gives an empty list rather than
    // touching a null item.
    static QStringList RowIn(const CFinderDlg& of, int row) {
        QStringList texts;
        const QTreeWidgetItem* item = ListOf(of)->topLevelItem(row);
        for (int column = 0; item != nullptr && column < 4; ++column) texts << item->text(column);
        return texts;
    }
    QStringList Row(int row) { return RowIn(window, row); }
    // Wraps the tree in a CListCtrl to read the row's item data as a record pointer. Null means
    // the row carries no converter, as the "Searching..." row does, so the tests wait for a
    // non-null record as the sign that a converter was listed.
    static AddpDevice* RecordIn(const CFinderDlg& of, int row) {
        platform::ui::CListCtrl list;
        list.Attach(ListOf(of));
        return reinterpret_cast<AddpDevice*>(list.GetItemData(row));
    }
    AddpDevice* Record(int row) { return RecordIn(window, row); }

    std::unique_ptr<sim::LanSimulator> simulator;
};

TEST_F(FinderWindow, ShowsSearchingThenOneRowPerReplyWithRowZeroSelected) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    // The 2 s and 4 s delays hold those replies back, so they land in later collections and arrive
    // as appended rows.
    simulator->AddModule(Converter(0x60, "bench-2"), {.delay = std::chrono::seconds(2)});  // a later cycle
    simulator->AddModule(Converter(0x61, "bench-3"), {.delay = std::chrono::seconds(4)});
    StartSimulator();
    RunModal(window, [&] {
        EXPECT_EQ(Row(0), QStringList({"Searching...", "", "", ""}));
        EXPECT_EQ(SaidOfList(), "Searching...");
        // The "Searching..." row already counts as one item, so the count alone would not show
        // that the first reply replaced it.
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return List()->topLevelItemCount() == 1 && Row(0)[0] != "Searching..."; }));
        EXPECT_EQ(Row(0), QStringList({"192.0.2.50", "0a:1b:2c:3d:4e:5f", "bench-1", "TQ7 Converter"}));
        EXPECT_EQ(SaidOfList(), "1 converter found");
        EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
        // The record keeps the model name the converter sent. Only the column text shows "TQ7
        // Converter", until the information dialog rewrites the record, as the web-interface test
        // checks.
        EXPECT_STREQ(Record(0)->modelName, "Digi Connect ME");  // only the shown text changes

        // With nothing selected, the next appended row should put the selection back on row 0.
        List()->clearSelection();
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 2; }));
        EXPECT_EQ(Row(1)[2], "bench-2");                     // appended in the order collected
        EXPECT_TRUE(List()->topLevelItem(0)->isSelected());  // row 0 again while none is selected

        // A later answer leaves the user's choice where it is.
        List()->clearSelection();
        List()->topLevelItem(1)->setSelected(true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return List()->topLevelItemCount() == 3; }));
        EXPECT_TRUE(List()->topLevelItem(1)->isSelected());
        EXPECT_FALSE(List()->topLevelItem(0)->isSelected());
        window.EndDialog(0);
    });
    EXPECT_TRUE(boxes.empty());
}

// A converter's name is single bytes, as it sent them: 0xE9 is "é".
TEST_F(FinderWindow, ShowsTheNameAsLatin1) {
    simulator->AddModule(Converter(1, "caf\xe9 \xa7"));
    StartSimulator();
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        EXPECT_EQ(Row(0)[2], QString::fromUtf8("caf\u00e9 \u00a7"));
        window.EndDialog(0);
    });
}

// The window on a host as a user's machine is: its name maps to 127.0.1.1, and it has a link to
// a LAN. The test's thread works on the host's network, and so does the engine the window starts.
class FinderWindowOnALink : public FinderWindow {
protected:
    // A skip in the base SetUp only returns from that call, so IsSkipped is checked before the
    // namespaces are made.
    void SetUp() override {
        FinderWindow::SetUp();
        if (IsSkipped()) return;
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        desk = std::make_unique<testsupport::NetworkNamespace>();
        lan = std::make_unique<testsupport::NetworkNamespace>();
        desk->ConnectTo(*lan, "10.77.1.1/24", "10.77.1.2/24");
        // The test thread stays in the desk namespace until TearDown resets this. That reset comes
        // before the base TearDown runs.
        atTheDesk = std::make_unique<testsupport::NetworkNamespace::Entered>(desk->Name());
    }
    void TearDown() override {
        atTheDesk.reset();
        FinderWindow::TearDown();
    }

    std::unique_ptr<testsupport::NetworkNamespace> desk;
    std::unique_ptr<testsupport::NetworkNamespace> lan;
    std::unique_ptr<testsupport::NetworkNamespace::Entered> atTheDesk;
};

TEST_F(FinderWindowOnALink, FindsTheConverterBeyondTheLink) {
    std::unique_ptr<sim::LanSimulator> beyond;
    {
        // The guard lasts only for this block, so the simulator binds inside the LAN namespace
        // while the window that follows works from the desk.
        const auto onTheLan = lan->Enter();
        beyond =
            std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.interfaces = {*sim::ParseIpv4("10.77.1.2")}});
        beyond->AddModule(Converter(0x5f, "bench-1"));
        std::string error;
        ASSERT_TRUE(beyond->Start(&error)) << error;
    }
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        EXPECT_EQ(Row(0), QStringList({"192.0.2.50", "0a:1b:2c:3d:4e:5f", "bench-1", "TQ7 Converter"}));
        // The record names the desk's own end of the link as the address the reply came in on.
        EXPECT_EQ(Record(0)->localAddress, *sim::ParseIpv4("10.77.1.1"));
        window.EndDialog(0);
    });
}

// With the simulated converter the window searches this computer only, and finds it there though
// the host has a link; over that link nobody reaches it.
TEST_F(FinderWindowOnALink, WithTheSimulatedConverterSearchesThisComputerOnly) {
    Simulation simulation;
    QString error;
    ASSERT_TRUE(simulation.Start(error)) << error.toStdString();
    const std::optional<CommandLine> line = ParseCommandLine({"tq7config", "--simulate"}, error);
    ASSERT_TRUE(line) << error.toStdString();
    CFinderDlg simulated(EngineOptionsOf(*line));
    RunModal(simulated, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return RecordIn(simulated, 0) != nullptr; }));
        EXPECT_EQ(RowIn(simulated, 0)[2], "TQ7-desk");
        EXPECT_EQ(RecordIn(simulated, 0)->localAddress, *sim::ParseIpv4("127.0.0.1"));
        simulated.EndDialog(0);
    });

    // From the LAN side, a query by the simulated converter's MAC gets -1: it cannot be reached
    // over the link.
    const auto onTheLan = lan->Enter();
    const AddpHandle other = AddpOpen(kAddpMagicDigi);
    const std::uint8_t demo[6] = {0x00, 0x40, 0x9d, 0x54, 0x51, 0x37};
    AddpDevice device{};
    EXPECT_EQ(AddpQueryDevice(other, demo, &device), -1);
    AddpClose(other);
}

TEST_F(FinderWindow, CommandsNeedAConverterRow) {
    // A silent converter keeps the list at its single "Searching..." row for the whole test.
    simulator->AddModule(Converter(1, "quiet"), {.silent = true});
    StartSimulator();
    RunModal(window, [&] {
        List()->topLevelItem(0)->setSelected(true);  // the "Searching..." row carries no converter
        // Each of the four commands must refuse on that row, which gives four identical boxes.
        for (const int command : {1001, 1002, 1006, 1005}) Click(command);
        window.EndDialog(0);
    });
    EXPECT_EQ(boxes, std::vector<QString>(4, "No TQ7 was selected on list !"));
    EXPECT_TRUE(urls.empty());
}

TEST_F(FinderWindow, RefreshWhileSearchingLeavesOneSearchingRowAndOneRun) {
    simulator->AddModule(Converter(1, "quiet"), {.silent = true});
    StartSimulator();
    RunModal(window, [&] {
        // Two refreshes in a row must not start a second run. The wait for two datagrams plus a
        // 200 ms pause lets any duplicate show up as a second row or an error.
        Click(1003);
        Click(1003);
        ASSERT_TRUE(ProcessEventsUntil([&] { return simulator->Received().size() >= 2; }));
        ProcessEventsUntil([] { return false; }, 200);
        EXPECT_EQ(List()->topLevelItemCount(), 1);
        EXPECT_EQ(Row(0)[0], "Searching...");
        platform::MessageQueue other;
        // A second discovery on the same engine is refused while the window's run is still going.
        EXPECT_EQ(AddpStartDiscovery(window.Engine(), other.Handle(), 0x8002, 0), -1);  // one run is going
        window.EndDialog(0);
    });
}

// "Searching..." until the first round ends, whatever notifications come; then an empty result
// says so.
TEST_F(FinderWindow, AnEmptyFirstRoundShowsThatNothingWasFound) {
    simulator->AddModule(Converter(1, "quiet"), {.silent = true});
    StartSimulator();
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !simulator->Received().empty(); }));
        // A collect notification posted before the first round ends must leave the "Searching..."
        // row in place.
        platform::PostMessage(window.GetSafeHwnd(), CFinderDlg::kCollectMessage, 0, 0);
        ProcessEventsUntil([] { return false; }, 50);
        EXPECT_EQ(Row(0)[0], "Searching...");
        ASSERT_TRUE(ProcessEventsUntil([&] { return Row(0)[0] != "Searching..."; }));
        EXPECT_EQ(List()->topLevelItemCount(), 1);
        // Once the first round ends with no answers, the nothing-found text replaces the searching
        // row, and the list's spoken text matches it.
        EXPECT_EQ(Row(0)[0], QString::fromUtf8("Nie znaleziono urz\u0105dze\u0144"));
        EXPECT_EQ(SaidOfList(), Row(0)[0]);
        Click(1006);
        window.EndDialog(0);
    });
    EXPECT_EQ(boxes, (std::vector<QString>{"No TQ7 was selected on list !"}));
}

TEST_F(FinderWindow, OpensTheWebInterfaceAndTheDialogsOnTheSelectedRecord) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    StartSimulator();
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        Click(1001);
        EXPECT_EQ(urls, (std::vector<QString>{"http://192.0.2.50"}));

        // The information dialog runs modally over the window; close it once it shows.
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            QApplication::activeModalWidget()->close();
        });
        const QWidget* main = window.Window();
        Click(1006);
        // After the dialog closes, the finder window is the active modal widget again.
        EXPECT_EQ(QApplication::activeModalWidget(), main);
        EXPECT_STREQ(Record(0)->modelName, "TQ7 Converter");  // the dialog applied the rule to the record
        window.EndDialog(0);
    });
}

TEST_F(FinderWindow, SaysWhenNoBrowserCouldBeStarted) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    StartSimulator();
    // The fixture's browser start is made to fail, so Open Web Interface reports it in a box that
    // names the URL.
    browserStarts = false;
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        Click(1001);
        window.EndDialog(0);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("http://192.0.2.50")) << boxes[0].toStdString();
}

// After Set IP Address the row shows what the converter now reports, and Open Web Interface
// goes to the new address.
TEST_F(FinderWindow, ARowShowsTheAddressTheConverterTookFromSetIp) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    StartSimulator();
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* dialog = QApplication::activeModalWidget();
            const auto fields = dialog->findChildren<platform::ui::IpAddressField*>();
            ASSERT_EQ(fields.size(), 3);
            // The first of the three address fields is the IP address. Apply returns as soon as it
            // is clicked, so ADD_FAILURE runs only when no such button exists.
            fields[0]->SetText("192.0.2.77");  // the IP address, first in the template
            for (auto* box : dialog->findChildren<QLineEdit*>())
                if (box->echoMode() == QLineEdit::Password) box->setText("dbps");
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Apply") return button->click();
            ADD_FAILURE() << "no Apply button";
        });
        Click(1002);
        // The row has already taken the address the converter now reports, and the later Open Web
        // Interface goes there.
        EXPECT_EQ(Row(0)[0], "192.0.2.77");
        Click(1001);
        window.EndDialog(0);
    });
    EXPECT_EQ(urls, (std::vector<QString>{"http://192.0.2.77"}));
    EXPECT_TRUE(boxes.empty());
}

// The window's own instance and those Set IP Address and Reboot Converter open (its wait for the
// converter too) send every datagram with the TTL the program was given.
TEST_F(FinderWindow, ItsInstanceAndEachOfItsDialogsSendWithTheTtlGiven) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    StartSimulator();
    QString error;
    // The TTL given on the command line reaches the window's engine through EngineOptionsOf.
    const std::optional<CommandLine> line = ParseCommandLine({"tq7config", "--ttl", "9"}, error);
    ASSERT_TRUE(line) << error.toStdString();
    CFinderDlg told(EngineOptionsOf(*line));
    // Hands the dialog that shows next to `use`, once it shows.
    const auto whenShown = [](const std::function<void(QWidget&)>& use) {
        QTimer::singleShot(0, [use] {
            ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            use(*QApplication::activeModalWidget());
        });
    };
    const auto typePasswordAndPress = [](QWidget& dialog, const char* button) {
        for (auto* box : dialog.findChildren<QLineEdit*>())
            if (box->echoMode() == QLineEdit::Password) box->setText("dbps");
        for (auto* found : dialog.findChildren<QPushButton*>())
            if (found->text() == button) return found->click();
        ADD_FAILURE() << "no " << button << " button";
    };
    RunModal(told, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return RecordIn(told, 0) != nullptr; }));
        whenShown([&](QWidget& dialog) {
            dialog.findChildren<platform::ui::IpAddressField*>().at(0)->SetText("192.0.2.77");
            typePasswordAndPress(dialog, "Apply");
        });
        ClickOn(told, 1002);
        EXPECT_EQ(RowIn(told, 0)[0], "192.0.2.77");
        // Reboot Converter stays open; it is closed once the converter answered its wait.
        whenShown([&](QWidget& dialog) {
            typePasswordAndPress(dialog, "Reboot");
            // The Reboot dialog stays open after the click, so this polls its labels for the ready
            // status before closing it.
            EXPECT_TRUE(ProcessEventsUntil([&] {
                const auto labels = dialog.findChildren<QLabel*>();
                return std::any_of(labels.begin(), labels.end(),
                                   [](const QLabel* label) { return label->text() == "Status: Ready"; });
            }));
            dialog.close();
        });
        ClickOn(told, 1005);
        told.EndDialog(0);
    });

    std::vector<int> types;  // and after the reboot, whether the converter was asked by its MAC
    bool askedAfterReboot = false;
    // Every datagram must carry TTL 9. The request types are collected in the order first sent, so
    // {1, 3, 5} means discovery came first, then Set IP, then Reboot.
    for (const sim::ReceivedDatagram& datagram : simulator->Received()) {
        const std::optional<sim::Request> request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes);
        ASSERT_TRUE(request);
        EXPECT_EQ(datagram.ttl, 9) << "a request of type " << request->type;
        if (std::find(types.begin(), types.end(), request->type) == types.end()) types.push_back(request->type);
        // This is set only by a type-1 request aimed at this converter's MAC that arrives once a
        // type 5 has already been seen.
        askedAfterReboot = askedAfterReboot || (request->type == 1 && request->target == Converter(0x5f, "").mac &&
                                                std::find(types.begin(), types.end(), 5) != types.end());
    }
    EXPECT_EQ(types, (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(askedAfterReboot);
}

TEST_F(FinderWindow, ClosingStopsTheRunAndReleasesTheEngine) {
    simulator->AddModule(Converter(0x5f, "bench-1"));
    StartSimulator();
    AddpHandle engine = nullptr;
    // Closing the window rather than ending it makes RunModal return kIdCancel.
    const int result = RunModal(window, [&] {
        engine = window.Engine();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        window.Window()->close();
    });
    EXPECT_EQ(result, platform::ui::kIdCancel);
    // The engine handle kept from before now reads -1, and the window no longer holds an engine.
    EXPECT_EQ(AddpGetLastError(engine), -1);  // closed; the rows' records went with the rows
    EXPECT_EQ(window.Engine(), nullptr);
}

}  // namespace
