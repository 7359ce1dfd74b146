/*
 * Tests for LoadWorker, which queries a connected simulated console for its network, ethernet and
 * profile settings and fills the address, DHCP, speed and profile fields of the window. Each test
 * connects the console, presets the fields and messages, runs the worker, then checks the fields,
 * the order of the queries, the log entries, the messages and whether the link is still open. A
 * failed read ends the run after the first query, shows the connection error and closes the link.
 */
#include <gtest/gtest.h>

#include "tests/usb_window/worker_fixture.h"

namespace {

using LoadWorkerTest = SettingsWorkerTest;

TEST_F(LoadWorkerTest, ReadsTheConvertersSettingsIntoTheWindow) {
    struct Case {
        const char* name;
        sim::console::ConsoleSettings settings;
        int dhcp, speed, profile;
        bool addressFieldsEnabled;
    } const cases[] = {
        {"static, 100, UDP sockets",
         {.ipAddress = "10.20.30.40",
          .submask = "255.255.0.0",
          .gateway = "10.20.0.1",
          .dhcp = false,
          .speed = "100",
          .profile = "udp_sockets"},
         settings::kDhcpOff,
         2,
         6,
         true},
        {"DHCP, 10, PPP",
         {.ipAddress = "192.168.7.9",
          .submask = "255.255.255.0",
          .gateway = "192.168.7.1",
          .dhcp = true,
          .speed = "10",
          .profile = "ppp"},
         settings::kDhcpOn,
         1,
         9,
         false},
    };
    sim::console::SimulatedConsole& console = ConnectConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.SetSettings(c.settings);
        console.ClearLog();
        m_link.errorState = usbconsole::kNoError;
        // The address fields start in the opposite state, so the check below proves the worker set
        // them from the DHCP setting.
        EnableAddressFields(!c.addressFieldsEnabled);
        ClearMessages();

        RunWorker(LoadWorker);

        EXPECT_EQ(m_link.errorState, usbconsole::kNoError);
        EXPECT_EQ(g_ipAddress.GetWindowText(), QString::fromStdString(c.settings.ipAddress));
        EXPECT_EQ(g_ipSubmask.GetWindowText(), QString::fromStdString(c.settings.submask));
        EXPECT_EQ(g_ipGateway.GetWindowText(), QString::fromStdString(c.settings.gateway));
        EXPECT_EQ(g_cbDhcp.GetCurSel(), c.dhcp);
        // DHCP on is expected to leave the address fields disabled, and DHCP off to leave them
        // enabled.
        EXPECT_EQ(c.addressFieldsEnabled ? AddressFieldsEnabled() : AddressFieldsDisabled(), true);
        EXPECT_EQ(g_cbSpeed.GetCurSel(), c.speed);
        EXPECT_EQ(g_cbProfile.GetCurSel(), c.profile);
        EXPECT_EQ(Messages(), QStringList{kLoaded});
        // The worker sends its three queries in this order, one line each.
        const std::vector<std::string> queries{"show network\n", "show ethernet\n", "show profile\n"};
        EXPECT_EQ(LinesReceived(), queries);
        EXPECT_EQ(LastLogEntries(2), (QStringList{"Load wlan ok", "Load serial ok"}));
        // While the link is connected, the connection fields stay disabled and the link stays
        // open.
        for (const platform::ui::CWnd* field : ConnectionFields()) EXPECT_FALSE(field->IsWindowEnabled());
        EXPECT_TRUE(usbconsole::UsbIsOpen(m_link));
    }
}

// A profile the list does not know leaves the selection alone, and the read still ends well.
TEST_F(LoadWorkerTest, SaysLoadedEvenWhenNoProfileMatches) {
    // The profile reply names a profile that the list does not contain.
    ConnectConsole({}, {.replies = {{"show profile", "show profile\r\n1     nothing_known\r\n#>"}}});
    g_cbProfile.SetCurSel(3);
    RunWorker(LoadWorker);
    EXPECT_EQ(g_cbProfile.GetCurSel(), 3);
    EXPECT_EQ(Messages(), QStringList{kLoaded});
}

TEST_F(LoadWorkerTest, ALostLinkInTheFirstQuerySkipsTheOthersAndDisconnects) {
    ConnectConsole();
    g_ipAddress.SetWindowText("1.2.3.4");
    // The window is preset to the state checked at the end, so that check shows the failure leaves
    // the window in that state.
    PresetWindow({.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true});
    m_scripted.ClearWrites();
    // Reads fail from the first one on, so the first query gets no reply.
    m_scripted.FailReadsFrom(0);

    RunWorker(LoadWorker);

    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    EXPECT_EQ(Messages(), QStringList{kConnectionError});
    std::string sent;
    for (const std::string& write : m_scripted.Writes()) sent += write;
    EXPECT_EQ(sent, "show network\n") << "only the first query may be sent";
    EXPECT_EQ(LinesReceived(), std::vector<std::string>{"show network\n"});
    // The address field keeps its text because no reply came.
    EXPECT_EQ(g_ipAddress.GetWindowText(), "1.2.3.4");
    EXPECT_EQ(LastLogEntries(2), (QStringList{"Load wlan ok", "Load serial ok"}));
    ExpectWindow({.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true});
    EXPECT_FALSE(usbconsole::UsbIsOpen(m_link));
}

}  // namespace
