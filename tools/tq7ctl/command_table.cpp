/*
 * Holds tq7ctl's command table. Each entry pairs a parser line (path, option group, options,
 * operands and help text) with the function that reads the parsed words into an Invocation and the
 * function that runs it. The table is built on the first call to Entries and lives to the
 * program's end. Tq7ctlProgram gives the parser copies of the lines in the same order, and EntryOf
 * leads by path from the command the parser reports back to its entry. Small templates fit each
 * road's readers and runners to the one signature the entries store.
 */
#include "tools/tq7ctl/command_table.h"

#include <algorithm>
#include <vector>

#include "tools/tq7ctl/common/address_options.h"
#include "tools/tq7ctl/invocation.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/plan/plan_commands.h"
#include "tools/tq7ctl/provision/usb_provision.h"
#include "tools/tq7ctl/usb/usb_commands.h"
#include "tools/tq7ctl/usb/usb_options.h"

namespace tq7ctl {

namespace option {
// Only the program's own line, the first entry, offers this option. ParseCommandLine looks for it
// after --help and parse errors and before any reader, so tq7ctl --version runs no command's
// reader and gets an Invocation with default values.
const cmdline::Option kVersion{"--version", "", "the version"};
}  // namespace option

namespace {

// Each road's readers and runners take the part of the invocation that is theirs.

std::string ReadLan(const cmdline::ParsedLine& line, Invocation& invocation) {
    // The whole Invocation is passed where the LAN reader takes its LanInvocation&. The LAN part
    // is therefore reached through the Invocation itself, while the plan and usb parts are its
    // members plan and usb.
    return ReadLanCommandLine(line, invocation);
}

// The reader is a template argument, so ReadPlan<ReadPlanCommandLine> and
// ReadPlan<ReadApplyCommandLine> are separate plain functions with the reader signature an entry
// stores. Each gets the LAN part as well as invocation.plan, because plan and apply take the LAN
// search options (kSeconds, kInterface, kTo and the rest) besides their own.
template <std::string (*read)(const cmdline::ParsedLine&, LanInvocation&, PlanInvocation&)>
std::string ReadPlan(const cmdline::ParsedLine& line, Invocation& invocation) {
    return read(line, invocation, invocation.plan);
}

// There is one instance per usb reader, and ReadUsb<ReadUsbOptions> serves usb list, show and
// restart alike. The reader sees invocation.usb alone, so a usb command cannot fill the LAN or
// plan parts.
template <std::string (*read)(const cmdline::ParsedLine&, UsbInvocation&)>
std::string ReadUsb(const cmdline::ParsedLine& line, Invocation& invocation) {
    return read(line, invocation.usb);
}

// The runners mirror the readers. The run function gets the Invocation as its LAN part, along with
// the parsed command's line and the surroundings, and its exit code is returned unchanged.
template <ExitCode (*run)(const LanInvocation&, const cmdline::Command&, const Surroundings&)>
ExitCode OnLan(const Invocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return run(invocation, command, surroundings);
}

// Plan runners get the LAN part and invocation.plan, the same two parts that ReadPlan filled.
template <ExitCode (*run)(const LanInvocation&, const PlanInvocation&, const cmdline::Command&, const Surroundings&)>
ExitCode OnPlan(const Invocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return run(invocation, invocation.plan, command, surroundings);
}

// USB runners are given invocation.usb and nothing of the other parts.
template <ExitCode (*run)(const UsbInvocation&, const cmdline::Command&, const Surroundings&)>
ExitCode OnUsb(const Invocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    return run(invocation.usb, command, surroundings);
}

// Builds the table on the first call and returns the same vector every time after; Tq7ctlCommands,
// Tq7ctlProgram and EntryOf all read it. EntryOf finds entries by path, so no two entries may
// share one. Multi-word commands such as "usb list" have paths of their own beside the bare "usb"
// entry, which has no options, reader or runner and carries only the group's help text.
const std::vector<CommandEntry>& Entries() {
    // These operands are built on every call but read only while the static table is first made.
    // query, set-network, dhcp and reboot each hold their own copy of mac as the first operand,
    // and set-network has three more after it.
    const cmdline::Operand mac{"MAC"};
    // FILE and PLAN differ only in the name they show; their other two fields are the same.
    const cmdline::Operand file{"FILE", false, cmdline::kAnyFile};
    const cmdline::Operand planFile{"PLAN", false, cmdline::kAnyFile};
    // Each entry is a parser line followed, where it has them, by its reader and its runner. The
    // first entry, with the empty path, is the program itself and offers only --version. That
    // entry, "usb" and the help command have neither reader nor runner, so ParseCommandLine gives
    // them an Invocation with default values. usb show, set, save, load, report and restart share
    // &option::kUsbOptions in the line's second place; usb provision has kProvisionOptions there
    // and the rest have nullptr. The help texts state the runners' retry counts and exit statuses,
    // so they must change whenever the runners do.
    static const std::vector<CommandEntry> entries{
        {{"", nullptr, {&option::kVersion}}},
        {{"discover",
          nullptr,
          {&option::kSeconds, &option::kJson, &option::kCsv, &option::kWatch, &option::kVerbose, &option::kInterface,
           &option::kLoopback, &option::kTo, &option::kLocal, &option::kRate, &option::kTtl},
          {},
          "Ask every converter on the LAN to describe itself and print each answer as it\n"
          "arrives, for N seconds (default 3), or with --to until 7.5 s (or N) after the\n"
          "last request left. One line per answer, tab-separated: IP address, MAC, name,\n"
          "model, the interface that heard it (and where it was asked) and the remarks on\n"
          "it (why it cannot be reached there, whom it clashes with); on a terminal, one\n"
          "aligned table at the end. With --json one JSON object per line with every field.\n"
          "When nothing answered it says why on standard error. One run keeps at most 4096\n"
          "answers; one heard through two interfaces is listed twice."},
         ReadLan,
         OnLan<RunDiscover>},
        {{"query",
          nullptr,
          {&option::kJson, &option::kInterface, &option::kLoopback, &option::kToAddress, &option::kTtl},
          {mac},
          "Ask one converter to describe itself and print its answer as discover does."},
         ReadLan,
         OnLan<RunQuery>},
        {{"set-network",
          nullptr,
          {&option::kPasswordStdin, &option::kRebootAfterChange, &option::kInterface, &option::kLoopback,
           &option::kToAddress, &option::kTtl},
          {mac, {"IP"}, {"MASK"}, {"GATEWAY"}},
          "Give the converter a static IP address, subnet mask and default gateway. With\n"
          "--reboot, then reboot it where it was asked and ask it at its new address until\n"
          "it answers (at once, then up to 40 more times, 500 ms apart)."},
         ReadLan,
         OnLan<RunSetNetwork>},
        {{"dhcp",
          nullptr,
          {&option::kPasswordStdin, &option::kRebootAfterChange, &option::kInterface, &option::kLoopback,
           &option::kToAddress, &option::kTtl},
          {mac},
          "Tell the converter to take its network settings from DHCP. With --reboot, then\n"
          "reboot it where it was asked and ask for it by its MAC through the group until\n"
          "it answers; with --to, then also at the address it reports."},
         ReadLan,
         OnLan<RunDhcp>},
        {{"reboot",
          nullptr,
          {&option::kPasswordStdin, &option::kWait, &option::kInterface, &option::kLoopback, &option::kToAddress,
           &option::kTtl},
          {mac},
          "Reboot the converter. With --wait, then ask it to describe itself until it\n"
          "answers again (at once, then up to 40 more times, 500 ms apart) and print how\n"
          "long that took."},
         ReadLan,
         OnLan<RunReboot>},
        {{"plan",
          nullptr,
          {&option::kIpStart, &option::kMask, &option::kGateway, &option::kPlanDhcp, &option::kOnlyUnreachable,
           &option::kSeconds, &option::kInterface, &option::kLoopback, &option::kTo, &option::kLocal, &option::kRate,
           &option::kTtl},
          {},
          "Ask every converter on the LAN to describe itself for N seconds (default 3) and\n"
          "write a plan for them to standard output: comma-separated values with a header\n"
          "line, one row per converter in MAC order with its MAC, name, IP address, mask,\n"
          "gateway and DHCP as it answered, the planned ones and the interface that heard\n"
          "it. With --ip-start only the converters of the interface whose subnet holds A\n"
          "are planned (those found by --to: whose own subnet holds it; the others are\n"
          "named on standard error), and the addresses count up from A, passing over the\n"
          "gateway, every address a converter answered with (but its own) and this\n"
          "computer's; with --dhcp every converter is planned for DHCP; otherwise each\n"
          "keeps what it has. Edit the plan in any spreadsheet, then give it to apply.\n"
          "With no converter answering, the plan is the header alone and the exit status 3."},
         ReadPlan<ReadPlanCommandLine>,
         OnPlan<RunPlan>},
        {{"apply",
          nullptr,
          {&option::kDryRun, &option::kRebootEach, &option::kRebootWait, &option::kParallel, &option::kCanary,
           &option::kMaxFailures, &option::kForce, &option::kResults, &option::kOnlyFailed, &option::kApplyJson,
           &option::kPasswordStdin, &option::kSeconds, &option::kInterface, &option::kLoopback, &option::kTo,
           &option::kLocal, &option::kRate, &option::kTtl},
          {planFile},
          "Carry out a plan as plan writes it (PLAN: its file, - standard input), refused\n"
          "whole on a problem or, unless --force, a clash on the LAN. Rows done already\n"
          "are not sent; the others go --parallel: the change, with --reboot a reboot and\n"
          "the wait, a query compared with the plan (by --to: where it answered, and after\n"
          "a reboot at its planned address); a line each. Statuses, Ctrl-C: man tq7ctl."},
         ReadPlan<ReadApplyCommandLine>,
         OnPlan<RunApply>},
        {{"usb",
          nullptr,
          {},
          {},
          "Configure a converter attached over USB, through its console. A signal (Ctrl-C,\n"
          "SIGTERM, a closed terminal or pipe) lets the exchange under way finish, logs out\n"
          "and ends with 128 + its number; a second ends it at once."}},
        {{"usb list",
          nullptr,
          {&option::kUsbJson},
          {},
          "List the converters attached over USB, as the Device list of the Configuration\n"
          "via USB window shows them. One line each: the entry text (\"TQ7 Converter,\n"
          "COM 0\"), the tty (/dev/ttyUSB0), vendor:product in hex (0403:6009) and the\n"
          "serial number, tab-separated; with --json one JSON object per line with the keys\n"
          "\"entry\", \"tty\", \"id\" and \"serial\". With none attached it says so on\n"
          "standard error and exits with 4."},
         ReadUsb<ReadUsbOptions>,
         OnUsb<RunUsbList>},
        {{"usb show",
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
         ReadUsb<ReadUsbOptions>,
         OnUsb<RunUsbShow>},
        {{"usb set",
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
         ReadUsb<ReadUsbSet>,
         OnUsb<RunUsbSet>},
        {{"usb save",
          &option::kUsbOptions,
          {},
          {file},
          "Read the converter's settings and write them to FILE as the window's \"Save to\n"
          "file\" does, byte for byte: six lines, each ended by a carriage return. A FILE\n"
          "of - means standard output. A setting not read (see usb show) is refused and\n"
          "nothing is written. The new file is written whole beside the old one and then\n"
          "takes its place, so a failure (a full disk) leaves the old file as it was; a\n"
          "folder that cannot be written to is refused before logging in."},
         ReadUsb<ReadUsbSave>,
         OnUsb<RunUsbSave>},
        {{"usb load",
          &option::kUsbOptions,
          {&option::kRestart},
          {file},
          "Read a configuration file (as usb save or the window writes it) and apply its\n"
          "values to the converter by the rules of the window's \"Load from file\"; prints\n"
          "what the converter answered as usb set does. A FILE of - means standard input;\n"
          "the password then comes from the terminal. Lines may end in CR, CR LF or LF,\n"
          "keys and list values may be in any case, and one space or more may follow a\n"
          "key's colon. A line without its key, an address neither blank nor dotted or a\n"
          "list value that stands for no entry is refused, naming its line and key, and\n"
          "with DHCP Off a blank address or mask is refused: nothing is sent then. A file\n"
          "that cannot be read or is refused ends with 2, a value the converter refuses\n"
          "with 1."},
         ReadUsb<ReadUsbLoad>,
         OnUsb<RunUsbLoad>},
        {{"usb report",
          &option::kUsbOptions,
          {&option::kAll},
          {kReportNames},
          "Print the converter's device-information reports: device, ethernet, network,\n"
          "uptime, permissions, the console's \"display device\", \"show ethernet\",\n"
          "\"show network\", \"display uptime\" and \"show permissions\". With no NAME, or\n"
          "with --all, every one in that order; each NAME at most once. For each a line\n"
          "with its command, then the report's lines as the device-information dialog\n"
          "lists them."},
         ReadUsb<ReadUsbReport>,
         OnUsb<RunUsbReport>},
        {{"usb restart",
          &option::kUsbOptions,
          {},
          {},
          "Restart the converter (\"boot action=r\"). Prints nothing when it worked."},
         ReadUsb<ReadUsbOptions>,
         OnUsb<RunUsbRestart>},
        {{"usb provision",
          &option::kProvisionOptions,
          {&option::kProvisionIpStart, &option::kCount, &option::kLog},
          {{"TEMPLATE", false, cmdline::kAnyFile}},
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
          "A signal between units ends the run at once; during a unit it lets the unit\n"
          "finish and be logged, and ends without waiting for the unplug. A second one\n"
          "ends the unit after the exchange under way, logged as interrupted after the\n"
          "set lines it took."},
         ReadUsb<ReadUsbProvision>,
         OnUsb<RunUsbProvision>},
        {{kHelpCommand, nullptr, {}, {}, "Show this text; COMMAND --help shows that command's alone."}}};
    // This is a reference to the function-local static, valid to the program's end. The span from
    // Tq7ctlCommands and the entry pointer ParseCommandLine keeps both rely on that.
    return entries;
}

}  // namespace

// A view of the table in its order, from the program's own line to the help command; no entry is
// copied.
std::span<const CommandEntry> Tq7ctlCommands() { return Entries(); }

const cmdline::Program& Tq7ctlProgram() {
    // The lambda runs once, while the static is first initialized, and takes each entry's line in
    // table order, so the program's n-th Command is the n-th entry's line. The name "tq7ctl" also
    // names the bash and zsh completion files written from this program.
    static const cmdline::Program program{"tq7ctl", [] {
                                              std::vector<cmdline::Command> lines;
                                              // push_back copies each line, so the program owns
                                              // its Commands and only their paths tie them back to
                                              // the entries.
                                              for (const CommandEntry& entry : Entries()) lines.push_back(entry.line);
                                              return lines;
                                          }()};
    return program;
}

// Compares paths rather than addresses, since the parser's commands are the copies made in
// Tq7ctlProgram. The command must carry a path the table holds; ParseCommandLine passes the one
// Parse reports from Tq7ctlProgram. For example, the words "usb set --ip …" give the line with
// path "usb set", and this returns the entry whose reader is ReadUsb<ReadUsbSet> and whose runner
// is OnUsb<RunUsbSet>.
const CommandEntry& EntryOf(const cmdline::Command& command) {
    // The projection compares command.path with each entry.line.path; if two paths were the same,
    // the first entry would win.
    return *std::ranges::find(Entries(), command.path, [](const CommandEntry& entry) { return entry.line.path; });
}

}  // namespace tq7ctl
