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
enum class Change {
    kAppeared,
    kChanged,
    kBack,
    kSame,
    kNotKept,  // a new converter, but the list is full
};

// What tells the rows apart: the converter and the local address and interface it was heard
// through. One converter heard through two interfaces, or two addresses of one, is a row each, as
// each is its own way to reach it.
std::string RowKey(const AddpDevice& device);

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
    // As many rows as one discovery run keeps: a flood of new converters cannot grow the list
    // without end.
    static constexpr std::size_t kMaxRows = kAddpMaxRunRecords;

    struct Taken {
        std::size_t row;
        Change change;
    };

    // Files an answer: a new row, or the row of the same converter heard through the same
    // interface; a new converter is not kept once the list holds kMaxRows (row is then 0).
    Taken Take(const AddpDevice& device);

    // Ends a round; returns the rows that fell silent with it, in their order.
    std::vector<std::size_t> EndRound();

    const std::vector<Row>& Rows() const { return m_rows; }
    // How many answers of new converters found the list full since it was cleared.
    std::size_t NotKept() const { return m_notKept; }
    void Clear();

private:
    std::vector<Row> m_rows;
    std::size_t m_notKept = 0;
    std::unordered_map<std::string, std::size_t> m_rowOfKey;
};

}  // namespace lanlist
