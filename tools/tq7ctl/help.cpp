/*
 * Builds tq7ctl's help texts from the command table Tq7ctlProgram() and the fixed paragraphs
 * below. HelpText gives the whole help: the intro, every leaf command's synopsis and description,
 * help and --version, then the LAN notes, the USB options and the shared rules. CommandHelp picks
 * among three texts: the whole help for the program or help, a group's command list, or one
 * command's synopsis and options. Every text is passed through cmdline::FittedToWidth before it is
 * returned. Only the whole help carries kRequests and kShared, so group and command help end with
 * kElsewhere, which points to it.
 */
#include "tools/tq7ctl/help.h"

#include <algorithm>

#include "product_version.h"
#include "tools/command_line/help_layout.h"
#include "tools/tq7ctl/command_table.h"
#include "tools/tq7ctl/usb/usb_options.h"

namespace tq7ctl {
namespace {

// Opens the whole help only; group and command help start with their usage line instead.
constexpr std::string_view kIntro = "tq7ctl: find and configure TQ7 converters on the local network and over USB.\n";

// Sits in the whole help between the command list and the USB options, because it concerns the LAN
// commands.
constexpr std::string_view kRequests =
    "Requests on the LAN reach the converter through the multicast group, addressed by\n"
    "its MAC, so they work whatever its IP settings. Each waits up to 7.5 seconds for\n"
    "the answer.\n"
    "\n"
    "Interfaces: every IPv4 address of every interface that is up and can multicast;\n"
    "loopback only when there is no other. With --loopback, this computer's loopback\n"
    "alone: that is where tq7sim serves its converters unless told otherwise.\n";

// Closes the whole help. The doubled backslashes are C++ escapes, so the printed text shows \xNN
// and a single backslash.
constexpr std::string_view kShared =
    "An option's value is the next argument or follows '=' (--baud=115200). A value\n"
    "given twice is a usage error, and so, for the usb commands, is one no list holds;\n"
    "the error names the valid ones. A usage error is one line on standard error: what\n"
    "is wrong, and where the help is.\n"
    "\n"
    "MAC is six hex pairs separated by ':' or '-' (00:40:9d:01:02:03), or twelve hex\n"
    "digits (00409d010203). Addresses are dotted IPv4 (192.168.1.10). A static address\n"
    "is sent only when the converter can work with it: a mask of /1 to /30, an address\n"
    "that is a host of its subnet, a gateway in the subnet or 0.0.0.0 for none.\n"
    "\n"
    "A converter's texts are single bytes, read as Latin-1. The lines print them in\n"
    "UTF-8, with control characters as \\xNN and the backslash doubled, so a name never\n"
    "breaks a column or a line; JSON writes each byte above 0x7e as \\u00NN.\n"
    "\n"
    "Password: set-network, dhcp, reboot and apply carry the converter's password. It\n"
    "is never taken from the command line. With --password-stdin the first line of\n"
    "standard input is the password; otherwise it is asked for without echo on the\n"
    "terminal tq7ctl runs in, also when standard input is a pipe or a file; with no\n"
    "terminal (cron, a service) that is a usage error. It is read as UTF-8 and sent in\n"
    "Latin-1, the converter's own text: at most 255 characters, each of them Latin-1\n"
    "(a password with any other character is refused, nothing is sent).\n"
    "Every usb command but list logs in to the converter's console instead, with the\n"
    "console user's password: taken the same way, from standard input with\n"
    "--password-stdin or else asked for on the terminal, never from the command line,\n"
    "and sent as typed, in UTF-8: one line of at most 16 characters. While a password\n"
    "is held no core file can be dumped, and it is wiped once used.\n"
    "\n"
    "Exit status:\n"
    "  0  done: the run completed, or the converter answered and accepted the request;\n"
    "     for apply, every row was verified\n"
    "  1  the converter answered and refused the request (its error code and message\n"
    "     are printed; over USB, its refusal text, or why what was read or loaded\n"
    "     cannot be applied or saved as it stands); also when what was to be printed\n"
    "     could not be written to standard output. For apply: a row was not verified\n"
    "  2  usage error; for apply also a plan that cannot be read or is refused\n"
    "  3  no answer before the deadline (or, for reboot --wait, the converter did not\n"
    "     answer again; for plan, no converter answered); a MAC of ff:ff:ff:ff:ff:ff\n"
    "     addresses no single converter and is never sent a request. Over USB: the\n"
    "     console did not answer, or the login was refused (the message says which)\n"
    "  4  the discovery engine could not be started, or there is no local interface to\n"
    "     search through. Over USB: no converter is attached, or it could not be opened\n"
    "     (and why, where that is known: another program holds it, the user is not in\n"
    "     the group its tty belongs to, or no serial driver took it for want of the udev\n"
    "     rule)\n"
    "  128 + N  a usb command ended by signal N: Ctrl-C (SIGINT), SIGTERM, a closed\n"
    "     terminal (SIGHUP) or a closed pipe (SIGPIPE) lets the exchange under way finish,\n"
    "     logs out when logged in and closes the link; a second signal ends it at once\n"
    "\n"
    "Environment:\n"
    "  TQ7_TIME_SCALE  a testing aid: a number from 0.001 to 1000 by which every wait\n"
    "                  is multiplied (0.01 makes the 7.5 s deadline 75 ms, and\n"
    "                  discover's N seconds a hundredth as long). Leave it unset for\n"
    "                  real converters.\n"
    "  TQ7_SYSFS_ROOT, TQ7_DEV_ROOT\n"
    "                  testing aids: where the usb commands look for USB serial devices\n"
    "                  (default /sys and /dev); tq7sim prints the two for the converter\n"
    "                  it simulates on USB.\n";

// The last line of every group and command help, since kShared appears only in the whole help.
constexpr std::string_view kElsewhere = "The password, exit statuses and environment: tq7ctl --help, or man tq7ctl.\n";

// Each command at or below `group` that does something, with its synopsis and what it does.
std::string CommandEntries(const cmdline::Command& group) {
    // Entries are appended in the order CommandsBelow returns them, so the help lists commands as
    // the table does.
    std::string entries;
    for (const cmdline::Command* command : cmdline::CommandsBelow(Tq7ctlProgram(), group)) {
        // Help is skipped here because HelpText adds it by hand as "help, --help", with
        // HelpEntry's description.
        if (command->path == kHelpCommand) continue;
        // A command with commands below it is a group. Only its leaves get entries, found by
        // recursing, so a group line never appears and nested groups flatten into one list.
        if (!cmdline::CommandsBelow(Tq7ctlProgram(), *command).empty()) {
            entries += CommandEntries(*command);
            continue;
        }
        // A leaf's entry is its synopsis indented by two spaces, then its description indented by
        // six, matching the hand-written help and --version entries in HelpText.
        entries += cmdline::Synopsis(*command, "  ") + "\n" + cmdline::Indented(command->about, 6);
    }
    return entries;
}

// The table must hold a command whose path is kHelpCommand, because the result of find is
// dereferenced unchecked.
const cmdline::Command& HelpEntry() {
    const auto& commands = Tq7ctlProgram().commands;
    return *std::ranges::find(commands, kHelpCommand, &cmdline::Command::path);
}

// Shown in both the whole help and each group's help. The false flag is passed where CommandHelp
// passes true for a single command's options.
std::string UsbOptions() {
    return "USB options, for every usb command but list:\n" + cmdline::OptionList(option::kUsbOptions.options, false);
}

// For the group "usb" this starts "usage: tq7ctl usb COMMAND ...", lists the group's leaf commands
// and the USB options, then tells how to get one command's help.
std::string GroupHelp(const cmdline::Command& group) {
    return cmdline::FittedToWidth("usage: tq7ctl " + std::string(group.path) + " COMMAND ...\n\n" +
                                  std::string(group.about) + "\n\nCommands:\n" + CommandEntries(group) + "\n" +
                                  UsbOptions() + "\ntq7ctl " + std::string(group.path) +
                                  " COMMAND --help shows one command's help.\n" + std::string(kElsewhere));
}

}  // namespace

std::string HelpText() {
    // The table's first entry is taken as the program itself, so CommandEntries walks the whole
    // tree from it and lists every leaf but help.
    const cmdline::Command& program = Tq7ctlProgram().commands.front();
    // Help and --version follow the generated entries by hand, in the same two-then-six
    // indentation, before the LAN notes, the USB options and the shared rules.
    return cmdline::FittedToWidth(std::string(kIntro) + "\nCommands:\n" + CommandEntries(program) + "  help, --help\n" +
                                  cmdline::Indented(HelpEntry().about, 6) + "  --version\n      Show the version.\n\n" +
                                  std::string(kRequests) + "\n" + UsbOptions() + std::string(kShared));
}

std::string CommandHelp(const cmdline::Command& command) {
    // An empty path is the program itself. Both it and help get the whole help, matching
    // HelpPointer, which sends both to "tq7ctl --help".
    if (command.path.empty() || command.path == kHelpCommand) return HelpText();
    // Having commands below makes a command a group, such as "usb". Its help lists those commands
    // instead of options.
    if (!cmdline::CommandsBelow(Tq7ctlProgram(), command).empty()) return GroupHelp(command);
    // A leaf's options, listed with the true flag, unlike the shared USB option list.
    const std::vector<const cmdline::Option*> options = cmdline::OptionsOf(command);
    return cmdline::FittedToWidth(cmdline::Synopsis(command, "usage: tq7ctl ") + "\n\n" + std::string(command.about) +
                                  "\n\nOptions:\n" + cmdline::OptionList(options, true) + "\n" +
                                  std::string(kElsewhere));
}

// One line: the program name, a space, then kProductVersion.
std::string VersionText() { return std::string("tq7ctl ") + kProductVersion + "\n"; }

}  // namespace tq7ctl
