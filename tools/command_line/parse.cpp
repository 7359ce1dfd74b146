#include "tools/command_line/parse.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "text/terminal_text.h"

namespace cmdline {
namespace {

// The CLI11 parser for a program's table: one app per command, every value kept as text.
class Parser {
public:
    explicit Parser(const Program& program) : m_program(program), m_app(std::make_unique<CLI::App>()) {
        Build(*m_app, program.commands.front());
    }

    CLI::App& App() { return *m_app; }

    // The apps of the commands the line names, the program's first, as far as it was read.
    std::vector<std::pair<CLI::App*, const Command*>> Chosen() {
        std::vector<std::pair<CLI::App*, const Command*>> chosen{{m_app.get(), &m_program.commands.front()}};
        for (;;) {
            const std::vector<CLI::App*> below = chosen.back().first->get_subcommands();
            if (below.empty()) return chosen;
            chosen.emplace_back(below.front(), m_commandOf.at(below.front()));
        }
    }

    const std::vector<std::pair<const Option*, CLI::Option*>>& ParsedOptions(CLI::App* app) { return m_options[app]; }
    CLI::Option* OperandsOf(CLI::App* app) { return m_operands[app]; }

private:
    void Build(CLI::App& app, const Command& command) {
        m_commandOf[&app] = &command;
        app.set_help_flag("-h,--help");
        // Words it does not know are left over rather than refused, so that the error names them
        // in our words.
        app.allow_extras();
        for (const Option* option : OptionsOf(command)) {
            CLI::Option* parsed = option->value.empty() ? app.add_flag(std::string(option->name))
                                                        : app.add_option(std::string(option->name))
                                                              ->expected(1)
                                                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            m_options[&app].emplace_back(option, parsed);
        }
        if (!command.operands.empty())
            // At least one expected, else CLI11 hands the words after "--" to the command above.
            m_operands[&app] = app.add_option("operands")->expected(1, -1)->allow_extra_args();
        const std::vector<const Command*> below = CommandsBelow(m_program, command);
        // One command at most: a later word that names another is an operand or left over.
        if (!below.empty()) app.require_subcommand(0, 1);
        for (const Command* sub : below) Build(*app.add_subcommand(std::string(LastWord(*sub))), *sub);
    }

    const Program& m_program;
    std::unique_ptr<CLI::App> m_app;
    std::map<const CLI::App*, const Command*> m_commandOf;
    std::map<const CLI::App*, std::vector<std::pair<const Option*, CLI::Option*>>> m_options;
    std::map<const CLI::App*, CLI::Option*> m_operands;
};

// " for usb show"; nothing for the program itself, which the message's first word names.
std::string ForCommand(const Command& command) {
    return command.path.empty() ? "" : " for " + std::string(command.path);
}

std::string CommandList(const std::vector<const Command*>& commands) {
    std::string listed;
    for (std::size_t i = 0; i < commands.size(); ++i)
        listed.append(i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ").append(LastWord(*commands[i]));
    return listed;
}

// CLI11 says which option lacks its value as "NAME: ..."; the name is all we keep.
std::string MissingValue(const CLI::ParseError& error) {
    const std::string what = error.what();
    return what.substr(0, what.find(':')) + " needs a value";
}

// What is wrong with the words at the command's level: a word the command does not know, or no
// command where one was needed.
std::string CheckForm(const Program& program, const Command& command, const CLI::App& app, const ParsedLine& line) {
    const std::vector<const Command*> below = CommandsBelow(program, command);
    // CLI11 keeps the "--" that ends the options among the words it did not place.
    std::vector<std::string> leftover = app.remaining();
    std::erase(leftover, "--");
    if (!below.empty()) {
        const std::string expected = CommandList(below);
        const std::string group = command.path.empty() ? "" : std::string(command.path) + " ";
        if (!leftover.empty())
            return "unknown " + group + "command " + Quoted(leftover.front()) + ": expected " + expected;
        // A command was chosen, or an option of the program itself such as --version given.
        if (!app.get_subcommands().empty() || !line.given.empty()) return {};
        if (command.path.empty()) return "no command given: expected " + expected;
        return std::string(command.path) + " needs a command: " + expected;
    }
    if (!leftover.empty()) {
        const std::string& word = leftover.front();
        const bool option = word.size() > 1 && word[0] == '-';
        return (option ? "unknown option " : "unexpected argument ") + Quoted(word) + ForCommand(command);
    }
    return {};
}

// The command's options into the line, each value as given.
std::string ReadOptions(const Command& command, CLI::App* app, Parser& parser, ParsedLine& line) {
    for (const auto& [option, parsed] : parser.ParsedOptions(app)) {
        if (parsed->count() == 0) continue;
        std::vector<std::string> values = parsed->results();
        if (option->value.empty()) {
            // CLI11 lets a flag take "true" (--json=true), and keeps it for a plain --json too.
            for (const std::string& value : values)
                if (value != "true")
                    return "unknown option " + Quoted(std::string(option->name) + "=" + value) + ForCommand(command);
            values.assign(values.size(), std::string());
        } else {
            for (const std::string& value : values)
                if (value.starts_with("--")) return std::string(option->name) + " needs a value";
            if (values.size() > 1 && !option->repeatable) return std::string(option->name) + " given twice";
        }
        line.given[option] = std::move(values);
    }
    return {};
}

std::string ReadOperands(const Command& command, CLI::Option* operands, ParsedLine& line) {
    if (operands != nullptr) line.operands = operands->results();
    const std::vector<Operand>& expected = command.operands;
    const bool many = !expected.empty() && expected.back().many;
    const std::size_t needed = expected.size() - (many ? 1 : 0);
    if (line.operands.size() < needed)
        return std::string(command.path) + " needs " + std::string(expected[line.operands.size()].name);
    if (!many && line.operands.size() > expected.size())
        return "unexpected argument " + Quoted(line.operands[expected.size()]) + ForCommand(command);
    return {};
}

}  // namespace

std::optional<std::string> ParsedLine::Value(const Option& option) const {
    const auto found = given.find(&option);
    if (found == given.end() || found->second.empty()) return std::nullopt;
    return found->second.front();
}

ParsedLine Parse(const Program& program, std::span<const std::string_view> args) {
    Parser parser(program);
    ParsedLine line;
    line.command = &program.commands.front();
    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        parser.App().parse(words);
    } catch (const CLI::CallForHelp&) {
        line.command = parser.Chosen().back().second;
        line.help = true;
        return line;
    } catch (const CLI::ArgumentMismatch& error) {
        line.command = parser.Chosen().back().second;
        line.error = MissingValue(error);
        return line;
    } catch (const CLI::ParseError& error) {
        line.command = parser.Chosen().back().second;
        line.error = error.what();
        return line;
    }
    const auto chosen = parser.Chosen();
    const auto [app, command] = chosen.back();
    line.command = command;
    for (const auto& [level, levelCommand] : chosen)
        if (line.error.empty()) line.error = ReadOptions(*levelCommand, level, parser, line);
    for (const auto& [level, levelCommand] : chosen) {
        if (!line.error.empty()) break;
        line.error = CheckForm(program, *levelCommand, *level, line);
        if (!line.error.empty()) line.command = levelCommand;
    }
    if (line.error.empty()) line.error = ReadOperands(*command, parser.OperandsOf(app), line);
    return line;
}

std::vector<std::string> OptionsTheParserTakes(const Program& program, const Command& command) {
    Parser parser(program);
    CLI::App* app = &parser.App();
    std::string_view path = command.path;
    while (!path.empty()) {
        const std::size_t space = std::min(path.find(' '), path.size());
        app = app->get_subcommand(std::string(path.substr(0, space)));
        path.remove_prefix(std::min(space + 1, path.size()));
    }
    std::vector<std::string> names;
    for (const CLI::Option* option : app->get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    std::ranges::sort(names);
    return names;
}

// Built by appending: for "'" + std::string(text), GCC 12 at -O3 reports an overlapping copy that
// cannot happen (-Wrestrict).
std::string Quoted(std::string_view text) {
    const std::string shown = text::RepeatedText(text);
    std::string quoted;
    quoted.reserve(shown.size() + 2);
    quoted.append(1, '\'').append(shown).append(1, '\'');
    return quoted;
}

std::string BadValue(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad value for " + std::string(option) + " " + Quoted(value) + ": expected " + std::string(expected);
}

}  // namespace cmdline
