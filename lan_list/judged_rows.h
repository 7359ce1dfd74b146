#pragma once
// Every row of a current list as it is judged now: reachable or why not, its clashes with the
// rows still answering, and the other addresses its converter answers from. A silent row is judged for its reach but
// clashes with nothing: its address may well have passed to another converter since.

#include <cstdint>
#include <span>
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/current_list.h"
#include "lan_list/list_fields.h"

namespace lanlist {

// The clashes of each row of `list`, in its order.
std::vector<Conflicts> ConflictsOf(const CurrentList& list, std::span<const std::uint32_t> ownAddresses);

// The rows refer to `list`'s rows: valid until the list changes.
std::vector<JudgedRow> JudgeRows(const CurrentList& list, std::span<const std::uint32_t> ownAddresses);

}  // namespace lanlist
