// Each client owns its links, and a link keeps its own state: what one link finds, meets or is
// told leaves every other link as it was.

#include <gtest/gtest.h>

#include "tests/usb_console/link_fixture.h"
#include "usb_console/settings_exchanges.h"

namespace {

std::vector<std::int32_t> Ports(const std::vector<ConverterEntry>& converters) {
    std::vector<std::int32_t> ports;
    for (const ConverterEntry& converter : converters) ports.push_back(converter.comPort);
    return ports;
}

TEST_F(LinkTest, EachLinkKeepsTheDeviceListOfItsOwnSearch) {
    StartConsole({}, {}, 0);
    EXPECT_EQ(Ports(UsbFindConverters(m_link)), std::vector<std::int32_t>{0});
    StartConsole({}, {}, 1);
    UsbLink later(m_scripted);
    EXPECT_EQ(Ports(UsbFindConverters(later)), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Ports(UsbListedConverters(m_link)), std::vector<std::int32_t>{0});

    // Only the link that found the converter opens it by its entry.
    EXPECT_FALSE(UsbOpenConverter(m_link, m_events, "TQ7 Converter, COM 1"));
    EXPECT_EQ(m_events.Told(), Lines{kToldConnectionError});
    EXPECT_EQ(m_link.errorState, kLinkFailed);
    EXPECT_TRUE(UsbOpenConverter(later, m_events, "TQ7 Converter, COM 1"));
    EXPECT_EQ(later.errorState, kNoError);
}

TEST_F(LinkTest, ALinkLostLeavesAnotherLoggedIn) {
    sim::console::SimulatedConsole& first = StartConsole({}, {}, 0);
    sim::console::SimulatedConsole& second = StartConsole({}, {}, 1);
    UsbLink other(m_scripted);
    LogIn(m_link, 0);
    LogIn(other, 1);

    first.Unplug();
    ShownSettings shown = UnreadShownSettings();
    ShownSettingsSink sink(shown);
    EXPECT_FALSE(LoadSettings(m_link, m_events, sink));
    EXPECT_EQ(m_link.errorState, kLinkFailed);
    EXPECT_FALSE(UsbIsOpen(m_link));

    EXPECT_EQ(other.errorState, kNoError);
    EXPECT_TRUE(UsbIsOpen(other));
    EXPECT_TRUE(ConsoleShow(other, "display uptime"));
    EXPECT_EQ(ConsoleLogout(other, m_events, LogoutCaller::kDisconnect), LogoutResult::kLoggedOut);
    EXPECT_EQ(LinesReceived(second), (Lines{"display uptime\n", std::string("exit\0\r", 6)}));
}

TEST_F(LinkTest, ALinkThatGoesAwayGivesItsConverterUp) {
    StartConsole();
    {
        UsbLink window(m_scripted);
        LogIn(window);
    }
    // Held by nobody: another link opens it and finds the console still logged in.
    Open(m_link);
    EXPECT_EQ(ConsoleProbe(m_link, m_events), ConsoleStand::kLoggedIn);
}

}  // namespace
