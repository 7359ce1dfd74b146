/*
 * Checks how tq7ctl reads 'usb' command lines. The whole argument list goes through
 * ParseCommandLine, and each case compares the resulting UsbInvocation field by field with one
 * built from defaults plus the changes that case names. Options that take a value from a list,
 * such as --baud, --mode, --dhcp, --speed and --profile, are stored as positions in their settings
 * tables, so the expected values are indexes. A table of refused lines pins the text of each
 * error. A last test checks that every value in those tables, and every report name, appears in
 * the hand-written help.
 */
#include "tools/tq7ctl/usb/usb_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/flattened.h"
#include "tests/tools/refused_command_lines.h"
#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/command_table.h"
#include "tools/tq7ctl/help.h"

namespace tq7ctl {

// Googletest finds this overload by argument-dependent lookup, so it must sit in tq7ctl beside
// UsbInvocation. With it, a failed EXPECT_EQ prints the fields instead of raw bytes.
void PrintTo(const UsbInvocation& usb, std::ostream* out) {
    // Prints an engaged optional's value and '-' for an empty one, so unset fields stay visible.
    const auto optional = [](const auto& value) { return value ? ::testing::PrintToString(*value) : "-"; };
    *out << "{json " << usb.json << ", device " << optional(usb.device) << ", baud " << usb.baudPosition << ", mode "
         << usb.modePosition << ", login " << usb.login << ", stdin " << usb.passwordStdin << ", verbose "
         << usb.verbose << ", ip " << optional(usb.ipAddress) << ", mask " << optional(usb.submask) << ", gateway "
         << optional(usb.gateway) << ", dhcp " << optional(usb.dhcp) << ", speed " << optional(usb.speed)
         << ", profile " << optional(usb.profile) << ", file '" << usb.file << "', reports "
         << ::testing::PrintToString(usb.reports) << ", ip start " << optional(usb.ipStart) << ", count "
         << optional(usb.count) << ", log " << optional(usb.log) << "}";
}

namespace {

// The whole command line, so that the hand-over from the tool's own parser is covered too.
ParsedCommandLine Parse(const std::vector<std::string_view>& args) { return ParseCommandLine(args); }

// Starts from a default UsbInvocation and applies the change, so each expected value names only
// the fields that differ from the defaults.
template <typename Change>
UsbInvocation Usb(Change change) {
    UsbInvocation usb;
    change(usb);
    return usb;
}

// Positions 0 to 4 follow the report names in the order the refusal message lists them: device,
// ethernet, network, uptime, permissions. With no names, or with --all, usb report selects all
// five in this order.
const std::vector<int> kEveryReport{0, 1, 2, 3, 4};

TEST(UsbCommandLine, ReadsEachCommandWithItsOptionsAndDefaults) {
    struct Case {
        std::vector<std::string_view> args;
        UsbInvocation expected;
    };
    const Case cases[] = {
        {{"usb", "list"}, UsbInvocation{}},
        {{"usb", "list", "--json"}, Usb([](UsbInvocation& u) { u.json = true; })},
        // Nothing given: 9600 bit/s, 8N1, user root, the only converter, the password asked for.
        {{"usb", "show"}, Usb([](UsbInvocation& u) {
             // Position 5 in the list 300, 600, 1200, 2400, 4800, 9600, … is 9600 bit/s.
             u.baudPosition = 5;
             // Position 1 in the mode list '8N2', '8N1', '8E1', '8O1' is 8N1.
             u.modePosition = 1;
             u.login = "root";
         })},
        {{"usb", "show", "--json", "--device", "ttyUSB0", "--baud", "115200", "--mode", "8e1", "--login", "admin",
          "--password-stdin"},
         Usb([](UsbInvocation& u) {
             u.json = true;
             u.device = "ttyUSB0";
             // 115200 is the tenth and last baud rate, position 9.
             u.baudPosition = 9;
             // Mode values are matched without regard to case, so "8e1" gives position 2.
             u.modePosition = 2;
             u.login = "admin";
             u.passwordStdin = true;
         })},
        {{"usb", "restart", "--device=TQ7 converter, COM 0", "--baud=300", "--mode=8O1", "--login=operator"},
         Usb([](UsbInvocation& u) {
             // The joined form keeps the whole value, spaces and comma included.
             u.device = "TQ7 converter, COM 0";
             u.baudPosition = 0;
             u.modePosition = 3;
             u.login = "operator";
         })},
        {{"usb", "restart", "--mode", "8N2", "--device", "-", "--verbose"}, Usb([](UsbInvocation& u) {
             u.modePosition = 0;
             // A lone "-" is taken as a value, while "--json" after --device is refused as a
             // missing value.
             u.device = "-";
             u.verbose = true;
         })},
        // Sixteen characters, counted as characters, not as the bytes of their UTF-8.
        {{"usb", "restart", "--login", "abcdefghijklmnop"},
         Usb([](UsbInvocation& u) { u.login = "abcdefghijklmnop"; })},
        {{"usb", "restart", "--login", "ääääääääüüüüüüüü"},
         Usb([](UsbInvocation& u) { u.login = "ääääääääüüüüüüüü"; })},
        {{"usb", "set", "--dhcp", "off", "--ip", "192.168.1.20", "--mask", "255.255.255.0", "--gateway", "192.168.1.1",
          "--password-stdin"},
         Usb([](UsbInvocation& u) {
             // --dhcp stores the position in 'On', 'Off', so "off" gives 1, not a boolean false.
             u.dhcp = 1;
             u.ipAddress = "192.168.1.20";
             u.submask = "255.255.255.0";
             u.gateway = "192.168.1.1";
             u.passwordStdin = true;
         })},
        // Whether the converter's DHCP ends up off is known only once its settings are read.
        {{"usb", "set", "--gateway=10.0.0.1"}, Usb([](UsbInvocation& u) { u.gateway = "10.0.0.1"; })},
        {{"usb", "set", "--dhcp=ON"}, Usb([](UsbInvocation& u) { u.dhcp = 0; })},
        {{"usb", "set", "--speed", "AUTO"}, Usb([](UsbInvocation& u) { u.speed = 0; })},
        {{"usb", "set", "--speed=100 mbit/s", "--profile", "tcp sockets"}, Usb([](UsbInvocation& u) {
             // "100 mbit/s" matches '100 Mbit/s' without regard to case, position 2 after 'auto'
             // and '10 Mbit/s'.
             u.speed = 2;
             // Profile positions follow the list in the refusal message: 'TCP Sockets' is 4. Both
             // 'Serial Brigde' and 'Serial Bridge' give 5, and both 'PPP Server' and 'pp server'
             // give 9.
             u.profile = 4;
         })},
        {{"usb", "set", "--profile", "Serial Brigde"}, Usb([](UsbInvocation& u) { u.profile = 5; })},
        {{"usb", "set", "--profile=PPP SERVER"}, Usb([](UsbInvocation& u) { u.profile = 9; })},
        {{"usb", "set", "--dhcp", "off", "--restart"}, Usb([](UsbInvocation& u) {
             u.dhcp = 1;
             u.restart = true;
         })},
        {{"usb", "load", "--restart", "x.txt"}, Usb([](UsbInvocation& u) {
             // The FILE operand may come after options.
             u.file = "x.txt";
             u.restart = true;
         })},
        {{"usb", "provision", "site.txt", "--ip-start", "10.0.0.2", "--count", "12", "--log", "units.csv", "--login",
          "admin"},
         Usb([](UsbInvocation& u) {
             // Provision's TEMPLATE operand fills the same file field as save and load; --ip-start
             // is kept as text, while --count is read as a number.
             u.file = "site.txt";
             u.ipStart = "10.0.0.2";
             u.count = 12;
             u.log = "units.csv";
             // Provision accepts --login, but it refuses --device.
             u.login = "admin";
         })},
        // As the configuration file spells them.
        {{"usb", "set", "--profile", "Serial Bridge"}, Usb([](UsbInvocation& u) { u.profile = 5; })},
        {{"usb", "set", "--profile=pp server"}, Usb([](UsbInvocation& u) { u.profile = 9; })},
        {{"usb", "save", "TQ7_config.txt"}, Usb([](UsbInvocation& u) { u.file = "TQ7_config.txt"; })},
        {{"usb", "save", "-", "--password-stdin"}, Usb([](UsbInvocation& u) {
             // For save, "-" means standard output.
             u.file = "-";
             u.passwordStdin = true;
         })},
        {{"usb", "load", "--password-stdin", "saved.txt"}, Usb([](UsbInvocation& u) {
             u.file = "saved.txt";
             // Load may read its password from standard input only while its file is a path; with
             // "-" both would need standard input, and that is refused.
             u.passwordStdin = true;
         })},
        {{"usb", "load", "-"}, Usb([](UsbInvocation& u) { u.file = "-"; })},
        {{"usb", "report"}, Usb([](UsbInvocation& u) { u.reports = kEveryReport; })},
        {{"usb", "report", "--all"}, Usb([](UsbInvocation& u) { u.reports = kEveryReport; })},
        // Named reports come in the order named.
        {{"usb", "report", "uptime", "--device", "ttyUSB1", "Device"}, Usb([](UsbInvocation& u) {
             // Report names match without regard to case and keep the order given, so "uptime …
             // Device" gives {3, 0]; an option may sit between them.
             u.reports = {3, 0};
             u.device = "ttyUSB1";
         })},
        {{"usb", "report", "permissions", "network", "ethernet", "uptime", "device"}, Usb([](UsbInvocation& u) {
             // Five names in a new order map one by one: permissions 4, network 2, ethernet 1,
             // uptime 3, device 0.
             u.reports = {4, 2, 1, 3, 0};
         })},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        ASSERT_TRUE(parsed.invocation) << shown << ": " << parsed.error;
        // The chosen command-table entry is checked too: its path must be "usb" plus the command
        // word, such as "usb show".
        EXPECT_EQ(parsed.entry->line.path, std::string(c.args[0]) + " " + std::string(c.args[1])) << shown;
        // The whole UsbInvocation is compared, so an unexpected change in any field fails here.
        EXPECT_EQ(parsed.invocation->usb, c.expected) << shown;
    }
}

// -h or --help is honored after usb alone, after a command, and after options that would otherwise
// be read.
TEST(UsbCommandLine, HelpAnywhereGivesTheHelp) {
    const std::vector<std::vector<std::string_view>> cases{
        {"usb", "--help"}, {"usb", "-h"}, {"usb", "show", "--help"}, {"usb", "set", "--dhcp", "on", "-h"}};
    for (const auto& args : cases) {
        const ParsedCommandLine parsed = Parse(args);
        ASSERT_TRUE(parsed.invocation) << ::testing::PrintToString(args) << ": " << parsed.error;
        // The help flag is read from the parse result itself, not from the invocation.
        EXPECT_TRUE(parsed.help) << ::testing::PrintToString(args);
    }
}

TEST(UsbCommandLine, RefusesWhatItCannotReadAndSaysWhy) {
    // Command words must match exactly ('LIST' is refused), while duplicate report names are found
    // without regard to case ('network', 'NETWORK'). Baud values must match exactly, so '09600' is
    // refused. 'Serial Bridges' is refused even though 'Serial Bridge' and 'Serial Brigde' are
    // accepted. A joined empty value ('--device=') needs a value, while a separate empty argument
    // is a bad value. A login containing a newline, tab or DEL is refused. usb set needs at least
    // one setting: --restart, --device and --login don't count. --ip, --mask and --gateway can't
    // be given with DHCP on.
    const RefusedCommandLine cases[] = {
        {{"usb"}, "usb needs a command: list, show, set, save, load, report, restart or provision"},
        {{"usb", "frob"},
         "unknown usb command 'frob': expected list, show, set, save, load, report, restart or provision"},
        {{"usb", "LIST"}, "unknown usb command 'LIST'"},
        {{"usb", "--json"}, "unknown usb command '--json'"},
        // Options a command does not take.
        {{"usb", "list", "--device", "ttyUSB0"}, "unknown option '--device' for usb list"},
        {{"usb", "list", "--password-stdin"}, "unknown option '--password-stdin' for usb list"},
        {{"usb", "set", "--json", "--dhcp", "on"}, "unknown option '--json' for usb set"},
        {{"usb", "show", "--all"}, "unknown option '--all' for usb show"},
        {{"usb", "show", "--ip", "10.0.0.7"}, "unknown option '--ip' for usb show"},
        {{"usb", "report", "--profile", "Custom"}, "unknown option '--profile' for usb report"},
        {{"usb", "show", "--loopback"}, "unknown option '--loopback' for usb show"},
        {{"usb", "show", "--json=1"}, "unknown option '--json=1' for usb show"},
        {{"usb", "show", "--baudrate", "9600"}, "unknown option '--baudrate' for usb show"},
        {{"usb", "show", "-x"}, "unknown option '-x' for usb show"},
        {{"usb", "show", "--password", "secret"}, "unknown option '--password' for usb show"},
        {{"usb", "list", "extra"}, "unexpected argument 'extra' for usb list"},
        {{"usb", "restart", "now"}, "unexpected argument 'now' for usb restart"},
        // Values missing, or not in their list.
        {{"usb", "show", "--baud"}, "--baud needs a value"},
        {{"usb", "show", "--device", "--json"}, "--device needs a value"},
        {{"usb", "show", "--baud", "9601"},
         "bad value for --baud '9601': expected one of '300', '600', '1200', '2400', '4800', '9600', "
         "'19200', "
         "'38400', '57600', '115200'"},
        {{"usb", "show", "--baud=09600"}, "bad value for --baud '09600'"},
        {{"usb", "show", "--baud", "9600 bit/s"}, "bad value for --baud '9600 bit/s'"},
        {{"usb", "show", "--mode", "7N1"}, "bad value for --mode '7N1': expected one of '8N2', '8N1', '8E1', '8O1'"},
        {{"usb", "set", "--dhcp", "yes"}, "bad value for --dhcp 'yes': expected one of 'On', 'Off'"},
        {{"usb", "set", "--speed", "100"},
         "bad value for --speed '100': expected one of 'auto', '10 Mbit/s', '100 Mbit/s'"},
        {{"usb", "set", "--speed="}, "--speed needs a value"},
        {{"usb", "set", "--profile", "Serial Bridges"},
         "bad value for --profile 'Serial Bridges': expected one of 'Console Management', 'Industrial "
         "Automation', "
         "'Modem Emulation', 'RealPort', 'TCP Sockets', 'Serial Brigde', 'UDP Sockets', 'Custom', "
         "'Local configuration', 'PPP Server'"},
        {{"usb", "set", "--ip", "10.0.0"}, "bad value for --ip '10.0.0': expected four decimal octets"},
        {{"usb", "set", "--mask=255.255.255.256"}, "bad value for --mask '255.255.255.256'"},
        {{"usb", "set", "--gateway", "010.0.0.1"}, "bad value for --gateway '010.0.0.1'"},
        {{"usb", "show", "--device="}, "--device needs a value"},
        {{"usb", "show", "--device", ""}, "bad value for --device ''"},
        {{"usb", "show", "--login", ""}, "bad value for --login '': expected a user name of 1 to 16 characters"},
        {{"usb", "show", "--login", "abcdefghijklmnopq"}, "bad value for --login 'abcdefghijklmnopq'"},
        {{"usb", "show", "--login", "root\nset network dhcp=on"}, "bad value for --login"},
        {{"usb", "show", "--login", "ro\tot"}, "bad value for --login"},
        {{"usb", "show", "--login", "ro\x7fot"}, "bad value for --login"},
        // Given twice, so one of the two would be dropped.
        {{"usb", "set", "--ip", "10.0.0.7", "--ip", "10.0.0.8"}, "--ip given twice"},
        {{"usb", "show", "--baud=9600", "--baud", "9600"}, "--baud given twice"},
        // Operands.
        {{"usb", "save"}, "usb save needs FILE"},
        {{"usb", "load", "--password-stdin"}, "usb load needs FILE"},
        {{"usb", "save", "a.txt", "b.txt"}, "unexpected argument 'b.txt' for usb save"},
        {{"usb", "save", ""}, "bad FILE '': expected a path, or '-' for standard output"},
        {{"usb", "load", ""}, "bad FILE '': expected a path, or '-' for standard input"},
        {{"usb", "report", "device", "uptime", "device"}, "report 'device' named twice"},
        {{"usb", "report", "network", "NETWORK"}, "report 'NETWORK' named twice"},
        {{"usb", "report", "--all", "uptime"}, "usb report takes --all or report names, not both"},
        {{"usb", "report", "status"},
         "unknown report 'status': expected one of 'device', 'ethernet', 'network', 'uptime', 'permissions'"},
        // What the options say together.
        {{"usb", "set"}, "usb set needs something to set: --ip, --mask, --gateway, --dhcp, --speed or --profile"},
        {{"usb", "set", "--restart"},
         "usb set needs something to set: --ip, --mask, --gateway, --dhcp, --speed or --profile"},
        {{"usb", "show", "--restart"}, "unknown option '--restart' for usb show"},
        {{"usb", "set", "--device", "ttyUSB0", "--login", "admin"}, "usb set needs something to set"},
        {{"usb", "set", "--dhcp", "on", "--gateway", "10.0.0.1"}, "--ip, --mask and --gateway go only with DHCP off"},
        {{"usb", "load", "-", "--password-stdin"}, "usb load - reads the file from standard input"},
        {{"usb", "provision", "site.txt"}, "usb provision needs --ip-start"},
        {{"usb", "provision", "--ip-start", "10.0.0.2"}, "usb provision needs TEMPLATE"},
        {{"usb", "provision", "site.txt", "--ip-start", "10.0.0"}, "bad value for --ip-start '10.0.0'"},
        {{"usb", "provision", "site.txt", "--ip-start", "10.0.0.2", "--count", "0"}, "bad value for --count '0'"},
        {{"usb", "provision", "site.txt", "--ip-start", "10.0.0.2", "--log="}, "--log needs a value"},
        {{"usb", "provision", "site.txt", "--ip-start", "10.0.0.2", "--device", "ttyUSB0"},
         "unknown option '--device' for usb provision"},
        {{"usb", "provision", "-", "--ip-start", "10.0.0.2", "--password-stdin"},
         "usb provision - reads the file from standard input"},
    };
    ExpectRefused(cases);
}

// The help lists the values by hand; each must be one the parser takes.
TEST(UsbCommandLine, HelpNamesTheCommandsOptionsAndEveryListValue) {
    // Commands, options, the environment names and the words the help uses for each report must
    // all appear in the help text.
    std::vector<std::string> words{
        "usb list",         "usb show",     "usb set",        "usb save",      "usb load",     "usb report",
        "usb restart",      "--device",     "--baud",         "--mode",        "--login",      "--ip",
        "--mask",           "--gateway",    "--dhcp",         "--speed",       "--profile",    "--all",
        "TQ7_SYSFS_ROOT",   "TQ7_DEV_ROOT", "display device", "show ethernet", "show network", "display uptime",
        "show permissions", "UTF-8"};
    // Each baud rate is searched for as its decimal digits, the same text the parser accepts.
    for (const auto& entry : settings::kBaudRates) words.push_back(std::to_string(entry.rate));
    for (const auto& entry : settings::kLineModes) words.emplace_back(entry.text);
    for (const auto& entry : settings::kDhcpModes) words.emplace_back(entry.text);
    for (const auto& entry : settings::kEthernetSpeeds) words.emplace_back(entry.text);
    for (const auto& entry : settings::kSerialProfiles) words.emplace_back(entry.text);
    // Each value from the settings tables and each report name is added, so a value added to a
    // table but left out of the help fails here.
    for (const std::string_view name : kUsbReportNames) words.emplace_back(name);
    for (const std::string& word : words) EXPECT_NE(Flattened(HelpText()).find(word), std::string::npos) << word;
    // The usb command's own help is found by its path "usb" in the program's command table; the
    // dereference assumes that command is present.
    const std::string usbHelp =
        CommandHelp(*std::ranges::find(Tq7ctlProgram().commands, "usb", &cmdline::Command::path));
    for (std::string_view word : {"usb list", "usb set", "usb report", "--password-stdin"})
        EXPECT_NE(usbHelp.find(word), std::string_view::npos) << word;
}

}  // namespace
}  // namespace tq7ctl
