#include "tools/tq7sim/input_lines.h"

namespace tq7sim {

std::optional<InputLine> InputLines::Next() {
    const std::size_t end = m_pending.find('\n', m_scanned);
    if (end == std::string::npos) {
        // What was handed out goes once it is the larger part, so that dropping it stays linear.
        if (m_taken > m_pending.size() / 2) {
            m_pending.erase(0, m_taken);
            m_taken = 0;
        }
        m_scanned = m_pending.size();
        return std::nullopt;
    }
    InputLine line{++m_lines, m_pending.substr(m_taken, end - m_taken)};
    m_taken = m_scanned = end + 1;
    return line;
}

}  // namespace tq7sim
