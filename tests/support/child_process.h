#pragma once
// A built program run by a test, its standard input, output and error on pipes; killed if the test
// leaves it running.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // `arguments` begin with the program's path; without an environment it gets this process's.
    explicit ChildProcess(std::vector<std::string> arguments,
                          const std::optional<std::vector<std::string>>& environment = std::nullopt);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program no longer reads.
    bool Write(const std::string& text);
    void CloseInput();

    // The next line of standard output that `wanted` takes, reading past the others; nothing when
    // none comes in time or the output ended.
    std::optional<std::string> LineWhere(const std::function<bool(const std::string&)>& wanted,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::optional<std::string> NextLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::optional<std::string> LineStarting(const std::string& start,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Every line read so far, each with its line end.
    const std::string& Seen() const { return m_seen; }
    // What standard error holds now, without waiting for more.
    std::string Errors() const;

    void Signal(int signal) const;
    // The exit status, 128 + the signal that ended it, or -1 when it has not ended in time.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    std::string m_pending, m_seen;
};

}  // namespace testsupport
