/*
 * Checks how converter entries, settings and set outcomes become tab-separated lines and JSON.
 * Control bytes are escaped, valid UTF-8 passes through, and any byte that is not part of valid
 * UTF-8 is read as the character of the same value, so `\xb1` shows as `±` in both forms.
 */
#include "tools/tq7ctl/usb/usb_output.h"

#include <gtest/gtest.h>

#include <string>

namespace tq7ctl {
namespace {

// What a sysfs string or a converter can hold, and how each keeps a line and JSON whole.
TEST(UsbOutput, KeepsEveryTextInItsColumnAndEveryJsonValid) {
    // One raw string with the two renderings it must get: `line` for the tab-separated form and
    // `json` as a quoted JSON string.
    struct Case {
        std::string text;
        std::string line;
        std::string json;
    };
    const Case cases[] = {
        {"TQ7 Converter, COM 0", "TQ7 Converter, COM 0", "\"TQ7 Converter, COM 0\""},
        {"Konwerter \u00f3\u015b", "Konwerter \u00f3\u015b", "\"Konwerter \u00f3\u015b\""},  // UTF-8 stays
        {"tab\there\nnew", "tab\\x09here\\x0anew", "\"tab\\u0009here\\u000anew\""},
        {"quote \" back \\", "quote \" back \\\\", "\"quote \\\" back \\\\\""},
        {"latin \xb1 only", "latin \u00b1 only", "\"latin \\u00b1 only\""},  // a byte no UTF-8 has
        {"cut \xc3", "cut \u00c3", "\"cut \\u00c3\""},
        {"del \x7f", "del \\x7f", "\"del \\u007f\""},
    };
    for (const Case& c : cases) {
        // The same text serves as entry and serial. The id 0x04036009 is printed as its upper and
        // lower 16 bits in hex, "0403:6009".
        const usbconsole::ConverterEntry converter{c.text, 3, 0x04036009, c.text};
        // Fields are joined by tabs, so a raw tab or newline would break the columns; that is why
        // they appear as `\x09` and `\x0a`.
        EXPECT_EQ(ConverterLine(converter, "/dev/ttyUSB3"), c.line + "\t/dev/ttyUSB3\t0403:6009\t" + c.line) << c.text;
        EXPECT_EQ(ConverterJson(converter, "/dev/ttyUSB3"),
                  "{\"entry\":" + c.json + ",\"tty\":\"/dev/ttyUSB3\",\"id\":\"0403:6009\",\"serial\":" + c.json + "}")
            << c.text;
    }
}

TEST(UsbOutput, ShowsTheSettingsUnderTheFilesKeys) {
    // An empty gateway still gets its key, and `\xe9` is a lone Latin-1 byte that must come out as
    // `é`.
    const settings::ConfigFileValues values{"10.0.0.9", "255.0.0.0", "", "Off", "100 Mbit/s", "Caf\xe9"};
    EXPECT_EQ(SettingsLines(values),
              "ip: 10.0.0.9\nsubmask: 255.0.0.0\ngateway: \ndhcp: Off\nspeed: 100 Mbit/s\n"
              "serial port profile: Caf\u00e9\n");
    EXPECT_EQ(SettingsJson(values),
              "{\"ip\":\"10.0.0.9\",\"submask\":\"255.0.0.0\",\"gateway\":\"\",\"dhcp\":\"Off\","
              "\"speed\":\"100 Mbit/s\",\"serial port profile\":\"Caf\u00e9\"}\n");
}

TEST(UsbOutput, SaysOfEachSetLineWhatBecameOfIt) {
    // The command loses its trailing newline and gains a tab. State 0 reads "ok", a refusal keeps
    // its text with CR and LF escaped, and state 1 gets a fixed message.
    EXPECT_EQ(SetOutcomeLine({"set ethernet speed=10\n", 0, ""}), "set ethernet speed=10\tok\n");
    EXPECT_EQ(SetOutcomeLine({"set network static=on\n", 2,
                              "error: r\xe9"
                              "fus\r\n"}),
              "set network static=on\terror: r\u00e9fus\\x0d\\x0a\n");
    EXPECT_EQ(SetOutcomeLine({"set network dhcp=on\n", 1, ""}), "set network dhcp=on\tno answer: the link failed\n");
}

}  // namespace
}  // namespace tq7ctl
