/*
 * Judges each row of a current list: silent rows go to FindConflicts as null, so they neither
 * clash nor cause a clash, then each answering row's recorded other addresses join its same-MAC
 * marks, and every row gets its reach and conflicts in the list's order.
 */
#include "lan_list/judged_rows.h"

#include "lan_list/conflicts.h"
#include "lan_list/reachability.h"

namespace lanlist {

std::vector<Conflicts> ConflictsOf(const CurrentList& list, std::span<const std::uint32_t> ownAddresses) {
    std::vector<const AddpDevice*> answering;
    answering.reserve(list.Rows().size());
    // Index i here, and in the conflicts found from it, is row i of the list.
    for (const Row& row : list.Rows()) answering.push_back(row.silent ? nullptr : &row.device);
    std::vector<Conflicts> conflicts = FindConflicts(answering, ownAddresses);
    // The other addresses a row's converter answered from through its own interface.
    for (std::size_t i = 0; i < conflicts.size(); ++i)
        if (answering[i] != nullptr)
            for (const OtherAddress& other : list.Rows()[i].otherAddresses) AddSameMacAt(conflicts[i], other.address);
    return conflicts;
}

std::vector<JudgedRow> JudgeRows(const CurrentList& list, std::span<const std::uint32_t> ownAddresses) {
    std::vector<Conflicts> conflicts = ConflictsOf(list, ownAddresses);
    std::vector<JudgedRow> judged;
    judged.reserve(list.Rows().size());
    for (std::size_t i = 0; i < list.Rows().size(); ++i) {
        const Row& row = list.Rows()[i];
        // Each entry of conflicts is read once, so it is moved out rather than copied.
        judged.push_back(JudgedRow{row.device, row.silent, WhyUnreachable(row.device), std::move(conflicts[i])});
    }
    return judged;
}

}  // namespace lanlist
