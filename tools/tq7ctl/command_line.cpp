#include "tools/tq7ctl/command_line.h"

#include <array>
#include <vector>

#include "product_version.h"
#include "tools/tq7ctl/option_reading.h"

namespace tq7ctl {
namespace {

enum Option : unsigned {
    kOptionSeconds = 1,
    kOptionJson = 2,
    kOptionPasswordStdin = 4,
    kOptionWait = 8,
    kOptionVerbose = 16,
    kOptionLoopback = 32,
};

struct CommandSpec {
    std::string_view name;
    Command command;
    std::vector<std::string_view> operands;
    unsigned options;
};

const std::array<CommandSpec, 6>& Commands() {
    static const std::array<CommandSpec, 6> commands{{
        {"help", Command::Help, {}, 0},
        {"discover", Command::Discover, {}, kOptionSeconds | kOptionJson | kOptionVerbose | kOptionLoopback},
        {"query", Command::Query, {"MAC"}, kOptionJson | kOptionLoopback},
        {"set-network", Command::SetNetwork, {"MAC", "IP", "MASK", "GATEWAY"}, kOptionPasswordStdin | kOptionLoopback},
        {"dhcp", Command::Dhcp, {"MAC"}, kOptionPasswordStdin | kOptionLoopback},
        {"reboot", Command::Reboot, {"MAC"}, kOptionPasswordStdin | kOptionWait | kOptionLoopback},
    }};
    return commands;
}

ParsedCommandLine Error(std::string message) {
    return {std::nullopt, std::move(message)};
}

// Fills the operand named `name` from `text`; an error message when the text does not fit.
std::string TakeOperand(Invocation& invocation, std::string_view name, std::string_view text) {
    if (name == "MAC") {
        const auto mac = ParseMac(text);
        if (!mac)
            return "bad MAC address " + Quoted(text) + ": expected six hex pairs separated by ':' or '-'";
        invocation.mac = *mac;
        return {};
    }
    const auto address = ParseIpv4(text);
    const std::string_view what = name == "IP" ? "IP address" : name == "MASK" ? "subnet mask" : "gateway";
    if (!address)
        return "bad " + std::string(what) + " " + Quoted(text) + ": expected " + std::string(kIpv4Expected);
    (name == "IP"     ? invocation.ipAddress
     : name == "MASK" ? invocation.subnetMask
                      : invocation.gateway) = *address;
    return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    if (args.empty()) return Error("no command given");
    if (IsHelp(args[0])) return {Invocation{}, {}};
    if (args[0] == "--version") return {Invocation{.command = Command::Version}, {}};
    if (args[0] == "usb") {
        ParsedUsbCommandLine usb = ParseUsbCommandLine(args.subspan(1));
        if (usb.help) return {Invocation{}, {}};
        if (!usb.invocation) return Error(std::move(usb.error));
        return {Invocation{.command = Command::Usb, .usb = std::move(*usb.invocation)}, {}};
    }

    const CommandSpec* spec = nullptr;
    for (const CommandSpec& candidate : Commands())
        if (candidate.name == args[0]) spec = &candidate;
    if (spec == nullptr) return Error("unknown command " + Quoted(args[0]));

    Invocation invocation;
    invocation.command = spec->command;
    std::size_t operand = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (IsHelp(arg)) return {Invocation{}, {}};
        if (NamesOption(arg, "--seconds") && (spec->options & kOptionSeconds)) {
            const auto value = TakeOptionValue(args, i, "--seconds");
            if (!value) return Error(NeedsValue("--seconds"));
            const auto seconds = ParsePositiveInt(*value);
            if (!seconds) return Error(BadValue("--seconds", *value, "a whole number above 0"));
            invocation.seconds = *seconds;
        } else if (arg == "--json" && (spec->options & kOptionJson)) {
            invocation.json = true;
        } else if (arg == "--password-stdin" && (spec->options & kOptionPasswordStdin)) {
            invocation.passwordStdin = true;
        } else if (arg == "--wait" && (spec->options & kOptionWait)) {
            invocation.wait = true;
        } else if (arg == "--verbose" && (spec->options & kOptionVerbose)) {
            invocation.verbose = true;
        } else if (arg == "--loopback" && (spec->options & kOptionLoopback)) {
            invocation.loopback = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Error(UnknownOption(arg, spec->name));
        } else if (operand < spec->operands.size()) {
            const std::string error = TakeOperand(invocation, spec->operands[operand++], arg);
            if (!error.empty()) return Error(error);
        } else {
            return Error(UnexpectedArgument(arg, spec->name));
        }
    }
    if (operand < spec->operands.size())
        return Error(std::string(spec->name) + " needs " + std::string(spec->operands[operand]));
    return {invocation, {}};
}

bool NeedsPassword(Command command) {
    return command == Command::SetNetwork || command == Command::Dhcp || command == Command::Reboot;
}

std::string_view UsageText() {
    return "usage: tq7ctl discover [--seconds N] [--json] [--verbose] [--loopback]\n"
           "       tq7ctl query MAC [--json] [--loopback]\n"
           "       tq7ctl set-network MAC IP MASK GATEWAY [--password-stdin] [--loopback]\n"
           "       tq7ctl dhcp MAC [--password-stdin] [--loopback]\n"
           "       tq7ctl reboot MAC [--password-stdin] [--wait] [--loopback]\n"
           "       tq7ctl usb list [--json]\n"
           "       tq7ctl usb show [USB OPTIONS] [--json]\n"
           "       tq7ctl usb set [USB OPTIONS] [--ip A] [--mask M] [--gateway G] [--dhcp on|off]\n"
           "                      [--speed TEXT] [--profile TEXT]\n"
           "       tq7ctl usb save|load [USB OPTIONS] FILE\n"
           "       tq7ctl usb report [USB OPTIONS] [--all | NAME...]\n"
           "       tq7ctl usb restart [USB OPTIONS]\n"
           "       tq7ctl --help | --version\n"
           "USB OPTIONS: [--device TEXT] [--baud N] [--mode MODE] [--login USER] [--password-stdin]\n"
           "             [--verbose]\n";
}

std::string_view HelpText() {
    return "tq7ctl: find and configure TQ7 converters on the local network and over USB.\n"
           "\n"
           "Commands:\n"
           "  discover [--seconds N] [--json] [--verbose]\n"
           "      Ask every converter on the LAN to describe itself and print each answer as it\n"
           "      arrives, for N seconds (default 3). A converter that answers through two\n"
           "      interfaces is listed twice. One line per answer: IP address, MAC, name and\n"
           "      model, tab-separated; with --json one JSON object per line with every field\n"
           "      of the answer. With --verbose it first names, on standard error, each local\n"
           "      address it searches through. One run keeps at most 4096 answers; how many more\n"
           "      it dropped is said on standard error.\n"
           "  query MAC [--json]\n"
           "      Ask one converter to describe itself and print its answer as discover does.\n"
           "  set-network MAC IP MASK GATEWAY [--password-stdin]\n"
           "      Give the converter a static IP address, subnet mask and default gateway.\n"
           "  dhcp MAC [--password-stdin]\n"
           "      Tell the converter to take its network settings from DHCP.\n"
           "  reboot MAC [--password-stdin] [--wait]\n"
           "      Reboot the converter. With --wait, then ask it to describe itself until it\n"
           "      answers again (at once, then up to 40 more times, 500 ms apart) and print how\n"
           "      long that took.\n"
           "  usb list [--json]\n"
           "      List the converters attached over USB, as the Device list of the Configuration\n"
           "      via USB window shows them. One line each: the entry text (\"TQ7 Converter,\n"
           "      COM 0\"), the tty (/dev/ttyUSB0), vendor:product in hex (0403:6009) and the\n"
           "      serial number, tab-separated; with --json one JSON object per line with the keys\n"
           "      \"entry\", \"tty\", \"id\" and \"serial\". With none attached it says so on\n"
           "      standard error and exits with 4.\n"
           "  usb show [USB OPTIONS] [--json]\n"
           "      Log in to the converter's console, read its network, Ethernet and serial port\n"
           "      profile settings, print them and log out. Six lines \"key: value\" with the keys\n"
           "      of the configuration file, in its order: ip, submask, gateway, dhcp, speed,\n"
           "      serial port profile; the values as the window shows and saves them. With --json\n"
           "      one JSON object with those six keys.\n"
           "  usb set [USB OPTIONS] [--ip A] [--mask M] [--gateway G] [--dhcp on|off]\n"
           "          [--speed TEXT] [--profile TEXT]\n"
           "      Read the converter's settings, change those given and send the \"set\" lines\n"
           "      the window sends for them. At least one is needed. --ip, --mask and --gateway\n"
           "      are sent only when DHCP ends up off, so they do not go with --dhcp on.\n"
           "      --dhcp takes On or Off; --speed auto, \"10 Mbit/s\" or \"100 Mbit/s\"; --profile\n"
           "      \"Console Management\", \"Industrial Automation\", \"Modem Emulation\", \"RealPort\",\n"
           "      \"TCP Sockets\", \"Serial Brigde\", \"UDP Sockets\", \"Custom\", \"Local configuration\"\n"
           "      or \"PPP Server\": the texts of the window's lists, in any case. Prints one line\n"
           "      per line sent: the command as sent (without its line feed), a tab, then \"ok\"\n"
           "      or the converter's refusal; it stops at the first refusal. The converter uses\n"
           "      the new settings once restarted (usb restart).\n"
           "  usb save [USB OPTIONS] FILE\n"
           "      Read the converter's settings and write them to FILE as the window's \"Save to\n"
           "      file\" does, byte for byte: six lines, each ended by a carriage return. A FILE\n"
           "      of - means standard output.\n"
           "  usb load [USB OPTIONS] FILE\n"
           "      Read a configuration file (as usb save or the window writes it) and apply its\n"
           "      values to the converter by the rules of the window's \"Load from file\"; prints\n"
           "      what the converter answered as usb set does. A FILE of - means standard input;\n"
           "      the password then comes from the terminal.\n"
           "  usb report [USB OPTIONS] [--all | NAME...]\n"
           "      Print the converter's device-information reports: device, ethernet, network,\n"
           "      uptime, permissions, the console's \"display device\", \"show ethernet\",\n"
           "      \"show network\", \"display uptime\" and \"show permissions\". With no NAME, or\n"
           "      with --all, every one in that order; each NAME at most once. For each a line\n"
           "      with its command, then the report's lines as the device-information dialog\n"
           "      lists them.\n"
           "  usb restart [USB OPTIONS]\n"
           "      Restart the converter (\"boot action=r\"). Prints nothing when it worked.\n"
           "  help, --help\n"
           "      Show this text.\n"
           "  --version\n"
           "      Show the version.\n"
           "\n"
           "Requests on the LAN reach the converter through the multicast group, addressed by\n"
           "its MAC, so they work whatever its IP settings. Each waits up to 7.5 seconds for\n"
           "the answer.\n"
           "\n"
           "Interfaces: every IPv4 address of every interface that is up and can multicast;\n"
           "loopback only when there is no other. With --loopback, this computer's loopback\n"
           "alone: that is where tq7sim serves its converters unless told otherwise.\n"
           "\n"
           "USB options, for every usb command but list:\n"
           "  --device TEXT     the converter: its entry text as usb list prints it, its tty\n"
           "                    (ttyUSB0) or a path that leads to the tty (/dev/ttyUSB0,\n"
           "                    /dev/serial/by-id/...). Default: the only one attached;\n"
           "                    with several, a usage error names them.\n"
           "  --baud N          the line speed in bit/s: 300, 600, 1200, 2400, 4800, 9600\n"
           "                    (default), 19200, 38400, 57600 or 115200.\n"
           "  --mode MODE       the framing: 8N2, 8N1 (default), 8E1 or 8O1.\n"
           "  --login USER      the console's user name, 1 to 16 characters (default root).\n"
           "  --password-stdin  the console password from standard input (see Password).\n"
           "  --verbose         the exchange log on standard error as it grows, as the window\n"
           "                    keeps it: every line sent to the console and every reply, one\n"
           "                    a line, quoted; the password is shown as \"(the password)\".\n"
           "An option's value is the next argument or follows '=' (--baud=115200). For the usb\n"
           "commands, a value given twice, or one no list holds, is a usage error that names\n"
           "the valid ones.\n"
           "\n"
           "MAC is six hex pairs separated by ':' or '-' (00:40:9d:01:02:03). Addresses are\n"
           "dotted IPv4 (192.168.1.10).\n"
           "\n"
           "A converter's texts are single bytes, read as Latin-1. The lines print them in UTF-8,\n"
           "with control characters as \\xNN and the backslash doubled, so a name never breaks a\n"
           "column or a line; JSON writes each byte above 0x7e as \\u00NN.\n"
           "\n"
           "Password: set-network, dhcp and reboot carry the converter's password. It is never\n"
           "taken from the command line. With --password-stdin the first line of standard input\n"
           "is the password; otherwise it is asked for without echo on the terminal tq7ctl runs\n"
           "in, also when standard input is a pipe or a file; with no terminal (cron, a\n"
           "service) that is a usage error. It is read as UTF-8 and sent in Latin-1, the\n"
           "converter's own text: at most 255 characters, each of them Latin-1 (a password with\n"
           "any other character is refused, nothing is sent).\n"
           "Every usb command but list logs in to the converter's console instead, with the\n"
           "console user's password: taken the same way, from standard input with\n"
           "--password-stdin or else asked for on the terminal, never from the command line,\n"
           "and sent as typed, in UTF-8.\n"
           "\n"
           "Exit status:\n"
           "  0  done: the run completed, or the converter answered and accepted the request\n"
           "  1  the converter answered and refused the request (its error code and message\n"
           "     are printed; over USB, its refusal text, or why what was read or loaded\n"
           "     cannot be applied or saved as it stands); also when what was to be printed\n"
           "     could not be written to standard output\n"
           "  2  usage error\n"
           "  3  no answer before the deadline (or, for reboot --wait, the converter did not\n"
           "     answer again); a MAC of ff:ff:ff:ff:ff:ff addresses no single converter and is\n"
           "     never sent a request. Over USB: the console did not answer, or the login was\n"
           "     refused (the message says which)\n"
           "  4  the discovery engine could not be started, or there is no local interface to\n"
           "     search through. Over USB: no converter is attached, or it could not be opened\n"
           "     (and why, where that is known: another program holds it, the user is not in\n"
           "     the group its tty belongs to, or no serial driver took it for want of the udev\n"
           "     rule)\n"
           "\n"
           "Environment:\n"
           "  TQ7_TIME_SCALE  a testing aid: a positive number by which every wait is multiplied\n"
           "                  (0.01 makes the 7.5 s deadline 75 ms, and discover's N seconds\n"
           "                  a hundredth as long). Leave it unset for real converters.\n"
           "  TQ7_SYSFS_ROOT, TQ7_DEV_ROOT\n"
           "                  testing aids: where the usb commands look for USB serial devices\n"
           "                  (default /sys and /dev); tq7sim prints the two for the converter\n"
           "                  it simulates on USB.\n";
}

std::string VersionText() {
    return std::string("tq7ctl ") + kProductVersion + "\n";
}

}  // namespace tq7ctl
