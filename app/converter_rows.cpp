/*
 * Keeps the listed converters, and what each is marked with, in step with the list library's
 * CurrentList. Every answer goes through Take or TakeNewSettings into Keep, which copies the row
 * into a heap record whose address holds until Clear, so the window and dialogs can point at it.
 * Records, the pointer-to-row map and the per-row conflicts are all looked up by row. EndRound
 * refreshes this computer's addresses, and JudgeConflicts compares each row's new clashes with the
 * last ones.
 */
#include "app/converter_rows.h"

#include <algorithm>
#include <iterator>

#include "lan_list/judged_rows.h"
#include "lan_list/reachability.h"
#include "text/mac.h"

lanlist::CurrentList::Taken ConverterRows::Take(const AddpDevice& device) { return Keep(m_list.Take(device)); }

lanlist::CurrentList::Taken ConverterRows::TakeNewSettings(const AddpDevice& device) {
    return Keep(m_list.TakeNewSettings(device));
}

// The record takes what the row shows, which an answer from another address may only mark.
lanlist::CurrentList::Taken ConverterRows::Keep(const lanlist::CurrentList::Taken& taken) {
    // A new row gets a record, a map entry and an empty clash, each appended, because the other
    // members look them up by row. Other changes, except kSame and kNotKept, are copied over the
    // existing record in place, so the pointers held elsewhere stay valid.
    if (taken.change == lanlist::Change::kAppeared) {
        m_records.push_back(std::make_unique<AddpDevice>(m_list.Rows()[taken.row].device));
        m_rowOfRecord.emplace(m_records.back().get(), taken.row);
        m_conflicts.emplace_back();
    } else if (taken.change != lanlist::Change::kSame && taken.change != lanlist::Change::kNotKept) {
        *m_records[taken.row] = m_list.Rows()[taken.row].device;
    }
    return taken;
}

std::vector<std::size_t> ConverterRows::EndRound() {
    // This computer's addresses may have changed since: a link came up, DHCP gave another.
    m_ownAddresses = lanlist::OwnAddresses();
    return m_list.EndRound();
}

std::vector<std::size_t> ConverterRows::JudgeConflicts() {
    std::vector<lanlist::Conflicts> conflicts = lanlist::ConflictsOf(m_list, m_ownAddresses);
    std::vector<std::size_t> changed;
    // Only rows whose judgement differs are returned, so the window redraws just those.
    for (std::size_t row = 0; row < conflicts.size(); ++row)
        if (conflicts[row] != m_conflicts[row]) changed.push_back(row);
    m_conflicts = std::move(conflicts);
    return changed;
}

void ConverterRows::Clear() {
    m_list.Clear();
    m_records.clear();
    m_rowOfRecord.clear();
    m_conflicts.clear();
}

std::optional<std::size_t> ConverterRows::RowOf(const AddpDevice* record) const {
    const auto found = m_rowOfRecord.find(record);
    if (found == m_rowOfRecord.end()) return std::nullopt;
    return found->second;
}

lanlist::JudgedRow ConverterRows::Judged(std::size_t row) const {
    const lanlist::Row& listed = m_list.Rows()[row];
    return {listed.device, listed.silent, lanlist::WhyUnreachable(listed.device), m_conflicts[row]};
}

std::string ConverterRows::ConflictText(std::size_t row) const {
    return lanlist::ConflictText(m_list.Rows()[row].device, m_conflicts[row]);
}

ConverterRows::Mark ConverterRows::MarkOf(std::size_t row) const {
    // The first test that holds wins: a row that clashes and is also silent is marked kClash.
    if (m_conflicts[row].Any()) return Mark::kClash;
    if (lanlist::WhyUnreachable(m_list.Rows()[row].device)) return Mark::kUnreachable;
    if (Silent(row)) return Mark::kSilent;
    return Mark::kNone;
}

std::optional<std::string> ConverterRows::WhyNotReached(std::size_t row) const {
    const AddpDevice& device = m_list.Rows()[row].device;
    if (auto why = lanlist::WhyUnreachable(device)) return why;
    // Of the clashes, only one with this computer's own address counts here, and its text is built
    // from that part alone.
    if (m_conflicts[row].thisComputer)
        return lanlist::ConflictText(device, lanlist::Conflicts{.thisComputer = true}) +
               " What answers there is this computer, not the converter.";
    return std::nullopt;
}

std::string ConverterRows::Note(std::size_t row) const {
    std::string note;
    // Empty lines are dropped and the rest are joined by newlines, so a row with no mark gives an
    // empty note.
    const auto add = [&note](const std::string& line) {
        if (line.empty()) return;
        if (!note.empty()) note += '\n';
        note += line;
    };
    if (Silent(row)) add("Silent: it has stopped answering.");
    if (const auto why = lanlist::WhyUnreachable(m_list.Rows()[row].device)) add("Not reachable: " + *why);
    if (const std::string clash = ConflictText(row); !clash.empty()) add("Conflict: " + clash);
    return note;
}

std::map<std::uint32_t, std::string> ConverterRows::AddressesInUseBesides(std::size_t row) const {
    std::map<std::uint32_t, std::string> inUse;
    // Own addresses go in first and emplace keeps the first entry, so an address also held by a
    // converter is named as this computer's.
    for (const std::uint32_t own : m_ownAddresses) inUse.emplace(own, "this computer");
    const AddpDevice& converter = m_list.Rows()[row].device;
    // Rows with no address (0) are left out, and so are rows with the same MAC, the converter's
    // own row among them.
    for (const lanlist::Row& other : m_list.Rows())
        if (other.device.ipAddress != 0 &&
            !std::equal(std::begin(converter.mac), std::end(converter.mac), std::begin(other.device.mac)))
            inUse.emplace(other.device.ipAddress, text::MacText(other.device.mac));
    return inUse;
}
