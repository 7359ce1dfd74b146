// The window on a technician's computer one router away from the converters, where the group does
// not reach: the remembered targets are asked every round, and a converter found there is reached
// where it was asked.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "app/search_targets.h"
#include "lan_dialogs/reboot.h"
#include "platform/ui/list_ctrl.h"
#include "sim/requests.h"
#include "tests/app/finder_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/routed_site.h"

namespace {

using testsupport::ProcessEventsUntil;
using testsupport::RoutedSite;
using testsupport::RunModal;

constexpr int kInterfaceColumn = 4;

class FinderWindowBehindARouter : public findertest::FinderFixture {
protected:
    void SetUp() override {
        FinderFixture::SetUp();
        if (IsSkipped()) return;
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        site = std::make_unique<RoutedSite>();
        atTheDesk = std::make_unique<testsupport::NetworkNamespace::Entered>(site->App().Name());
    }
    void TearDown() override {
        simulator.reset();
        atTheDesk.reset();
        RememberTargets({});
        FinderFixture::TearDown();
    }

    // Converters on the remote subnet behind the router's NAT: asked at the simulator's address
    // there, they answer from it and report addresses of their own network.
    void StartRemoteConverter(const sim::ModuleDescription& module) {
        const auto onTheRemoteSubnet = site->Remote().Enter();
        simulator = std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{
            .interfaces = {*sim::ParseIpv4(RoutedSite::kRemoteAddress)}, .rebootSilence = std::chrono::seconds(0)});
        simulator->AddModule(module);
        std::string error;
        ASSERT_TRUE(simulator->Start(&error)) << error;
    }
    std::size_t Received(std::uint16_t type) const {
        std::size_t count = 0;
        for (const sim::ReceivedDatagram& datagram : simulator->Received()) {
            EXPECT_EQ(datagram.destinationAddress, *sim::ParseIpv4(RoutedSite::kRemoteAddress))
                << "only the address asked is reached";
            const auto request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes);
            if (request && request->type == type) ++count;
        }
        return count;
    }
    AddpDevice* Record(int row) {
        platform::ui::CListCtrl list;
        list.Attach(List());
        return reinterpret_cast<AddpDevice*>(list.GetItemData(row));
    }

    std::unique_ptr<RoutedSite> site;
    std::unique_ptr<testsupport::NetworkNamespace::Entered> atTheDesk;
    std::unique_ptr<sim::LanSimulator> simulator;
};

TEST_F(FinderWindowBehindARouter, AsksTheRememberedTargetsEachRoundAndReachesTheConverterWhereItWasAsked) {
    StartRemoteConverter(findertest::Converter(0x5f, "192.168.7.50", "far-1"));
    RememberTargets({RoutedSite::kRemoteAddress});
    AddpDevice found{};
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Record(0) != nullptr; }));
        const QTreeWidgetItem* row = List()->topLevelItem(0);
        EXPECT_EQ(row->text(0), "192.168.7.50") << "the address the converter reports";
        EXPECT_TRUE(row->text(kInterfaceColumn).endsWith(", asked at 10.2.0.2")) << row->text(4).toStdString();
        // Each round asks again, once its pause after the last sweep has passed.
        EXPECT_TRUE(ProcessEventsUntil([&] { return Received(1) >= 3; }));
        EXPECT_EQ(List()->topLevelItemCount(), 1) << "one row, however often it answers";

        // Two refreshes before the first run starts: one run, whose rounds go on.
        Click(1003);
        Click(1003);
        const std::size_t asked = Received(1);
        EXPECT_TRUE(ProcessEventsUntil([&] { return Received(1) >= asked + 3 && Record(0) != nullptr; }));

        Click(1001);
        EXPECT_EQ(urls, std::vector<QString>{"http://10.2.0.2"});
        found = *Record(0);
        window.EndDialog(0);
    });

    // The reboot goes where the converter was found, and its answer is awaited there.
    CReboot reboot;
    reboot.m_pDevice = &found;
    RunModal(reboot, [&] {
        qobject_cast<QLineEdit*>(reboot.GetDlgItem(1034))->setText("dbps");
        auto* button = qobject_cast<QPushButton*>(reboot.GetDlgItem(1043));
        button->click();
        ASSERT_TRUE(ProcessEventsUntil([&] { return button->isEnabled(); }, 30000));
        EXPECT_EQ(qobject_cast<QLabel*>(reboot.GetDlgItem(1032))->text(), "Status: Ready");
        reboot.EndDialog(0);
    });
    EXPECT_EQ(Received(5), 1u);
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
}

}  // namespace
