#pragma once
// The list of converters kept current while a discovery asks again round after round: one row per
// converter and interface that heard it, updated in place, marked silent once it has missed
// several rounds, and back when it answers again. Rows never move: a row's index is its place for
// as long as the list is not cleared.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/addp.h"

namespace lanlist {

// What an answer did to the list.
enum class Change { kAppeared, kChanged, kBack, kSame };

struct Row {
    AddpDevice device;
    int missedRounds = 0;  // rounds ended without an answer, in a row
    bool heardThisRound = false;
    bool silent = false;
};

class CurrentList {
public:
    // A row falls silent when it missed this many rounds in a row.
    static constexpr int kSilentAfterRounds = 3;

    struct Taken {
        std::size_t row;
        Change change;
    };

    // Files an answer: a new row, or the row of the same converter heard through the same interface.
    Taken Take(const AddpDevice& device);

    // Ends a round; returns the rows that fell silent with it, in their order.
    std::vector<std::size_t> EndRound();

    const std::vector<Row>& Rows() const { return m_rows; }
    void Clear();

private:
    std::vector<Row> m_rows;
    std::unordered_map<std::string, std::size_t> m_rowOfKey;
};

}  // namespace lanlist
