/*
 * Builds bash and zsh completion scripts as text from a Program table, so that the shell offers
 * the same commands, options and operands the parser reads. BashCompletion gathers case patterns
 * keyed by "path/word" for every command and splices them into one fixed script with helpers that
 * offer words, network interfaces, converter ttys and files. ZshCompletion writes one function per
 * command, each calling _arguments with specs from ZshSpecs; a group's function passes the next
 * word on to its command's function. ShellWord, ZshEscaped and ZshSpecLine keep the table's text
 * literal inside the generated script.
 */
#include "tools/command_line/completion.h"

#include <algorithm>

#include "tools/command_line/joined.h"

namespace cmdline {
namespace {

// A shell word standing for `text` as it is: in single quotes, unless it needs none.
std::string ShellWord(std::string_view text) {
    // A word stays bare only when every character is one the shell takes literally. An empty text
    // must be quoted to remain a word at all, so it is never plain.
    const bool plain = !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-_./=+,@%").find(c) != std::string_view::npos;
    });
    if (plain) return std::string(text);
    std::string quoted = "'";
    // Nothing escapes inside single quotes, so each ' closes the quotes, adds an escaped quote and
    // reopens them: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each word gets a leading space, so the result can follow a command name directly. Callers that
// need a bare list drop the first character with substr(1). For example, {"a", "b c"} gives " a 'b
// c'".
std::string Words(const std::vector<std::string>& words) {
    std::string listed;
    for (const std::string& word : words) listed.append(" ").append(ShellWord(word));
    return listed;
}

// A shell function's name for the command: _tq7ctl_usb_show.
std::string FunctionName(const Program& program, const Command& command) {
    // The root command's path is empty and adds no second underscore, giving "_" plus the program
    // name, which is the function ZshCompletion's closing lines call. Spaces and hyphens in the
    // path become underscores, so "usb show" adds "_usb_show".
    std::string name = Joined({"_", program.name, command.path.empty() ? "" : "_", command.path});
    std::ranges::replace_if(
        name, [](char c) { return c == ' ' || c == '-'; }, '_');
    return name;
}

// The long options the command takes, --help among them.
std::vector<std::string> OptionNames(const Command& command) {
    std::vector<std::string> names;
    for (const Option* option : OptionsOf(command)) names.emplace_back(option->name);
    // OptionsOf leaves --help out, so it is added here for both shells.
    names.emplace_back("--help");
    return names;
}

std::vector<std::string> LastWords(const std::vector<const Command*>& commands) {
    std::vector<std::string> words;
    for (const Command* command : commands) words.emplace_back(LastWord(*command));
    return words;
}

// What a menu shows of an option's help: up to its first ':', '(' or sentence end, on one line.
std::string Summary(std::string_view help) {
    std::string summary;
    for (std::size_t i = 0; i < help.size(); ++i) {
        const char c = help[i];
        // A '.' ends the summary only before a space, a line end or the end of the text, so a dot
        // inside "1.5" does not cut it short.
        const bool sentenceEnd = c == '.' && (i + 1 == help.size() || help[i + 1] == ' ' || help[i + 1] == '\n');
        if (c == ':' || c == '(' || sentenceEnd) break;
        summary += c == '\n' ? ' ' : c;
    }
    while (!summary.empty() && summary.back() == ' ') summary.pop_back();
    return summary;
}

// Builds the shell command for one case branch. Files come before found values, and found values
// before the fixed words. With no words, the _offer call adds nothing.
std::string BashValues(const std::string& prefix, const Completion& completion) {
    if (completion.files) return prefix + "_offer_files \"$cur\"";
    switch (completion.found) {
        case FoundValues::kInterfaces: return prefix + "_offer \"$cur\" $(" + prefix + "_interfaces)";
        case FoundValues::kConverterTtys: return prefix + "_offer \"$cur\" $(" + prefix + "_converter_ttys)";
        case FoundValues::kNone: break;
    }
    return prefix + "_offer \"$cur\"" + Words(completion.words);
}

bool Offers(const Completion& completion) {
    // False means the completion leaves the value as free text, so callers write no value list for
    // it.
    return completion.files || !completion.words.empty() || completion.found != FoundValues::kNone;
}

// `case` entries for the operands that have something to offer, by how many came before.
std::string BashOperands(const std::string& prefix, const Command& command) {
    std::string entries;
    bool offers = false;
    // Entries are keyed by how many operands came before the cursor: a single operand by its
    // index, and an operand taking many by *, which matches every later count. An operand with
    // nothing to offer still gets an empty entry, so the * branch does not catch its position.
    for (std::size_t i = 0; i < command.operands.size(); ++i) {
        const Operand& operand = command.operands[i];
        const bool some = Offers(operand.completion);
        offers = offers || some;
        const std::string values = some ? BashValues(prefix, operand.completion) : std::string();
        entries +=
            Joined({"                ", operand.many ? "*" : std::to_string(i), ")", some ? " " : "", values, " ;;\n"});
    }
    // When no operand offers anything, the whole case is left out and the command's branch goes on
    // to the option names.
    if (!offers) return {};
    // A word starting with '-' is completed as an option, never as an operand.
    return "            [[ $cur == -* ]] || case $operands in\n" + entries + "            esac\n";
}

// `text` with a backslash before each of `special`, the characters that would end its part of an
// _arguments spec.
std::string ZshEscaped(std::string_view text, std::string_view special) {
    std::string escaped;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// One _arguments spec on a line of its own, in single quotes.
std::string ZshSpecLine(std::string_view spec) {
    std::string line = "        '";
    // Uses the same quote-closing trick as ShellWord, but always quotes. The trailing backslash
    // and newline continue the _arguments call onto the next spec.
    for (const char c : spec) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return line + "' \\\n";
}

// Follows the same order of precedence as BashValues. With no words, the action is a single space,
// so the spec still names its value but lists nothing.
std::string ZshAction(const Completion& completion) {
    if (completion.files) return "_files";
    switch (completion.found) {
        case FoundValues::kInterfaces: return "_net_interfaces";
        case FoundValues::kConverterTtys: return "_path_files -W ${TQ7_DEV_ROOT:-/dev} -g ttyUSB\\*";
        case FoundValues::kNone: break;
    }
    if (completion.words.empty()) return " ";
    std::string action = "(";
    for (const std::string& word : completion.words)
        action.append(action.size() > 1 ? " " : "").append(ZshEscaped(word, " ()\\:"));
    return action + ")";
}

std::string ZshSpecs(const Command& command) {
    std::string specs;
    for (const Option* option : OptionsOf(command)) {
        const bool valued = !option->value.empty();
        // A spec has the shape *--module=[summary]:N:action. The '*' lets the option repeat, and
        // '=' marks one that takes a value.
        std::string spec = Joined({option->repeatable ? "*" : "", option->name, valued ? "=" : "", "[",
                                   ZshEscaped(Summary(option->help), "[]\\"), "]"});
        if (valued) spec += Joined({":", ZshEscaped(option->value, ":\\"), ":", ZshAction(option->completion)});
        specs += ZshSpecLine(spec);
    }
    // The (- *) list makes --help exclude every other option and operand.
    specs += ZshSpecLine("(- *)--help[this text]");
    // Single operands are numbered from 1 in table order. An operand taking many uses "*" and
    // consumes no number.
    std::size_t position = 1;
    for (const Operand& operand : command.operands) {
        const std::string where = operand.many ? "*" : std::to_string(position++);
        specs += ZshSpecLine(where + ":" + ZshEscaped(operand.name, ":\\") + ":" + ZshAction(operand.completion));
    }
    return specs;
}

}  // namespace

// The loop gathers four pieces. paths is an alternation of "path/word" patterns that step into a
// command below. valued is an alternation of "path/--option" for options that take a value. values
// holds case entries completing those values. commands holds one case entry per path, which sets
// the options and offers the commands below and the operands.
std::string BashCompletion(const Program& program) {
    const std::string name(program.name);
    const std::string prefix = "_" + name;
    std::string paths, valued, values, commands;
    for (const Command& command : program.commands) {
        const std::string path(command.path);
        for (const Command* below : CommandsBelow(program, command))
            paths += (paths.empty() ? "" : " | ") + ShellWord(path + "/" + std::string(LastWord(*below)));
        for (const Option* option : OptionsOf(command)) {
            if (option->value.empty()) continue;
            const std::string key = ShellWord(path + "/" + std::string(option->name));
            valued += (valued.empty() ? "" : " | ") + key;
            if (Offers(option->completion))
                values += "            " + key + ") " + BashValues(prefix, option->completion) + " ;;\n";
        }
        const std::vector<const Command*> below = CommandsBelow(program, command);
        // substr(1) drops the leading space Words adds, since the bash array starts right after
        // the parenthesis.
        commands +=
            "        " + ShellWord(path) + ")\n            options=(" + Words(OptionNames(command)).substr(1) + ")\n";
        if (!below.empty())
            commands +=
                "            [[ $cur == -* ]] || " + prefix + "_offer \"$cur\"" + Words(LastWords(below)) + "\n";
        commands += BashOperands(prefix, command) + "            ;;\n";
    }
    // An empty alternation would not parse. '' never matches "$path/$word", which always holds a
    // '/'.
    if (valued.empty()) valued = "''";  // no option takes a value

    // The generated function walks the words before the cursor. It extends the path, remembers a
    // valued option so that its value and any lone '=' are skipped, and counts other non-dash
    // words as operands. It then completes that option's value, or else the command's branch, and
    // falls back to option names when nothing was offered and the word is empty or starts with
    // '-'.
    return "# bash completion for " + name +
           ", made from its option table when it was built\n"
           "\n"
           "# Offers each word that begins with the first argument, in any case, quoted for the shell;\n"
           "# after an opening quote as it is, since readline puts it inside the quotes and closes them.\n" +
           prefix +
           "_offer() {\n"
           "    local typed=$1 cur=${1#[\\\"\\']} word\n"
           "    shift\n"
           "    for word; do\n"
           "        [[ ${word,,} == \"${cur,,}\"* ]] || continue\n"
           "        if [[ $cur == \"$typed\" ]]; then COMPREPLY+=(\"$(printf '%q' \"$word\")\"); else COMPREPLY+=(\"$word\"); fi\n"
           "    done\n"
           "}\n"
           "\n"
           "# The network interfaces that are up and can multicast, the ones a search can go through.\n" +
           prefix +
           "_interfaces() {\n"
           "    local card flags\n"
           "    for card in /sys/class/net/*; do\n"
           "        read -r flags 2>/dev/null <\"$card/flags\" || continue\n"
           "        ((flags & 0x1 && flags & 0x1000)) && printf '%s\\n' \"${card##*/}\"\n"
           "    done\n"
           "}\n"
           "\n"
           "# The ttys of the converters attached: USB serial devices of product 0403:6009.\n" +
           prefix +
           "_converter_ttys() {\n"
           "    local tty device\n"
           "    for tty in \"${TQ7_SYSFS_ROOT:-/sys}\"/bus/usb-serial/devices/ttyUSB*; do\n"
           "        device=$(cd -P \"$tty\" 2>/dev/null && pwd) || continue\n"
           "        while [[ -n $device && ! -e $device/idProduct ]]; do device=${device%/*}; done\n"
           "        [[ -n $device && $(<\"$device/idVendor\") == 0403 && $(<\"$device/idProduct\") == 6009 ]] &&\n"
           "            printf '%s\\n' \"${tty##*/}\"\n"
           "    done 2>/dev/null\n"
           "}\n"
           "\n" +
           prefix +
           "_offer_files() {\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -f -- \"$1\")\n"
           "}\n"
           "\n" +
           prefix +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} path=\"\" option=\"\" operands=0 word i\n"
           "    local -a options\n"
           "    COMPREPLY=()\n"
           "    # bash makes '=' a word of its own: --baud=96 arrives as --baud, = and 96.\n"
           "    [[ $cur == = ]] && cur=\"\"\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ -n $option ]]; then\n"
           "            [[ $word == = ]] || option=\"\"\n"
           "            continue\n"
           "        fi\n"
           "        case \"$path/$word\" in\n"
           "            " +
           (paths.empty() ? "''" : paths) +
           ") path=${path:+$path }$word ;;\n"
           "            " +
           valued +
           ") option=$word ;;\n"
           "            */-*) ;;\n"
           "            *) ((operands++)) ;;\n"
           "        esac\n"
           "    done\n"
           "    if [[ -n $option ]]; then\n"
           "        case \"$path/$option\" in\n" +
           values +
           "        esac\n"
           "        return 0\n"
           "    fi\n"
           "    case $path in\n" +
           commands +
           "    esac\n"
           "    if ((${#COMPREPLY[@]} == 0)) && [[ -z $cur || $cur == -* ]]; then\n"
           "        " +
           prefix +
           "_offer \"$cur\" \"${options[@]}\"\n"
           "    fi\n"
           "    return 0\n"
           "}\n"
           "\n"
           "complete -F " +
           prefix + " " + name + "\n";
}

std::string ZshCompletion(const Program& program) {
    const std::string name(program.name);
    std::string functions;
    for (const Command& command : program.commands) {
        const std::vector<const Command*> below = CommandsBelow(program, command);
        functions += FunctionName(program, command) + "() {\n";
        if (below.empty()) {
            // A command with no commands below needs only its own specs; the function returns 0
            // when _arguments offered something.
            functions += "    _arguments -s -S \\\n" + ZshSpecs(command) + "        && return 0\n}\n\n";
            continue;
        }
        // A group's _arguments takes its own options and the command word in position 1.
        // '*::argument:->command' sets the state and narrows $words to start at that command, so
        // $words[1] names it and the context gains its name.
        functions +=
            "    local curcontext=$curcontext state state_descr line\n"
            "    typeset -A opt_args\n"
            "    _arguments -C \\\n" +
            ZshSpecs(command) + "        '1:command:(" + Words(LastWords(below)).substr(1) +
            ")' \\\n"
            "        '*::argument:->command' && return 0\n"
            "    [[ $state == command ]] || return 1\n"
            "    curcontext=${curcontext%:*}-$words[1]:\n"
            "    case $words[1] in\n";
        // Each child is reached by its last word and handled by its own function, which this same
        // loop defines because the table lists every command.
        for (const Command* sub : below)
            functions += "        " + std::string(LastWord(*sub)) + ") " + FunctionName(program, *sub) + " ;;\n";
        functions += "    esac\n}\n\n";
    }
    // When zsh loads the file as the completion function, the closing lines run it at once; when
    // the file is sourced, they register it with compdef.
    const std::string main = "_" + name;
    return "#compdef " + name +
           "\n"
           "# zsh completion for " +
           name +
           ", made from its option table when it was built\n"
           "\n" +
           functions + "if [[ $funcstack[1] == " + main +
           " ]]; then\n"
           "    " +
           main +
           " \"$@\"\n"
           "else\n"
           "    compdef " +
           main + " " + name +
           "\n"
           "fi\n";
}

}  // namespace cmdline
