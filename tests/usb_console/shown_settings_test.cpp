// The picture of the settings both clients share: what a field shows for a text, and what a
// loaded file shows.

#include "usb_console/shown_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownAddressText, KeepsAWholeAddressAndBlanksAnythingElse) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"10.0.0.9", "10.0.0.9"},
        {"255.255.255.255", "255.255.255.255"},
        {"010.001.000.009", "10.1.0.9"},  // the field drops leading zeros
        {"0.0.0.0", "0.0.0.0"},
        {"256.1.1.1", ""},
        {"1.2.3", ""},
        {"1.2.3.4.5", ""},
        {"1.2.3.4 ", ""},
        {" 1.2.3.4", ""},
        {"1..3.4", ""},
        {"1.2.3.0004", ""},
        {"a.b.c.d", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(usbconsole::ShownAddressText(c.text), c.shown) << c.text;
}

// A list value selects the entry it stands for in any case, by the file's text or the list's; any
// other text shows unselected and cannot be sent or saved.
TEST(ShownFromFile, SelectsWhatAFileTextStandsForAndShowsAnyOtherTextUnselected) {
    const usbconsole::ShownSettings shown = usbconsole::ShownFromFile({.ipAddress = "10.0.0.9",
                                                                       .submask = "255.0.0",
                                                                       .gateway = "",
                                                                       .dhcp = "off",
                                                                       .speed = "10 mbit/s",
                                                                       .profile = "Serial Bridge"});
    EXPECT_EQ(shown.ipAddress.text, "10.0.0.9");
    EXPECT_EQ(shown.submask.text, "");  // no whole address
    EXPECT_EQ(shown.dhcp.position, settings::kDhcpOff);
    EXPECT_EQ(shown.speed.position, 1);
    EXPECT_EQ(shown.speed.text, "10 Mbit/s");
    EXPECT_EQ(shown.profile.position, 5);  // the file's text, though the list shows "Serial Brigde"
    EXPECT_EQ(shown.profile.text, "Serial Brigde");
    EXPECT_EQ(usbconsole::ShownFromFile({.profile = "ppp server"}).profile.position, 9);  // the list's text

    const usbconsole::ShownSettings other =
        usbconsole::ShownFromFile({.dhcp = "On", .speed = "1 Gbit/s", .profile = "Custom"});
    EXPECT_EQ(other.speed.position, settings::kNoPosition);
    EXPECT_EQ(other.speed.text, "1 Gbit/s");
    EXPECT_EQ(usbconsole::WhyNotAsShown(other, usbconsole::ShownUse::kSave),
              "Speed: no entry of the list is chosen; the field shows \"1 Gbit/s\". Choose an entry from the list.");
}

// Every road that sends the shown settings (the window's Save configration, usb set, usb load,
// usb provision) goes through this check, so one table covers the rule for all of them.
TEST(WhyNotAsShown, RefusesToSendAddressesAConverterCannotWorkWithButSavesThemToAFile) {
    struct Case {
        const char* address;
        const char* mask;
        const char* gateway;
        const char* why;  // "" when they go
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "", ""},
        {"192.168.1.10", "255.255.255.0", "0.0.0.0", ""},
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", ""},
        {"192.168.1.10", "255.0.255.0", "", "255.0.255.0 is no subnet mask."},
        {"0.0.0.0", "255.255.255.0", "",
         "The IP address 0.0.0.0 is no host address (0.x.x.x, loopback, multicast or reserved)."},
        {"255.255.255.255", "255.255.255.0", "",
         "The IP address 255.255.255.255 is no host address (0.x.x.x, loopback, multicast or reserved)."},
        {"192.168.1.0", "255.255.255.0", "",
         "The IP address 192.168.1.0 is the address of the subnet 192.168.1.0/24 itself, no host in it."},
        {"192.168.1.10", "255.255.255.0", "10.0.0.1", "The gateway 10.0.0.1 is outside the subnet 192.168.1.0/24."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << " " << c.mask << " " << c.gateway);
        usbconsole::ShownSettings shown{{c.address},
                                        {c.mask},
                                        {c.gateway},
                                        usbconsole::ChoiceOfDhcp(settings::kDhcpOff),
                                        usbconsole::ChoiceOfSpeed(0),
                                        usbconsole::ChoiceOfProfile(0)};
        EXPECT_EQ(usbconsole::WhyNotAsShown(shown, usbconsole::ShownUse::kSend).value_or(""), c.why);
        EXPECT_EQ(usbconsole::WhyNotAsShown(shown, usbconsole::ShownUse::kSave),
                  std::nullopt);                                   // a file holds what it is given
        shown.dhcp = usbconsole::ChoiceOfDhcp(settings::kDhcpOn);  // DHCP on needs no address
        EXPECT_EQ(usbconsole::WhyNotAsShown(shown, usbconsole::ShownUse::kSend), std::nullopt);
    }
}

}  // namespace
