/*
 * Runs a program with posix_spawn and joins its standard input, output and error to this process
 * by pipes. The parent's end of standard input takes Write until CloseInput. Standard output is
 * read into m_pending and handed out a line at a time by LineWhere, and standard error is drained
 * on demand by Errors. Wait reaps the program and marks it gone; otherwise the destructor kills
 * and reaps it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(std::vector<std::string> arguments,
                           const std::optional<std::vector<std::string>>& environment) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The empty list is used only when no environment was given, and then environ is passed
    // instead of envp; an empty list from the caller starts the program with no variables at all.
    std::vector<std::string> variables = environment.value_or(std::vector<std::string>());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 copies onto 0, 1 and 2 lose O_CLOEXEC, so across exec the program keeps these three
    // and none of the original pipe descriptors.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The test writes to a program that may have ended: that is no reason for the test to end. The
    // program itself gets the default back.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // An ignored signal stays ignored across exec, so SIGPIPE must be set back to its default in
    // the program explicitly.
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // argv[0] is taken as a path, with no PATH search.
    const int spawned =
        ::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environment ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The program's ends were closed above, so once it exits, reads of m_out and m_err see end of
    // file.
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    if (spawned != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + arguments.front());
    }
}

// m_pid stays above zero until Wait reaps the program.
ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CloseInput();
    ::close(m_out);
    ::close(m_err);
}

bool ChildProcess::Write(const std::string& text) {
    return ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::CloseInput() {
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
}

// Complete lines in m_pending are tested first, and each is added to m_seen and dropped whether or
// not it is wanted; a trailing part without a line end waits for more input. With pending
// "ab\ncd", "ab" is tested and "cd" stays.
std::optional<std::string> ChildProcess::LineWhere(const std::function<bool(const std::string&)>& wanted,
                                                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            m_seen += line + '\n';
            if (wanted(line)) return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{m_out, POLLIN, 0};
        // Each poll waits only for what is left of the single deadline, however many reads the
        // loop makes.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[512];
        const ssize_t length = ::read(m_out, buffer, sizeof buffer);
        // At end of output nothing is returned, even when a last line without a line end is
        // pending.
        if (length <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(length));
    }
}

std::optional<std::string> ChildProcess::NextLine(std::chrono::milliseconds timeout) {
    return LineWhere([](const std::string&) { return true; }, timeout);
}

std::optional<std::string> ChildProcess::LineStarting(const std::string& start, std::chrono::milliseconds timeout) {
    return LineWhere([&](const std::string& line) { return line.starts_with(start); }, timeout);
}

std::string ChildProcess::Errors() const {
    std::string text;
    char buffer[512];
    pollfd fd{m_err, POLLIN, 0};
    // A zero timeout keeps this from blocking; a pipe closed at the other end polls ready and
    // reads zero, which ends the loop.
    while (::poll(&fd, 1, 0) > 0) {
        const ssize_t length = ::read(m_err, buffer, sizeof buffer);
        if (length <= 0) break;
        text.append(buffer, static_cast<std::size_t>(length));
    }
    return text;
}

void ChildProcess::Signal(int signal) const { ::kill(m_pid, signal); }

// Checks every 10 ms without blocking; when it returns -1, m_pid is kept, so the destructor still
// kills the program.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        ::usleep(10'000);
    }
    m_pid = -1;
    // A program ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
