#pragma once
// Standard input cut into numbered lines as it arrives in pieces. Each byte is looked at once, so
// a line costs time in proportion to its length however many pieces it came in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tq7sim {

struct InputLine {
    std::size_t number = 0;  // counted from 1
    std::string text;        // without its line feed
};

class InputLines {
public:
    void Append(std::string_view bytes) { m_pending.append(bytes); }

    // The next whole line, or nothing until its line feed has arrived.
    std::optional<InputLine> Next();

private:
    std::string m_pending;
    std::size_t m_taken = 0;    // bytes of m_pending already handed out as lines
    std::size_t m_scanned = 0;  // bytes of m_pending known to hold no line feed after m_taken
    std::size_t m_lines = 0;
};

}  // namespace tq7sim
