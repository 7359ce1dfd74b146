// The converter --simulate starts, reached the way the program reaches a converter: over the LAN
// through the discovery engine on loopback, and over USB through the console exchanges and the
// driver, against its device tree.

#include "app/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addp.h"
#include "lan_list/engine_options.h"
#include "platform/ftdi_linux.h"
#include "platform/time.h"
#include "settings/value_tables.h"
#include "sim/module.h"
#include "tests/support/network_namespace.h"
#include "usb_console/converters.h"
#include "usb_console/events.h"
#include "usb_console/exchanges.h"
#include "usb_console/link.h"
#include "usb_console/settings_exchanges.h"
#include "usb_console/shown_settings.h"

namespace {

// Every LAN query, change and reboot below is addressed to this MAC, so all of them reach the same
// converter.
constexpr std::uint8_t kDemoMac[6] = {0x00, 0x40, 0x9d, 0x54, 0x51, 0x37};

// What the console exchanges tell, kept for failure messages.
class Told final : public usbconsole::ConsoleEvents {
public:
    // Only notices are kept: log lines, secret log lines, log clearing and view changes are
    // dropped, so `all` carries just what a failure message needs.
    void Log(std::string_view) override {}
    void LogSecret(std::string_view) override {}
    void ClearLog() override {}
    void Tell(usbconsole::NoticeKind, std::string_view text) override { all.append(text).append("\n"); }
    void Show(usbconsole::ConsoleView) override {}

    // Each notice's text followed by a newline, in the order told; nothing here clears it, so it
    // gathers across every login of a test.
    std::string all;
};

// The IP settings as one road shows them.
struct Network {
    bool dhcp = false;
    std::string ipAddress, submask, gateway;

    // The defaulted comparison checks all four fields, so a switch to DHCP that keeps the old
    // addresses still differs from the static record.
    bool operator==(const Network&) const = default;
};

void PrintTo(const Network& network, std::ostream* os) {
    *os << (network.dhcp ? "DHCP " : "static ") << network.ipAddress << " " << network.submask << " "
        << network.gateway;
}

// DHCP counts as on only when dhcpEnabled is exactly 1; any other value reads as static.
Network OfRecord(const AddpDevice& device) {
    return {device.dhcpEnabled == 1, sim::Ipv4Text(device.ipAddress), sim::Ipv4Text(device.subnetMask),
            sim::Ipv4Text(device.gateway)};
}

// DHCP is on only when the window's choice sits at settings::kDhcpOn; the three addresses are
// taken as the text shown.
Network OfShown(const usbconsole::ShownSettings& shown) {
    return {shown.dhcp.position == settings::kDhcpOn, shown.ipAddress.text, shown.submask.text, shown.gateway.text};
}

// The bytes are turned into the simulator's MAC text so they can be compared as text with the MAC
// line of the USB report.
std::string MacOf(const AddpDevice& device) {
    sim::Mac mac{};
    std::copy(std::begin(device.mac), std::end(device.mac), mac.begin());
    return sim::MacText(mac);
}

// The value on the "NAME : value" line of a console report; empty when there is none.
std::string ReportValue(std::string_view report, std::string_view name) {
    // For a report holding "Name : TQ7-desk\r" and name "Name", the value starts after the label
    // and stops at the '\r', giving "TQ7-desk"; with no '\r' after it, the rest of the report is
    // taken.
    const std::string label = std::string(name) + " : ";
    const std::size_t at = report.find(label);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + label.size();
    return std::string(report.substr(start, report.find('\r', start) - start));
}

class SimulatedConverter : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Skipped rather than failed when only-loopback isolation can't be had.
        if (!testsupport::OnlyLoopbackReachable(why)) GTEST_SKIP() << why;
        // Scaled time stays in force for the whole test; TearDown sets it back to 1.0 so later
        // tests run at normal speed.
        platform::SetTimeScale(0.1);
        QString error;
        // The driver is built only after Start, since the roots it reads from the environment are
        // where the simulation put its converter.
        ASSERT_TRUE(m_simulation.Start(error)) << error.toStdString();
        // Where the simulation put its converter.
        m_usbDriver.emplace(platform::FtdiRootsFromEnvironment());
        // The link is built on the driver, and being declared after it, it is also destroyed
        // before it.
        m_link.emplace(*m_usbDriver);
        m_engine = lanlist::OpenEngine({.loopbackOnly = true});
        ASSERT_NE(m_engine, nullptr);
    }
    void TearDown() override {
        // The link is closed only if SetUp got far enough to make it.
        if (m_link) usbconsole::UsbClose(*m_link);
        AddpClose(m_engine);
        platform::SetTimeScale(1.0);
    }

    // The converter's record over the LAN, asked again while it is quiet after a restart.
    AddpDevice OverLan() {
        AddpDevice device{};
        // Up to six tries; a result of 0 means the converter answered.
        for (int tries = 0; tries < 6; ++tries)
            if (AddpQueryDevice(m_engine, kDemoMac, &device) == 0) return device;
        ADD_FAILURE() << "no answer over the LAN";
        return device;
    }

    // Logged in over USB as a connect does it, tried again while the console still restarts.
    void LogInOverUsb() {
        for (int tries = 0; tries < 6; ++tries) {
            const std::vector<usbconsole::ConverterEntry> converters = usbconsole::UsbFindConverters(*m_link);
            // Each try stops the test unless exactly one converter is found; a failed open goes
            // straight to the next try.
            ASSERT_EQ(converters.size(), 1u);
            if (!usbconsole::UsbOpenConverter(*m_link, m_told, converters.front().text)) continue;
            usbconsole::UsbPurge(*m_link);
            usbconsole::ConsoleConnect(*m_link, m_told, Simulation::kConsoleUser, Simulation::kConsolePassword);
            // Success is judged by the link's error state after login, not by the open.
            if (m_link->errorState == usbconsole::kNoError) return;
        }
        // All six tries failed: everything the exchanges told is attached.
        FAIL() << "no login over USB: " << m_told.all;
    }

    // As a connect reads them into the USB window.
    usbconsole::ShownSettings OverUsb() {
        usbconsole::ShownSettings shown = usbconsole::UnreadShownSettings();
        usbconsole::ShownSettingsSink sink(shown);
        // The sink is built on `shown`, and `shown` is what is returned once LoadSettings has run.
        usbconsole::LoadSettings(*m_link, m_told, sink);
        // Only an EXPECT, so the caller still gets the settings as far as they were read, and the
        // comparison shows what differs.
        EXPECT_EQ(m_link->errorState, usbconsole::kNoError) << m_told.all;
        return shown;
    }

    std::string UsbReport(std::string_view command) {
        const std::optional<std::string> reply = usbconsole::ConsoleShow(*m_link, command);
        // With no reply the test fails but goes on with an empty report, in which ReportValue
        // finds no name.
        EXPECT_TRUE(reply) << command;
        return reply.value_or(std::string());
    }

    Simulation m_simulation;
    AddpHandle m_engine = nullptr;
    std::optional<platform::SysfsFtdiDriver> m_usbDriver;
    std::optional<usbconsole::UsbLink> m_link;
    Told m_told;
};

TEST_F(SimulatedConverter, ShowsOneIdentityOnBothRoads) {
    // The LAN record is read first; name, MAC, firmware and IP settings over USB are each held
    // against it.
    const AddpDevice lan = OverLan();
    ASSERT_STREQ(lan.name, "TQ7-desk");
    LogInOverUsb();
    const std::string device = UsbReport("display device");
    EXPECT_EQ(ReportValue(device, "MAC address"), MacOf(lan)) << device;
    EXPECT_EQ(ReportValue(device, "Name"), lan.name) << device;
    EXPECT_EQ(ReportValue(device, "Firmware"), lan.firmware) << device;
    EXPECT_EQ(OfShown(OverUsb()), OfRecord(lan));
}

enum class Road { kLan, kUsb };

struct ChangeCase {
    const char* name;
    Road changedOn;
    bool toDhcp;  // the change: DHCP on, or other static settings
    Road restartedOn;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Each changing road is paired once with each restarting road, and each road sets DHCP once and
// static settings once; `name` also names the test instance.
const ChangeCase kChanges[] = {
    {"StaticOnLanRebootOnLan", Road::kLan, false, Road::kLan},
    {"DhcpOnLanRestartOnUsb", Road::kLan, true, Road::kUsb},
    {"StaticOnUsbRestartOnUsb", Road::kUsb, false, Road::kUsb},
    {"DhcpOnUsbRebootOnLan", Road::kUsb, true, Road::kLan},
};

class ChangeOnOneRoad : public SimulatedConverter, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void Change(Road road, const Network& wanted) {
        if (road == Road::kLan) {
            // A DHCP change sends only the flag; a static one sends all three addresses, parsed
            // from the Network's text.
            const int result = wanted.dhcp ? AddpSetDhcp(m_engine, kDemoMac, 1, Simulation::kPassword)
                                           : AddpSetNetwork(m_engine, kDemoMac, *sim::ParseIpv4(wanted.ipAddress),
                                                            *sim::ParseIpv4(wanted.submask),
                                                            *sim::ParseIpv4(wanted.gateway), Simulation::kPassword);
            ASSERT_EQ(result, 0);
            return;
        }
        // As the USB window saves what the user changed in it.
        usbconsole::ShownSettings shown = OverUsb();
        shown.dhcp = usbconsole::ChoiceOfDhcp(wanted.dhcp ? settings::kDhcpOn : settings::kDhcpOff);
        shown.ipAddress = {wanted.ipAddress};
        shown.submask = {wanted.submask};
        shown.gateway = {wanted.gateway};
        usbconsole::ApplySettings(*m_link, m_told, shown);
        ASSERT_EQ(m_link->errorState, usbconsole::kNoError) << m_told.all;
    }

    Network ShownOn(Road road) { return road == Road::kLan ? OfRecord(OverLan()) : OfShown(OverUsb()); }

    void Restart(Road road) {
        if (road == Road::kLan)
            ASSERT_EQ(AddpReboot(m_engine, kDemoMac, Simulation::kPassword), 0);
        else
            ASSERT_EQ(usbconsole::ConsoleRestart(*m_link, m_told), usbconsole::kNoError) << m_told.all;
    }
};

// The other road shows the change only once the converter has restarted, from either road.
TEST_P(ChangeOnOneRoad, ShowsOnTheOtherOnceTheConverterRestarts) {
    const ChangeCase& c = GetParam();
    const Network before = OfRecord(OverLan());
    Network after = before;
    // The DHCP case changes only the flag and keeps the old addresses; the static case uses new
    // ones, and the ASSERT_NE stops a test that would change nothing.
    if (c.toDhcp)
        after.dhcp = true;
    else
        after = {false, "192.0.2.77", "255.255.0.0", "192.0.2.254"};
    ASSERT_NE(after, before);
    // The USB session is opened before the change because either road may need it, to change or to
    // read before the restart.
    LogInOverUsb();

    Change(c.changedOn, after);
    const Road other = c.changedOn == Road::kLan ? Road::kUsb : Road::kLan;
    // Before any restart the other road still shows the old settings.
    EXPECT_EQ(ShownOn(other), before) << "before the restart";

    Restart(c.restartedOn);
    // OverLan retries while the converter is quiet after the restart.
    EXPECT_EQ(ShownOn(Road::kLan), after);
    LogInOverUsb();  // the restart ended the console session
    EXPECT_EQ(ShownOn(Road::kUsb), after);
}

// Instances are named by each case's `name`, e.g. ".../DhcpOnLanRestartOnUsb".
INSTANTIATE_TEST_SUITE_P(SimulatedConverter, ChangeOnOneRoad, ::testing::ValuesIn(kChanges),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
