/*
 * Builds tq7ctl's command table once, on the first call to Tq7ctlProgram, from the option objects
 * defined here and the value tables of settings. Each command entry gives, in order, its name, its
 * CommandId, the shared option group it takes, its own options, its operands and the help printed
 * for it. Options whose values come from a fixed list take their completion words straight from
 * those tables, so the words follow the tables. CommandWithId looks entries up in that same static
 * program by id.
 */
#include "tools/tq7ctl/option_table.h"

#include <algorithm>

#include "settings/value_tables.h"
#include "tools/tq7ctl/plan/plan_command_line.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {
namespace {

// Collects one string per row of a settings table from the member `column` points to. Row order is
// kept, so a word's position is its row's position.
template <typename Table, typename Column>
std::vector<std::string> ColumnTexts(const Table& table, Column column) {
    std::vector<std::string> texts;
    for (const auto& row : table) texts.emplace_back(row.*column);
    return texts;
}

// The rates are numbers in the table, so their words are their decimal texts in table order; a
// rate of 9600 gives "9600".
std::vector<std::string> BaudRateTexts() {
    std::vector<std::string> texts;
    for (const settings::BaudRateEntry& entry : settings::kBaudRates) texts.push_back(std::to_string(entry.rate));
    return texts;
}

// An empty word list with the flag set. It is shared by every option and operand here that takes a
// path: --device, --log, FILE, PLAN and TEMPLATE.
const cmdline::Completion kAnyFile{{}, true};

}  // namespace

namespace option {

// The second field is the value's placeholder, empty for an option that takes no value, and the
// third is its help, split into lines by '\n'.
const cmdline::Option kVersion{"--version", "", "the version"};

// The "(default 3)" is help text alone: nothing in this entry sets the value, so it has to agree
// with whatever reads --seconds.
const cmdline::Option kSeconds{"--seconds", "N", "how long to listen, a whole number of seconds above 0\n(default 3)"};
// Taken by discover and query; apply uses its own JSON option, and the usb commands use kUsbJson.
const cmdline::Option kJson{"--json", "", "each answer as one JSON object on a line, with every field\nof the answer"};
const cmdline::Option kVerbose{"--verbose", "",
                               "first name, on standard error, each local address it\n"
                               "searches through; when nothing answered, say what is the\n"
                               "likely cause"};
// kLoopback and kInterface are both offered by every LAN command that searches: discover, query,
// set-network, dhcp, reboot, plan and apply.
const cmdline::Option kLoopback{"--loopback", "",
                                "this computer's loopback alone: that is where tq7sim serves\n"
                                "its converters unless told otherwise"};
const cmdline::Option kInterface{"--interface",
                                 "NAME",
                                 "search through this interface alone, every IPv4 address of\n"
                                 "it; repeat it for more. A name that is not up and able to\n"
                                 "multicast is a usage error that lists the usable ones.",
                                 {},
                                 true};
// The 5 seconds and 3 silent rounds are text here; nothing in this entry sets them.
const cmdline::Option kWatch{"--watch", "",
                             "ask again every 5 seconds until interrupted (Ctrl-C), and\n"
                             "print a line each time a converter appears, changes, falls\n"
                             "silent (3 rounds without an answer) or comes back"};
// The N it waits is the one --seconds gives.
const cmdline::Option kCsv{"--csv", "",
                           "wait the N seconds, then write every field of every\n"
                           "converter as CSV: a header line, one line per converter and\n"
                           "interface that heard it"};
// The LAN commands' password option, taken by set-network, dhcp, reboot and apply. The usb
// commands use kUsbPasswordStdin under the same name.
const cmdline::Option kPasswordStdin{"--password-stdin", "",
                                     "the converter's password from the first line of standard\ninput"};
const cmdline::Option kWait{"--wait", "",
                            "then ask the converter to describe itself until it answers\n"
                            "again, and print how long that took"};

// A second "--json" object with its own help for the usb commands, whose command help explains the
// JSON ("as said above"); kJson stays with the LAN commands.
const cmdline::Option kUsbJson{"--json", "", "JSON instead of lines, as said above"};
// Completes as a file, since the value may be a path under /dev; entry texts and tty names are not
// offered as words.
const cmdline::Option kDevice{"--device", "TEXT",
                              "the converter: its entry text as usb list prints it, its tty\n"
                              "(ttyUSB0) or a path that leads to the tty (/dev/ttyUSB0,\n"
                              "/dev/serial/by-id/...). Default: the only one attached;\n"
                              "with several, a usage error names them.",
                              kAnyFile};
// Its words are the rates of settings::kBaudRates, which the header also makes the accepted
// values. The rate list in the help is written out by hand, so changing the table needs the help
// changed too.
const cmdline::Option kBaud{"--baud",
                            "N",
                            "the line speed in bit/s: 300, 600, 1200, 2400, 4800, 9600\n"
                            "(default), 19200, 38400, 57600 or 115200.",
                            {BaudRateTexts()}};
// Words come from the text column of settings::kLineModes; as with --baud, the modes and the
// default in the help are typed separately.
const cmdline::Option kMode{"--mode",
                            "MODE",
                            "the framing: 8N2, 8N1 (default), 8E1 or 8O1.",
                            {ColumnTexts(settings::kLineModes, &settings::LineModeEntry::text)}};
// Neither the 1 to 16 character limit nor the default root is enforced by this entry.
const cmdline::Option kLogin{"--login", "USER", "the console's user name, 1 to 16 characters (default root)."};
const cmdline::Option kUsbPasswordStdin{"--password-stdin", "",
                                        "the console password from standard input (see Password)."};
// Separate from the LAN kVerbose, though both are named "--verbose".
const cmdline::Option kUsbVerbose{"--verbose", "",
                                  "the exchange log on standard error as it grows, as the window\n"
                                  "keeps it: every line sent to the console and every reply, one\n"
                                  "a line, quoted; the password is shown as \"(the password)\",\n"
                                  "also inside a reply that echoes it."};

// usb set offers all three; plan also takes kMask and kGateway, so their help is shared with it.
const cmdline::Option kIp{"--ip", "A", "the IP address, dotted IPv4"};
const cmdline::Option kMask{"--mask", "M", "the subnet mask, dotted IPv4"};
const cmdline::Option kGateway{"--gateway", "G", "the default gateway, dotted IPv4"};
// --dhcp, --speed and --profile take their tables' text columns as words. Configuration files
// spell profiles differently; see ProfileFileTexts.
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

// Built on the first call and kept. It is the fileText column of kSerialProfiles in the same row
// order as kProfile's words, so index i in each names the same profile.
const std::vector<std::string>& ProfileFileTexts() {
    static const std::vector<std::string> texts =
        ColumnTexts(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText);
    return texts;
}

// The option group of usb show, set, save, load, report and restart.
const cmdline::OptionGroup kUsbOptions{"USB OPTIONS",
                                       {&kDevice, &kBaud, &kMode, &kLogin, &kUsbPasswordStdin, &kUsbVerbose}};

// usb provision's --ip-start; plan refers to option::kIpStart, a different object.
const cmdline::Option kProvisionIpStart{"--ip-start", "A",
                                        "the address the first unit gets, dotted IPv4 (required); each\n"
                                        "next unit gets the next free one in its network"};
const cmdline::Option kCount{"--count", "N", "end once N units took their settings (default: until stopped)"};
const cmdline::Option kLog{"--log", "FILE.csv",
                           "append a row for every unit to this CSV file, and skip the\n"
                           "addresses it records as given",
                           kAnyFile};
// Same heading as kUsbOptions but without kDevice, since provision waits for each converter to be
// plugged in rather than naming one.
const cmdline::OptionGroup kProvisionOptions{"USB OPTIONS",
                                             {&kBaud, &kMode, &kLogin, &kUsbPasswordStdin, &kUsbVerbose}};

}  // namespace option

// Its words are the entries of kUsbReportNames, in that array's order, which is also the order usb
// report prints them in when no NAME is given.
const cmdline::Operand kReportNames{"NAME", true, {{kUsbReportNames.begin(), kUsbReportNames.end()}}};

// Returns the same program on every call; it is built on the first call, as any function-local
// static is, once and thread-safely.
const cmdline::Program& Tq7ctlProgram() {
    // These operands are made on every call but read only when the static below is first built.
    const cmdline::Operand mac{"MAC"};
    const cmdline::Operand file{"FILE", false, kAnyFile};
    const cmdline::Operand planFile{"PLAN", false, kAnyFile};
    // Subcommands are named with their space, such as "usb list", and nullptr means no shared
    // option group. Inside this function kDhcp is the command id, while option::kDhcp is the
    // option.
    static const cmdline::Program program{
        "tq7ctl",
        {
            {"", kProgram, nullptr, {&option::kVersion}},
            {"discover",
             kDiscover,
             nullptr,
             {&option::kSeconds, &option::kJson, &option::kCsv, &option::kWatch, &option::kVerbose, &option::kInterface,
              &option::kLoopback},
             {},
             "Ask every converter on the LAN to describe itself and print each answer as it\n"
             "arrives, for N seconds (default 3); one heard through two interfaces is listed\n"
             "twice. One line per answer, tab-separated: IP address, MAC, name, model, the\n"
             "interface that heard it and the remarks on it (why it cannot be reached there,\n"
             "whom it clashes with; empty when none). With --json one JSON object per line\n"
             "with every field. One run keeps at most 4096 answers; how many more it dropped\n"
             "is said on standard error."},
            {"query",
             kQuery,
             nullptr,
             {&option::kJson, &option::kInterface, &option::kLoopback},
             {mac},
             "Ask one converter to describe itself and print its answer as discover does."},
            {"set-network",
             kSetNetwork,
             nullptr,
             {&option::kPasswordStdin, &option::kInterface, &option::kLoopback},
             {mac, {"IP"}, {"MASK"}, {"GATEWAY"}},
             "Give the converter a static IP address, subnet mask and default gateway."},
            {"dhcp",
             kDhcp,
             nullptr,
             {&option::kPasswordStdin, &option::kInterface, &option::kLoopback},
             {mac},
             "Tell the converter to take its network settings from DHCP."},
            {"reboot",
             kReboot,
             nullptr,
             {&option::kPasswordStdin, &option::kWait, &option::kInterface, &option::kLoopback},
             {mac},
             "Reboot the converter. With --wait, then ask it to describe itself until it\n"
             "answers again (at once, then up to 40 more times, 500 ms apart) and print how\n"
             "long that took."},
            {"plan",
             kPlan,
             nullptr,
             {&option::kIpStart, &option::kMask, &option::kGateway, &option::kPlanDhcp, &option::kOnlyUnreachable,
              &option::kSeconds, &option::kInterface, &option::kLoopback},
             {},
             "Ask every converter on the LAN to describe itself for N seconds (default 3) and\n"
             "write a plan for them to standard output: comma-separated values with a header\n"
             "line, one row per converter in MAC order with its MAC, name, IP address, mask,\n"
             "gateway and DHCP as it answered, and the planned ones. With --ip-start the\n"
             "planned addresses count up from A, passing over the gateway; with --dhcp every\n"
             "converter is planned for DHCP; otherwise each keeps what it has. Edit the plan\n"
             "in any spreadsheet, then give it to apply. With no converter answering, the\n"
             "plan is the header alone and the exit status 3."},
            {"apply",
             kApply,
             nullptr,
             {&option::kDryRun, &option::kRebootEach, &option::kApplyJson, &option::kPasswordStdin, &option::kInterface,
              &option::kLoopback},
             {planFile},
             "Carry out a plan as plan writes it (PLAN is its file, - standard input). First\n"
             "the whole plan is checked and refused, naming every problem and sending nothing,\n"
             "when a row cannot be read, a MAC appears twice, two rows plan one address, an\n"
             "address is no host address of its mask or a gateway is outside the subnet.\n"
             "Then row by row: send the change (static settings, or DHCP where planned_dhcp is\n"
             "on), with --reboot reboot the converter and wait until it answers again, ask it\n"
             "to describe itself and compare that with the plan. A row is sent also when its\n"
             "converter has the planned settings already. One line per row as it ends: MAC,\n"
             "name, the planned settings, the status and its detail, tab-separated. Exit\n"
             "status 0 when every row was verified, 1 when one was not."},
            {"usb",
             kUsb,
             nullptr,
             {},
             {},
             "Configure a converter attached over USB, through its console. A signal (Ctrl-C,\n"
             "SIGTERM, a closed terminal or pipe) lets the exchange under way finish, logs out\n"
             "and ends with 128 + its number; a second ends it at once."},
            {"usb list",
             kUsbList,
             nullptr,
             {&option::kUsbJson},
             {},
             "List the converters attached over USB, as the Device list of the Configuration\n"
             "via USB window shows them. One line each: the entry text (\"TQ7 Converter,\n"
             "COM 0\"), the tty (/dev/ttyUSB0), vendor:product in hex (0403:6009) and the\n"
             "serial number, tab-separated; with --json one JSON object per line with the keys\n"
             "\"entry\", \"tty\", \"id\" and \"serial\". With none attached it says so on\n"
             "standard error and exits with 4."},
            {"usb show",
             kUsbShow,
             &option::kUsbOptions,
             {&option::kUsbJson},
             {},
             "Log in to the converter's console, read its network, Ethernet and serial port\n"
             "profile settings, print them and log out. Six lines \"key: value\" with the keys\n"
             "of the configuration file, in its order: ip, submask, gateway, dhcp, speed,\n"
             "serial port profile; the values as the window shows and saves them. A setting\n"
             "the console's replies did not give (an unknown profile, a reply cut short)\n"
             "shows as \"(not read)\". With --json one JSON object with those six keys, a\n"
             "setting not read as null."},
            {"usb set",
             kUsbSet,
             &option::kUsbOptions,
             {&option::kIp, &option::kMask, &option::kGateway, &option::kDhcp, &option::kSpeed, &option::kProfile,
              &option::kRestart},
             {},
             "Read the converter's settings, change those given and send the \"set\" lines\n"
             "the window sends for them; at least one is needed. --ip, --mask and --gateway\n"
             "go only when DHCP ends up off. The lists take the window's texts in any case\n"
             "(--dhcp On or Off; --speed auto, \"10 Mbit/s\" or \"100 Mbit/s\"; --profile\n"
             "\"Console Management\", \"Industrial Automation\", \"Modem Emulation\", \"RealPort\",\n"
             "\"TCP Sockets\", \"Serial Brigde\", \"UDP Sockets\", \"Custom\", \"Local configuration\"\n"
             "or \"PPP Server\") and a profile as the file spells it (\"Serial Bridge\"). Prints\n"
             "each line sent as its answer comes, a tab, and \"ok\" or the refusal, which ends\n"
             "the run. A setting not read (see usb show) is refused unless given. The\n"
             "converter uses the new settings once restarted (usb restart)."},
            {"usb save",
             kUsbSave,
             &option::kUsbOptions,
             {},
             {file},
             "Read the converter's settings and write them to FILE as the window's \"Save to\n"
             "file\" does, byte for byte: six lines, each ended by a carriage return. A FILE\n"
             "of - means standard output. A setting not read (see usb show) is refused and\n"
             "nothing is written. The new file is written whole beside the old one and then\n"
             "takes its place, so a failure (a full disk) leaves the old file as it was; a\n"
             "folder that cannot be written to is refused before logging in."},
            {"usb load",
             kUsbLoad,
             &option::kUsbOptions,
             {&option::kRestart},
             {file},
             "Read a configuration file (as usb save or the window writes it) and apply its\n"
             "values to the converter by the rules of the window's \"Load from file\"; prints\n"
             "what the converter answered as usb set does. A FILE of - means standard input;\n"
             "the password then comes from the terminal. Lines may end in CR, CR LF or LF.\n"
             "A file that cannot be read or applied ends with 1. An address in the file that is\n"
             "neither blank nor dotted is refused, naming its line, and with DHCP Off a blank\n"
             "address or mask is refused: nothing is sent then."},
            {"usb report",
             kUsbReport,
             &option::kUsbOptions,
             {&option::kAll},
             {kReportNames},
             "Print the converter's device-information reports: device, ethernet, network,\n"
             "uptime, permissions, the console's \"display device\", \"show ethernet\",\n"
             "\"show network\", \"display uptime\" and \"show permissions\". With no NAME, or\n"
             "with --all, every one in that order; each NAME at most once. For each a line\n"
             "with its command, then the report's lines as the device-information dialog\n"
             "lists them."},
            {"usb restart",
             kUsbRestart,
             &option::kUsbOptions,
             {},
             {},
             "Restart the converter (\"boot action=r\"). Prints nothing when it worked."},
            {"usb provision",
             kUsbProvision,
             &option::kProvisionOptions,
             {&option::kProvisionIpStart, &option::kCount, &option::kLog},
             {{"TEMPLATE", false, kAnyFile}},
             "A production line: wait for a converter to be plugged in, log in, apply the\n"
             "configuration file TEMPLATE (as usb load does) with the next address, read the\n"
             "settings back and compare, restart it, then say to unplug it and wait until it\n"
             "is gone; and again for the next one. The template sets DHCP Off, the mask and\n"
             "the gateway; its address is replaced. Addresses count up from --ip-start within\n"
             "its network, never its network or broadcast address nor the gateway, and never\n"
             "one the --log records as given, also by an earlier run. A unit that fails is\n"
             "logged as failed and its address goes to the next one; one the log has as done\n"
             "already is only asked to be unplugged. The log has the header\n"
             "time,serial,tty,address,result; result is ok, failed: WHY or interrupted.\n"
             "A signal between units ends the run at once; during a unit it ends after the\n"
             "exchange under way, as for the other usb commands."},
            {"help", kHelp, nullptr, {}, {}, "Show this text; COMMAND --help shows that command's alone."},
        }};
    return program;
}

// Precondition: the table holds an entry with `id`, or the end iterator is dereferenced. Each of
// the 18 CommandId values has exactly one entry. The id is compared as int, the enum's underlying
// type.
const cmdline::Command& CommandWithId(CommandId id) {
    return *std::ranges::find(Tq7ctlProgram().commands, static_cast<int>(id), &cmdline::Command::id);
}

}  // namespace tq7ctl
