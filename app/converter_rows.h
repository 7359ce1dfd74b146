#pragma once
// The converters the main window lists, kept current round after round: the list library's rows,
// a record of each that stays where it is until the list is cleared (the window's rows point at
// it and the dialogs work on it), and what each row is marked with.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/addp.h"
#include "lan_list/conflicts.h"
#include "lan_list/current_list.h"
#include "lan_list/list_fields.h"

class ConverterRows {
public:
    // Files an answer; a row's record takes what its row now shows.
    lanlist::CurrentList::Taken Take(const AddpDevice& device);
    // Files what the converter says it holds once it took new settings.
    lanlist::CurrentList::Taken TakeNewSettings(const AddpDevice& device);
    // Ends a round; returns the rows that fell silent with it.
    std::vector<std::size_t> EndRound();
    // Judges the clashes anew among the rows that answer (silent ones are not judged) and returns
    // the rows whose clash changed.
    std::vector<std::size_t> JudgeConflicts();
    void Clear();

    std::size_t Count() const { return m_records.size(); }
    // Answers of new converters the full list could not keep.
    std::size_t NotKept() const { return m_list.NotKept(); }
    AddpDevice* Record(std::size_t row) const { return m_records[row].get(); }
    std::optional<std::size_t> RowOf(const AddpDevice* record) const;
    bool Silent(std::size_t row) const { return m_list.Rows()[row].silent; }
    // The row as the converter answered, with what the list says of it.
    lanlist::JudgedRow Judged(std::size_t row) const;
    // The clash in one sentence; empty when there is none.
    std::string ConflictText(std::size_t row) const;
    // What a row's mark tells, the most pressing first when several hold: its address clashes,
    // it cannot be reached where it was heard, it has stopped answering.
    enum class Mark { kNone, kClash, kUnreachable, kSilent };
    Mark MarkOf(std::size_t row) const;
    // Why nothing sent to the converter's address reaches it: out of reach where it was heard, or
    // holding an address of this computer; nothing when it can be reached.
    std::optional<std::string> WhyNotReached(std::size_t row) const;
    // Everything the row is marked with, a sentence a line; empty when nothing.
    std::string Note(std::size_t row) const;
    // The addresses the row's converter should not be given without asking, and whose each is:
    // this computer's own and those of the other converters listed.
    std::map<std::uint32_t, std::string> AddressesInUseBesides(std::size_t row) const;

private:
    lanlist::CurrentList::Taken Keep(const lanlist::CurrentList::Taken& taken);

    lanlist::CurrentList m_list;
    std::vector<std::unique_ptr<AddpDevice>> m_records;
    std::unordered_map<const AddpDevice*, std::size_t> m_rowOfRecord;
    std::vector<lanlist::Conflicts> m_conflicts;
    std::vector<std::uint32_t> m_ownAddresses = lanlist::OwnAddresses();
};
