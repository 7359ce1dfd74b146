// The shell completion made at build time. Bash's, driven as bash drives it, offers each command
// exactly the options its parser takes, and every value and operand it offers, typed after a
// quote or not and found on this computer or not, is one the parser takes; zsh's is valid zsh and
// names the same options.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tools/command_line/parse.h"
#include "tools/completion/tq7config_options.h"
#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/command_table.h"
#include "tools/tq7sim/command_line.h"

// posix_spawnp is given this environment, so bash inherits TQ7_SYSFS_ROOT as set in SetUp.
extern char** environ;

namespace {

// TQ7_COMPLETION_DIR is defined at build time as the directory of the generated scripts, with
// bash/ and zsh/ below it.
const std::filesystem::path kScripts = TQ7_COMPLETION_DIR;

// Standard output of a program run to its end; `status` its exit status.
std::string Output(std::vector<std::string> argv, int& status) {
    // The char pointers point into this function's own copy of argv, so they stay valid through
    // the spawn. The trailing null ends the list as posix_spawnp requires.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int out[2];
    // Both pipe ends are close-on-exec. The dup2 onto descriptor 1 makes a copy without that flag,
    // so the child keeps only its stdout and no stray pipe end.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end. If it stayed open, read would never see end of file and
    // the loop would block.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t length;
    // The output is read to end of file before waitpid, so a child writing more than the pipe
    // holds cannot stall. If the spawn failed nothing is read, and the throw comes only after the
    // pipe is closed.
    while (spawned == 0 && (length = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(length));
    close(out[0]);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    int wait = 0;
    waitpid(pid, &wait, 0);
    // A child ended by a signal instead of exiting reports status -1.
    status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return text;
}

// Splits a command path at single spaces. "usb set" yields "usb", then the rest "set" yields "set"
// with the remove clamped to its length. An empty path yields no words.
std::vector<std::string> Words(std::string_view path) {
    std::vector<std::string> words;
    while (!path.empty()) {
        const std::size_t space = std::min(path.find(' '), path.size());
        words.emplace_back(path.substr(0, space));
        path.remove_prefix(std::min(space + 1, path.size()));
    }
    return words;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
    std::ranges::sort(words);
    return words;
}

// One program checked against its completion scripts. accepts runs the program's real parser on
// the words after the program's name and reports whether a command line came out.
struct ProgramUnderTest {
    const cmdline::Program& table;
    std::function<bool(const std::vector<std::string_view>&)> accepts;
    // For each command, the rest of a line it takes.
    std::map<std::string_view, std::vector<std::string>> samples;
};

// Built once on first call, with mac copied into the sample lines. tq7config has no samples, so
// its lines carry only the option being checked.
const std::vector<ProgramUnderTest>& Programs() {
    const std::string mac = "00:40:9d:01:02:03";
    static const std::vector<ProgramUnderTest> programs{
        {tq7ctl::Tq7ctlProgram(),
         [](const std::vector<std::string_view>& args) {
             return tq7ctl::ParseCommandLine(args).invocation.has_value();
         },
         {{"query", {mac}},
          {"dhcp", {mac}},
          {"reboot", {mac}},
          {"set-network", {mac, "10.0.0.7", "255.255.255.0", "10.0.0.1"}},
          {"usb set", {"--speed", "auto"}},
          {"usb save", {"saved.txt"}},
          {"usb load", {"saved.txt"}},
          {"apply", {"saved.txt"}},
          {"usb provision", {"saved.txt", "--ip-start", "10.0.0.2"}}}},
        {tq7sim::Tq7simProgram(),
         [](const std::vector<std::string_view>& args) {
             return tq7sim::ParseCommandLine(args).invocation.has_value();
         },
         {{"", {"--usb"}}}},
        // Read by Qt's parser, with the program's name first.
        {completion::Tq7configProgram(),
         [](const std::vector<std::string_view>& args) {
             // Qt's parser expects the program's name as the first argument, unlike the other two
             // parsers.
             QStringList arguments{"tq7config"};
             for (const std::string_view arg : args)
                 arguments << QString::fromUtf8(arg.data(), static_cast<qsizetype>(arg.size()));
             QString error;
             return ParseCommandLine(arguments, error).has_value();
         },
         {}},
    };
    return programs;
}

class Completion : public ::testing::Test {
protected:
    // bash runs in m_directory, where saved.txt is the only file, so file completion must offer
    // exactly "saved.txt". Its content is a plain setting line, and the "\r" ending is kept as
    // written.
    void SetUp() override {
        char directory[] = "/tmp/tq7-completion-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        m_directory = directory;
        std::ofstream(m_directory / "saved.txt") << "ip 10.0.0.7\r";
        // Two USB serial ttys: a converter's and another FTDI bridge's.
        char tree[] = "/tmp/tq7-completion-sysfs-XXXXXX";  // apart from the files offered
        ASSERT_NE(mkdtemp(tree), nullptr);
        m_sysfs = tree;
        const std::filesystem::path& sysfs = m_sysfs;
        // Both devices carry vendor 0403 and differ only in idProduct. Found expects ttyUSB3
        // alone, so the script must pick the converter by product.
        for (const auto& [tty, product] : {std::pair{"ttyUSB3", "6009"}, std::pair{"ttyUSB4", "6001"}}) {
            const std::filesystem::path device = sysfs / "devices" / tty / "1-1";
            std::filesystem::create_directories(device / "1-1:1.0" / tty);
            std::ofstream(device / "idVendor") << "0403\n";
            std::ofstream(device / "idProduct") << product << "\n";
            std::filesystem::create_directories(sysfs / "bus" / "usb-serial" / "devices");
            // Each tty directory under bus/usb-serial/devices is a link into the device tree, two
            // levels below the directory holding idVendor and idProduct.
            std::filesystem::create_directory_symlink(device / "1-1:1.0" / tty,
                                                      sysfs / "bus" / "usb-serial" / "devices" / tty);
        }
        // Overwrites any existing value, so the scripts read the fixture's tree and not the real
        // /sys.
        setenv("TQ7_SYSFS_ROOT", sysfs.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TQ7_SYSFS_ROOT");
        std::filesystem::remove_all(m_directory);
        std::filesystem::remove_all(m_sysfs);
    }

    // What the completion should find on this computer: its interfaces that are up and can
    // multicast, or the converter in the fixture's device tree.
    static std::vector<std::string> Found(cmdline::FoundValues found) {
        // Converter ttys come from the fixture tree. Interfaces come from the real machine, so
        // that expectation follows whatever network cards the computer has.
        if (found == cmdline::FoundValues::kConverterTtys) return {"ttyUSB3"};
        constexpr unsigned kUp = 0x1, kMulticast = 0x1000;
        std::vector<std::string> cards;
        for (const auto& card : std::filesystem::directory_iterator("/sys/class/net")) {
            unsigned flags = 0;
            // The flags file holds a hex number and is read as such. 0x1003, for example, has both
            // kUp and kMulticast set.
            std::ifstream(card.path() / "flags") >> std::hex >> flags;
            if ((flags & kUp) && (flags & kMulticast)) cards.push_back(card.path().filename());
        }
        // Sorted because directory order is unspecified. The test compares sorted offers for found
        // values.
        return Sorted(cards);
    }

    // What bash offers for the word after `words`, which it is given as typed so far. The offers
    // come unquoted, as the shell reads them back: after an opening quote readline puts the offer
    // inside the quotes and closes them.
    std::vector<std::string> Offered(const cmdline::Program& program, std::vector<std::string> words,
                                     const std::string& typed) {
        // $0 is "bash", $1 the script, $2 the fixture directory and $3 the program name. After
        // shift 3 the words and the typed word fill COMP_WORDS, and COMP_CWORD=$# - 1 points at
        // the typed one. For "tq7ctl", "discover" with "" typed, COMP_CWORD is 2. If the typed
        // word starts with ' or ", each reply is evaluated inside that quote, which removes the
        // quoting as the shell would.
        const std::string name(program.name);
        std::vector<std::string> argv{"bash",
                                      "--norc",
                                      "--noprofile",
                                      "-c",
                                      "source \"$1\" && cd \"$2\" && name=$3 && shift 3 && COMP_WORDS=(\"$@\") && "
                                      "COMP_CWORD=$(($# - 1)) && quote=${@: -1} && quote=${quote:0:1} && "
                                      "{ [[ $quote == [\\\"\\'] ]] || quote=; } && _$name && "
                                      "for reply in \"${COMPREPLY[@]}\"; do "
                                      "eval \"printf '%s\\n' $quote$reply$quote\"; done",
                                      "bash",
                                      (kScripts / "bash" / name).string(),
                                      m_directory.string(),
                                      name};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.push_back(typed);
        int status = -1;
        const std::string out = Output(argv, status);
        // A nonzero exit means sourcing the script, cd or the completion function failed. The
        // offers are still returned.
        EXPECT_EQ(status, 0) << ::testing::PrintToString(words);
        std::vector<std::string> offered;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) offered.push_back(line);
        return offered;
    }

    std::filesystem::path m_directory;
    std::filesystem::path m_sysfs;
};

// The command's words after the program's name, ready for more.
std::vector<std::string> Line(const ProgramUnderTest& program, const cmdline::Command& command) {
    std::vector<std::string> line = Words(command.path);
    line.insert(line.begin(), std::string(program.table.name));
    return line;
}

// A line the command takes, with `option` given `value` (or alone, for a flag) in place of any it had.
std::vector<std::string> LineWith(const ProgramUnderTest& program, const cmdline::Command& command,
                                  const cmdline::Option& option, const std::string* value) {
    std::vector<std::string> line = Words(command.path);
    const auto sample = program.samples.find(command.path);
    if (sample != program.samples.end())
        for (std::size_t i = 0; i < sample->second.size(); ++i) {
            if (sample->second[i] == option.name) {
                ++i;
                continue;
            }
            line.push_back(sample->second[i]);
        }
    line.emplace_back(option.name);
    if (value != nullptr) line.push_back(*value);
    return line;
}

bool Accepts(const ProgramUnderTest& program, const std::vector<std::string>& line) {
    const std::vector<std::string_view> args(line.begin(), line.end());
    return program.accepts(args);
}

// Typing "--" after every command must offer exactly the options its parser takes, compared
// sorted. A command with commands below it must offer their last words, in table order, when
// nothing is typed.
TEST_F(Completion, EachCommandIsOfferedExactlyTheOptionsAndCommandsItsParserTakes) {
    for (const ProgramUnderTest& program : Programs())
        for (const cmdline::Command& command : program.table.commands) {
            const std::string shown = std::string(program.table.name) + " " + std::string(command.path);
            EXPECT_EQ(Sorted(Offered(program.table, Line(program, command), "--")),
                      cmdline::OptionsTheParserTakes(program.table, command))
                << shown;
            const std::vector<const cmdline::Command*> below = cmdline::CommandsBelow(program.table, command);
            if (below.empty()) continue;
            std::vector<std::string> commands;
            for (const cmdline::Command* sub : below) {
                commands.emplace_back(cmdline::LastWord(*sub));
                std::vector<std::string> line = Words(sub->path);
                line.emplace_back("--help");
                const std::vector<std::string_view> args(line.begin(), line.end());
                // Each command below, followed by --help, must parse to that very command with
                // help set. This shows the offered words really lead to it.
                const cmdline::ParsedLine parsed = cmdline::Parse(program.table, args);
                EXPECT_TRUE(parsed.help && parsed.command == sub) << sub->path << ": " << parsed.error;
            }
            EXPECT_EQ(Offered(program.table, Line(program, command), ""), commands) << shown;
        }
}

// Only leaf commands are checked. A flag must be accepted alone on a sample line. An option with a
// value must offer saved.txt for files, the found values, or its fixed words. Every offer, placed
// on a sample line, must be accepted.
TEST_F(Completion, EveryValueAndOperandOfferedIsOneTheParserTakes) {
    for (const ProgramUnderTest& program : Programs())
        for (const cmdline::Command& command : program.table.commands) {
            if (!cmdline::CommandsBelow(program.table, command).empty()) continue;
            for (const cmdline::Option* option : cmdline::OptionsOf(command)) {
                const std::string shown = std::string(command.path) + " " + std::string(option->name);
                if (option->value.empty()) {
                    EXPECT_TRUE(Accepts(program, LineWith(program, command, *option, nullptr))) << shown;
                    continue;
                }
                std::vector<std::string> typed = Line(program, command);
                typed.emplace_back(option->name);
                const std::vector<std::string> offered = Offered(program.table, typed, "");
                const std::vector<std::string> expected =
                    option->completion.files                                  ? std::vector<std::string>{"saved.txt"}
                    : option->completion.found != cmdline::FoundValues::kNone ? Found(option->completion.found)
                                                                              : option->completion.words;
                // Found values are compared sorted because the script's order is not fixed. Fixed
                // words must come in the table's order.
                EXPECT_EQ(option->completion.found == cmdline::FoundValues::kNone ? offered : Sorted(offered), expected)
                    << shown;
                for (const std::string& value : offered)
                    EXPECT_TRUE(Accepts(program, LineWith(program, command, *option, &value))) << shown << " " << value;
            }
            for (const cmdline::Operand& operand : command.operands) {
                if (operand.completion.words.empty() && !operand.completion.files &&
                    operand.completion.found == cmdline::FoundValues::kNone)
                    continue;
                // Operands are offered right after the command's words with nothing typed. The
                // check applies only to operands that declare words, files or found values.
                const std::vector<std::string> offered = Offered(program.table, Line(program, command), "");
                EXPECT_FALSE(offered.empty()) << command.path;
                for (const std::string& value : offered) {
                    // With the options the sample needs (usb provision's --ip-start), not its operands.
                    std::vector<std::string> line = Words(command.path);
                    const auto sample = program.samples.find(command.path);
                    // Takes each word of the sample that starts with "--" together with the word
                    // after it, and treats every such option as taking a value.
                    for (std::size_t i = 0; sample != program.samples.end() && i < sample->second.size(); ++i)
                        if (sample->second[i].starts_with("--") && i + 1 < sample->second.size()) {
                            line.push_back(sample->second[i]);
                            line.push_back(sample->second[++i]);
                        }
                    line.push_back(value);
                    EXPECT_TRUE(Accepts(program, line)) << command.path << " " << value;
                }
            }
        }
}

// tq7config's table names every option its own help lists.
TEST_F(Completion, Tq7configsTableHoldsEveryOptionOfItsHelp) {
    // Options are read from lines of UsageText that start with two spaces and then "--".
    std::vector<std::string> listed;
    const std::string usage = UsageText().toStdString();
    const std::regex option(R"(^  (--[a-z-]+))");
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
        if (std::smatch match; std::regex_search(line, match, option)) listed.push_back(match[1]);
    // Stops a changed help layout from making the list empty unnoticed.
    ASSERT_FALSE(listed.empty()) << usage;
    std::vector<std::string> completed =
        cmdline::OptionsTheParserTakes(completion::Tq7configProgram(), completion::Tq7configProgram().commands.front());
    EXPECT_EQ(Sorted(listed), completed);
}

TEST_F(Completion, ReadsTheLineAsTheParserDoes) {
    const cmdline::Program& tq7ctl = tq7ctl::Tq7ctlProgram();
    const struct {
        std::vector<std::string> words;
        std::string typed;
        std::vector<std::string> offered;
    } cases[] = {
        // A value, in any case, and one with a space, as the shell reads it back, also after an
        // opening quote.
        {{"tq7ctl", "usb", "set", "--profile"}, "tcp", {"TCP Sockets"}},
        {{"tq7ctl", "usb", "set", "--profile"}, "\"Se", {"Serial Brigde"}},
        {{"tq7ctl", "usb", "set", "--profile"}, "'tcp", {"TCP Sockets"}},
        {{"tq7ctl", "usb", "set", "--dhcp"}, "o", {"On", "Off"}},
        // bash gives '=' a word of its own.
        {{"tq7ctl", "usb", "show", "--baud", "="}, "96", {"9600"}},
        {{"tq7ctl", "usb", "show", "--baud"},
         "=",
         {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        // An option's value is no command and no operand.
        {{"tq7ctl", "usb", "report", "--device", "list"}, "up", {"uptime"}},
        {{"tq7ctl", "usb", "save", "--login", "list"}, "", {"saved.txt"}},
        // The operands that may repeat go on; the file comes once.
        {{"tq7ctl", "usb", "report", "device"}, "e", {"ethernet"}},
        {{"tq7ctl", "usb", "save", "saved.txt"},
         "",
         {"--device", "--baud", "--mode", "--login", "--password-stdin", "--verbose", "--help"}},
        {{"tq7ctl", "discover"},
         "",
         {"--seconds", "--json", "--csv", "--watch", "--verbose", "--interface", "--loopback", "--to", "--local",
          "--rate", "--ttl", "--help"}},
        {{"tq7ctl"}, "u", {"usb"}},
    };
    // Offers are compared in order, so the order of the table's options and values is checked too.
    for (const auto& c : cases)
        EXPECT_EQ(Offered(tq7ctl, c.words, c.typed), c.offered) << ::testing::PrintToString(c.words) << " " << c.typed;
}

// The zsh script of each program, and the part of it that completes the command.
std::string ZshFunction(const std::string& script, const cmdline::Program& program, const cmdline::Command& command) {
    // The function name is "_" plus the program, plus "_" and the path if there is one, with
    // spaces and hyphens turned to underscores. tq7ctl's "usb set" gives "_tq7ctl_usb_set" and
    // "set-network" gives "_tq7ctl_set_network".
    std::string name = "_" + std::string(program.name) + (command.path.empty() ? "" : "_" + std::string(command.path));
    std::ranges::replace_if(
        name, [](char c) { return c == ' ' || c == '-'; }, '_');
    const std::size_t start = script.find("\n" + name + "() {\n");
    if (start == std::string::npos) return {};
    // The function's text runs up to its first closing line "}". If there is none, npos minus
    // start makes substr take the rest of the script.
    return script.substr(start, script.find("\n}\n", start) - start);
}

TEST_F(Completion, ZshScriptsAreZshAndNameTheOptionsEachParserTakes) {
    for (const ProgramUnderTest& program : Programs()) {
        const std::filesystem::path path = kScripts / "zsh" / ("_" + std::string(program.table.name));
        int status = -1;
        // zsh -n parses the script without running it, so only a syntax error gives a nonzero
        // status.
        Output({"zsh", "-n", path.string()}, status);
        EXPECT_EQ(status, 0) << path;
        std::ifstream file(path);
        const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Matches a quote, an optional "(- *)" group, an optional "*", then the option. Group 2 is
        // the option's name.
        const std::regex option(R"('(\(- \*\))?\*?(--[a-z-]+))");
        for (const cmdline::Command& command : program.table.commands) {
            const std::string function = ZshFunction(script, program.table, command);
            ASSERT_FALSE(function.empty()) << command.path;
            std::vector<std::string> named;
            for (auto it = std::sregex_iterator(function.begin(), function.end(), option); it != std::sregex_iterator();
                 ++it)
                named.push_back((*it)[2]);
            // Sorted and compared as a list, so an option named twice in one function also fails.
            EXPECT_EQ(Sorted(named), cmdline::OptionsTheParserTakes(program.table, command)) << command.path;
        }
    }
}

}  // namespace
