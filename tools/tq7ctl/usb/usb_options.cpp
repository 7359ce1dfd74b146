/*
 * Defines the option and option-group objects that the usb commands' table entries point to, and
 * the report-name operand. The value lists of --baud, --mode, --dhcp, --speed and --profile are
 * built from the settings tables when these objects are initialised, so their words follow each
 * table's row order. Two groups share the "USB OPTIONS" heading: kUsbOptions for the commands that
 * reach a chosen converter, and kProvisionOptions, which is the same group without --device.
 * ProfileFileTexts builds its list once, on its first call.
 */
#include "tools/tq7ctl/usb/usb_options.h"

#include "settings/value_tables.h"

namespace tq7ctl {
namespace {

// Reads one member, through the pointer-to-member `column`, from every row in table order. Entry i
// of the result therefore belongs to row i, so a word's position in the list is also its row in
// the settings table.
template <typename Table, typename Column>
std::vector<std::string> ColumnTexts(const Table& table, Column column) {
    std::vector<std::string> texts;
    for (const auto& row : table) texts.emplace_back(row.*column);
    return texts;
}

// The baud table holds numbers rather than texts, so each rate is written in decimal; a row with
// rate 9600 gives "9600".
std::vector<std::string> BaudRateTexts() {
    std::vector<std::string> texts;
    for (const settings::BaudRateEntry& entry : settings::kBaudRates) texts.push_back(std::to_string(entry.rate));
    return texts;
}

}  // namespace

namespace option {

const cmdline::Option kUsbJson{"--json", "", "JSON instead of lines, as said above"};
// Its completion comes from kConverterTtys, not from a settings table.
const cmdline::Option kDevice{"--device", "TEXT",
                              "the converter: its entry text as usb list prints it, its tty\n"
                              "(ttyUSB0) or a path that leads to the tty (/dev/ttyUSB0,\n"
                              "/dev/serial/by-id/...). Default: the only one attached;\n"
                              "with several, a usage error names them.",
                              cmdline::kConverterTtys};
const cmdline::Option kBaud{"--baud",
                            "N",
                            "the line speed in bit/s: 300, 600, 1200, 2400, 4800, 9600\n"
                            "(default), 19200, 38400, 57600 or 115200.",
                            {BaudRateTexts()}};
const cmdline::Option kMode{"--mode",
                            "MODE",
                            "the framing: 8N2, 8N1 (default), 8E1 or 8O1.",
                            {ColumnTexts(settings::kLineModes, &settings::LineModeEntry::text)}};
const cmdline::Option kLogin{"--login", "USER", "the console's user name, 1 to 16 characters (default root)."};
const cmdline::Option kUsbPasswordStdin{"--password-stdin", "",
                                        "the console password from standard input (see Password)."};
const cmdline::Option kUsbVerbose{"--verbose", "",
                                  "the exchange log on standard error as it grows, as the window\n"
                                  "keeps it: every line sent to the console and every reply, one\n"
                                  "a line, quoted; the password is shown as \"(the password)\",\n"
                                  "also inside a reply that echoes it."};

const cmdline::Option kIp{"--ip", "A", "the IP address, dotted IPv4"};
const cmdline::Option kDhcp{"--dhcp",
                            "on|off",
                            "whether the converter takes its address from DHCP",
                            {ColumnTexts(settings::kDhcpModes, &settings::DhcpEntry::text)}};
const cmdline::Option kSpeed{"--speed",
                             "TEXT",
                             "the Ethernet speed",
                             {ColumnTexts(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::text)}};
const cmdline::Option kProfile{"--profile",
                               "TEXT",
                               "the serial port profile",
                               {ColumnTexts(settings::kSerialProfiles, &settings::SerialProfileEntry::text)}};
const cmdline::Option kRestart{"--restart", "", "restart it in the same login once every line was accepted"};
const cmdline::Option kAll{"--all", "", "every report, as when no NAME is given"};

// The function-local static is built on the first call, and every later call returns that same
// vector. Entry i is the file text of the --profile word at the same position i.
const std::vector<std::string>& ProfileFileTexts() {
    static const std::vector<std::string> texts =
        ColumnTexts(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText);
    return texts;
}

// Holds only the connection options; --json and the set options are not in it.
const cmdline::OptionGroup kUsbOptions{"USB OPTIONS",
                                       {&kDevice, &kBaud, &kMode, &kLogin, &kUsbPasswordStdin, &kUsbVerbose}};

const cmdline::Option kProvisionIpStart{"--ip-start", "A",
                                        "the address the first unit gets, dotted IPv4 (required); each\n"
                                        "next unit gets the next free one in its network"};
const cmdline::Option kCount{"--count", "N", "end once N units took their settings (default: until stopped)"};
const cmdline::Option kLog{"--log", "FILE.csv",
                           "append a row for every unit to this CSV file, and skip the\n"
                           "addresses it records as given",
                           cmdline::kAnyFile};
// Same heading and order as kUsbOptions, minus kDevice.
const cmdline::OptionGroup kProvisionOptions{"USB OPTIONS",
                                             {&kBaud, &kMode, &kLogin, &kUsbPasswordStdin, &kUsbVerbose}};

}  // namespace option

// The completion words are copied from kUsbReportNames, so their order is the dialog's order.
const cmdline::Operand kReportNames{"NAME", true, {{kUsbReportNames.begin(), kUsbReportNames.end()}}};

}  // namespace tq7ctl
