// Each client owns its links, and a link keeps its own state: what one link finds, meets or is
// told leaves every other link as it was.

#include <gtest/gtest.h>

#include "tests/usb_console/link_fixture.h"
#include "usb_console/settings_exchanges.h"

namespace {

std::vector<std::int32_t> Ports(const std::vector<usbconsole::ConverterEntry>& converters) {
    std::vector<std::int32_t> ports;
    for (const usbconsole::ConverterEntry& converter : converters) ports.push_back(converter.comPort);
    return ports;
}

TEST_F(LinkTest, EachLinkKeepsTheDeviceListOfItsOwnSearch) {
    StartConsole({}, {}, 0);
    EXPECT_EQ(Ports(usbconsole::UsbFindConverters(m_link)), std::vector<std::int32_t>{0});
    StartConsole({}, {}, 1);
    usbconsole::UsbLink later(m_scripted);
    EXPECT_EQ(Ports(usbconsole::UsbFindConverters(later)), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Ports(usbconsole::UsbListedConverters(m_link)), std::vector<std::int32_t>{0});

    // Only the link that found the converter opens it by its entry.
    EXPECT_FALSE(usbconsole::UsbOpenConverter(m_link, m_events, "TQ7 Converter, COM 1"));
    EXPECT_EQ(m_events.Told(), Lines{kToldConnectionError});
    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    EXPECT_TRUE(usbconsole::UsbOpenConverter(later, m_events, "TQ7 Converter, COM 1"));
    EXPECT_EQ(later.errorState, usbconsole::kNoError);
}

TEST_F(LinkTest, ALinkLostLeavesAnotherLoggedIn) {
    sim::console::SimulatedConsole& first = StartConsole({}, {}, 0);
    sim::console::SimulatedConsole& second = StartConsole({}, {}, 1);
    usbconsole::UsbLink other(m_scripted);
    LogIn(m_link, 0);
    LogIn(other, 1);

    first.Unplug();
    usbconsole::ShownSettings shown = usbconsole::UnreadShownSettings();
    usbconsole::ShownSettingsSink sink(shown);
    EXPECT_FALSE(usbconsole::LoadSettings(m_link, m_events, sink));
    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    EXPECT_FALSE(usbconsole::UsbIsOpen(m_link));

    EXPECT_EQ(other.errorState, usbconsole::kNoError);
    EXPECT_TRUE(usbconsole::UsbIsOpen(other));
    EXPECT_TRUE(usbconsole::ConsoleShow(other, "display uptime"));
    EXPECT_EQ(usbconsole::ConsoleLogout(other, m_events, usbconsole::LogoutCaller::kDisconnect),
              usbconsole::LogoutResult::kLoggedOut);
    EXPECT_EQ(LinesReceived(second), (Lines{"display uptime\n", std::string("exit\0\r", 6)}));
}

TEST_F(LinkTest, ALinkThatGoesAwayGivesItsConverterUp) {
    StartConsole();
    {
        usbconsole::UsbLink window(m_scripted);
        LogIn(window);
    }
    // Held by nobody: another link opens it and finds the console still logged in.
    Open(m_link);
    EXPECT_EQ(usbconsole::ConsoleProbe(m_link, m_events), usbconsole::ConsoleStand::kLoggedIn);
}

}  // namespace
