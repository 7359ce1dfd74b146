#pragma once
// The list of converters kept current while a discovery asks again round after round: one row per
// converter and interface that heard it, updated in place, marked silent once it has missed
// several rounds, and back when it answers again. Rows never move: a row's index is its place for
// as long as the list is not cleared.

#include <cstddef>
#include <cstdint>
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

// An address a converter answered from besides the one its row shows.
struct OtherAddress {
    std::uint32_t address = 0;  // network order
    int missedRounds = 0;
    bool heardThisRound = true;

    bool operator==(const OtherAddress&) const = default;
};

struct Row {
    AddpDevice device;
    int missedRounds = 0;  // rounds ended without an answer, in a row
    bool heardThisRound = false;
    bool silent = false;
    // A converter answering from two addresses in one round keeps the one its row shows and is
    // marked with the others, the first few, rather than flip between them round after round;
    // an address that stops answering for as many rounds as a silent row lapses.
    std::vector<OtherAddress> otherAddresses;
    int shownMissedRounds = 0;  // rounds ended without an answer from the address shown
    bool shownHeardThisRound = false;
    // The address the converter left this round when it took new settings: a late answer from it
    // is no mark.
    std::uint32_t leftThisRound = 0;
};

class CurrentList {
public:
    // A row falls silent when it missed this many rounds in a row.
    static constexpr int kSilentAfterRounds = 3;
    // As many rows as one discovery run keeps: a flood of new converters cannot grow the list
    // without end.
    static constexpr std::size_t kMaxRows = kAddpMaxRunRecords;
    // The other addresses a row is marked with at most: a converter answering from a flood of
    // them cannot grow its row without end.
    static constexpr std::size_t kOtherAddressesKept = 10;

    struct Taken {
        std::size_t row;
        Change change;
    };

    // Files an answer: a new row, or the row of the same converter heard through the same
    // interface; a new converter is not kept once the list holds kMaxRows (row is then 0). An
    // answer from another address than the row shows is taken when the shown one has not answered
    // this round (the converter moved) or missed the last round; when both answered it is marked
    // (kChanged while the mark is new, kSame after).
    Taken Take(const AddpDevice& device);
    // Files what the converter says it holds once it took new settings: its row shows it whatever
    // answered before, and the address it left is no mark.
    Taken TakeNewSettings(const AddpDevice& device);

    // Ends a round; returns the rows it changed, in their order: those that fell silent and those
    // an other address lapsed from.
    std::vector<std::size_t> EndRound();

    const std::vector<Row>& Rows() const { return m_rows; }
    // How many answers of new converters found the list full since it was cleared.
    std::size_t NotKept() const { return m_notKept; }
    void Clear();

private:
    enum class Authority { kRound, kNewSettings };
    Taken Take(const AddpDevice& device, Authority authority);

    std::vector<Row> m_rows;
    std::size_t m_notKept = 0;
    std::unordered_map<std::string, std::size_t> m_rowOfKey;
};

}  // namespace lanlist
