/*
 * Turns the words after "usb" into a UsbInvocation. The first word picks a row of kSubcommands,
 * and that row's group bits decide which rows of kOptions it accepts. Words are walked once: a
 * help word anywhere asks for help, a word of two or more characters starting with '-' is an
 * option, and anything else, including "-" alone, is an operand. Each value option may appear
 * once. After the walk, the operands are checked against the subcommand's operand kind, then the
 * rules that join several options. Any error yields a message and no invocation.
 */
#include "tools/tq7ctl/usb_command_line.h"

#include <algorithm>

#include "settings/window_fields.h"
#include "tools/tq7ctl/arguments.h"
#include "tools/tq7ctl/option_reading.h"

namespace tq7ctl {
namespace {

// The bits are ORed per subcommand, and an option is accepted when its group bit is in that mask.
// Show has 2|1 = 3, so it takes --json and the connection options but not --ip (4).
enum OptionGroup : unsigned {
    kGroupJson = 1,
    kGroupConnection = 2,  // how to reach the console and log in
    kGroupSet = 4,
    kGroupAll = 8,
};

enum class Operands { None, File, ReportNames };

struct Subcommand {
    std::string_view name;
    UsbCommand command;
    unsigned groups;
    Operands operands;
};

// Rows are matched against the first argument exactly, with case counting.
constexpr std::array<Subcommand, 7> kSubcommands{{
    {"list", UsbCommand::List, kGroupJson, Operands::None},
    {"show", UsbCommand::Show, kGroupConnection | kGroupJson, Operands::None},
    {"set", UsbCommand::Set, kGroupConnection | kGroupSet, Operands::None},
    {"save", UsbCommand::Save, kGroupConnection, Operands::File},
    {"load", UsbCommand::Load, kGroupConnection, Operands::File},
    {"report", UsbCommand::Report, kGroupConnection | kGroupAll, Operands::ReportNames},
    {"restart", UsbCommand::Restart, kGroupConnection, Operands::None},
}};

constexpr std::string_view kSubcommandNames = "list, show, set, save, load, report or restart";

// Each value is used as a bit position in Parse::valuesGiven; the 14 ids fit in an unsigned.
enum class OptionId {
    Json,
    Device,
    Baud,
    Mode,
    Login,
    PasswordStdin,
    Verbose,
    Ip,
    Mask,
    Gateway,
    Dhcp,
    Speed,
    Profile,
    All
};

struct Option {
    std::string_view name;
    OptionId id;
    unsigned group;
    bool flag = false;  // takes no value
};

constexpr bool kFlag = true;

// A flag must match its name exactly. A value option is matched through NamesOption, so its value
// can follow in the ways that helper accepts.
constexpr std::array<Option, 14> kOptions{{
    {"--json", OptionId::Json, kGroupJson, kFlag},
    {"--device", OptionId::Device, kGroupConnection},
    {"--baud", OptionId::Baud, kGroupConnection},
    {"--mode", OptionId::Mode, kGroupConnection},
    {"--login", OptionId::Login, kGroupConnection},
    {"--password-stdin", OptionId::PasswordStdin, kGroupConnection, kFlag},
    {"--verbose", OptionId::Verbose, kGroupConnection, kFlag},
    {"--ip", OptionId::Ip, kGroupSet},
    {"--mask", OptionId::Mask, kGroupSet},
    {"--gateway", OptionId::Gateway, kGroupSet},
    {"--dhcp", OptionId::Dhcp, kGroupSet},
    {"--speed", OptionId::Speed, kGroupSet},
    {"--profile", OptionId::Profile, kGroupSet},
    {"--all", OptionId::All, kGroupAll, kFlag},
}};

// Only ASCII A–Z are folded; every other byte must match exactly, so "8n1" equals "8N1" but
// accented letters differ by case.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

// What a user types for an entry of a list: the text the window's list shows, in any case.
std::optional<int> PositionIgnoringCase(const std::vector<std::string>& texts, std::string_view text) {
    for (std::size_t position = 0; position < texts.size(); ++position)
        if (SameIgnoringCase(texts[position], text)) return static_cast<int>(position);
    return std::nullopt;
}

// Builds "one of " followed by every text passed through Quoted, joined with ", ".
std::string OneOf(const std::vector<std::string>& texts) {
    std::string listed = "one of ";
    for (std::size_t i = 0; i < texts.size(); ++i) listed.append(i == 0 ? "" : ", ").append(Quoted(texts[i]));
    return listed;
}

template <typename Table, typename Column>
std::vector<std::string> ColumnTexts(const Table& table, Column column) {
    std::vector<std::string> texts;
    for (const auto& row : table) texts.emplace_back(row.*column);
    return texts;
}

std::vector<std::string> BaudRateTexts() {
    std::vector<std::string> texts;
    for (const settings::BaudRateEntry& entry : settings::kBaudRates)
        texts.push_back(std::to_string(entry.rate));
    return texts;
}

struct ListTexts {
    std::vector<std::string> baud, mode, dhcp, speed, profile, reports;
};

// Built once on the first call; each vector's positions are the row numbers that Choose stores.
const ListTexts& Lists() {
    static const ListTexts lists{
        BaudRateTexts(),
        ColumnTexts(settings::kLineModes, &settings::LineModeEntry::text),
        ColumnTexts(settings::kDhcpModes, &settings::DhcpEntry::text),
        ColumnTexts(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::text),
        ColumnTexts(settings::kSerialProfiles, &settings::SerialProfileEntry::text),
        std::vector<std::string>(kUsbReportNames.begin(), kUsbReportNames.end()),
    };
    return lists;
}

// `into` changes only on success; on failure the message lists every accepted text.
template <typename Position>
std::string Choose(const std::vector<std::string>& texts, std::string_view option, std::string_view value,
                   Position& into) {
    const auto position = PositionIgnoringCase(texts, value);
    if (!position) return BadValue(option, value, OneOf(texts));
    into = *position;
    return {};
}

// The user name goes to the console as one line: a control character in it would end the line
// early or start another.
std::string ReadLogin(std::string& into, std::string_view option, std::string_view value) {
    const auto characters = std::ranges::count_if(value, [](char c) { return (c & 0xc0) != 0x80; });
    // The c >= 0 test leaves bytes 0x80 and above out when char is signed, so UTF-8 letters are
    // not taken for controls.
    const bool control = std::ranges::any_of(value, [](char c) { return c >= 0 && (c < 0x20 || c == 0x7f); });
    if (characters == 0 || characters > settings::kLongestLoginText || control)
        return BadValue(option, value,
                        "a user name of 1 to " + std::to_string(settings::kLongestLoginText) +
                            " characters, none of them a control character");
    into = std::string(value);
    return {};
}

// The text is stored as typed, once ParseIpv4 accepts it.
std::string ReadAddress(std::optional<std::string>& into, std::string_view option, std::string_view value) {
    if (!ParseIpv4(value)) return BadValue(option, value, kIpv4Expected);
    into = std::string(value);
    return {};
}

struct Parse {
    UsbInvocation invocation;
    bool all = false;
    // Detects a value option given twice; flags are not tracked, so repeating one is allowed.
    unsigned valuesGiven = 0;  // one bit per OptionId
    std::vector<std::string_view> operands;
};

// Puts one option into the parse; an error message when its value does not fit.
std::string Read(Parse& parse, const Option& option, std::string_view value) {
    UsbInvocation& usb = parse.invocation;
    const ListTexts& lists = Lists();
    switch (option.id) {
        case OptionId::Json:
            usb.json = true;
            return {};
        case OptionId::PasswordStdin:
            usb.passwordStdin = true;
            return {};
        case OptionId::Verbose:
            usb.verbose = true;
            return {};
        case OptionId::All:
            parse.all = true;
            return {};
        case OptionId::Device:
            // An empty --device is refused here, rather than later failing to match any converter.
            if (value.empty())
                return BadValue(option.name, value, "an entry text as usb list prints it, or a tty name");
            usb.device = std::string(value);
            return {};
        case OptionId::Baud:
            return Choose(lists.baud, option.name, value, usb.baudPosition);
        case OptionId::Mode:
            return Choose(lists.mode, option.name, value, usb.modePosition);
        case OptionId::Login:
            return ReadLogin(usb.login, option.name, value);
        case OptionId::Ip:
            return ReadAddress(usb.ipAddress, option.name, value);
        case OptionId::Mask:
            return ReadAddress(usb.submask, option.name, value);
        case OptionId::Gateway:
            return ReadAddress(usb.gateway, option.name, value);
        case OptionId::Dhcp:
            return Choose(lists.dhcp, option.name, value, usb.dhcp);
        case OptionId::Speed:
            return Choose(lists.speed, option.name, value, usb.speed);
        case OptionId::Profile:
            return Choose(lists.profile, option.name, value, usb.profile);
    }
    return {};
}

// The option that `arg` names, when `subcommand` takes it.
const Option* FindOption(const Subcommand& subcommand, std::string_view arg) {
    for (const Option& option : kOptions) {
        const bool named = option.flag ? arg == option.name : NamesOption(arg, option.name);
        if (named && (subcommand.groups & option.group)) return &option;
    }
    return nullptr;
}

std::string TakeOperands(Parse& parse, const Subcommand& subcommand, const std::string& name) {
    UsbInvocation& usb = parse.invocation;
    const std::vector<std::string_view>& operands = parse.operands;
    switch (subcommand.operands) {
        case Operands::None:
            if (!operands.empty()) return UnexpectedArgument(operands.front(), name);
            return {};
        case Operands::File:
            // Exactly one non-empty FILE is needed; "-" stands for standard output with save and
            // standard input with load.
            if (operands.empty()) return name + " needs FILE";
            if (operands.size() > 1) return UnexpectedArgument(operands[1], name);
            if (operands.front().empty())
                return "bad FILE '': expected a path, or '-' for standard " +
                       std::string(usb.command == UsbCommand::Save ? "output" : "input");
            usb.file = std::string(operands.front());
            return {};
        case Operands::ReportNames:
            // --all alone and no names give the same result: every report in dialog order.
            if (parse.all && !operands.empty()) return name + " takes --all or report names, not both";
            for (const std::string_view operand : operands) {
                const auto report = PositionIgnoringCase(Lists().reports, operand);
                if (!report)
                    return "unknown report " + Quoted(operand) + ": expected " + OneOf(Lists().reports);
                // Names are compared by position after case folding, so "Device" and "device"
                // count as the same report named twice.
                if (std::ranges::find(usb.reports, *report) != usb.reports.end())
                    return "report " + Quoted(operand) + " named twice";
                usb.reports.push_back(*report);
            }
            if (usb.reports.empty())
                for (std::size_t report = 0; report < kUsbReportNames.size(); ++report)
                    usb.reports.push_back(static_cast<int>(report));
            return {};
    }
    return {};
}

// What the options say together, once each has been read.
std::string CheckTogether(const UsbInvocation& usb, const std::string& name) {
    // At least one of the address options was given.
    const bool address = usb.ipAddress || usb.submask || usb.gateway;
    if (usb.command == UsbCommand::Set && !address && !usb.dhcp && !usb.speed && !usb.profile)
        return name + " needs something to set: --ip, --mask, --gateway, --dhcp, --speed or --profile";
    // The converter takes these only along with DHCP off; sent with it on they would be dropped.
    if (address && usb.dhcp == settings::kDhcpOn)
        return "--ip, --mask and --gateway go only with DHCP off, not with --dhcp on";
    // Both the file and the password would come from standard input.
    if (usb.command == UsbCommand::Load && usb.file == "-" && usb.passwordStdin)
        return name +
               " - reads the file from standard input: the password must come from the terminal, "
               "without --password-stdin";
    return {};
}

ParsedUsbCommandLine Error(std::string message) {
    return {std::nullopt, false, std::move(message)};
}

}  // namespace

ParsedUsbCommandLine ParseUsbCommandLine(std::span<const std::string_view> args) {
    if (args.empty()) return Error("usb needs a command: " + std::string(kSubcommandNames));
    if (IsHelp(args[0])) return {std::nullopt, true, {}};
    const auto subcommand = std::ranges::find(kSubcommands, args[0], &Subcommand::name);
    if (subcommand == kSubcommands.end())
        return Error("unknown usb command " + Quoted(args[0]) + ": expected " +
                     std::string(kSubcommandNames));
    const std::string name = "usb " + std::string(subcommand->name);

    Parse parse;
    parse.invocation.command = subcommand->command;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (IsHelp(arg)) return {std::nullopt, true, {}};
        // "-" alone and words not starting with '-' are kept as operands, in order, for
        // TakeOperands.
        if (arg.size() < 2 || arg[0] != '-') {
            parse.operands.push_back(arg);
            continue;
        }
        const Option* option = FindOption(*subcommand, arg);
        if (option == nullptr) return Error(UnknownOption(arg, name));
        std::string_view value;
        if (!option->flag) {
            // The option's id is the bit checked for "given twice".
            const unsigned bit = 1u << static_cast<unsigned>(option->id);
            if (parse.valuesGiven & bit) return Error(std::string(option->name) + " given twice");
            parse.valuesGiven |= bit;
            const auto taken = TakeOptionValue(args, i, option->name);
            if (!taken) return Error(NeedsValue(option->name));
            value = *taken;
        }
        if (std::string error = Read(parse, *option, value); !error.empty()) return Error(std::move(error));
    }
    if (std::string error = TakeOperands(parse, *subcommand, name); !error.empty())
        return Error(std::move(error));
    if (std::string error = CheckTogether(parse.invocation, name); !error.empty())
        return Error(std::move(error));
    return {std::move(parse.invocation), false, {}};
}

// Every command except list logs in to the console.
bool UsbNeedsLogin(UsbCommand command) {
    return command != UsbCommand::List;
}

}  // namespace tq7ctl
