#pragma once
// Every field of a row of the list, as titles and texts: what "Save list..." and tq7ctl's CSV
// write, and what the window copies.

#include <optional>
#include <string>
#include <vector>

#include "engine/addp.h"
#include "lan_list/conflicts.h"

namespace lanlist {

// A row as it is judged: the answer and what the list says of it.
struct JudgedRow {
    const AddpDevice& device;
    bool silent = false;
    std::optional<std::string> whyUnreachable;
    Conflicts conflicts;
};

// What is wrong with the row, in sentences for the user: silent, why it cannot be reached, whom it
// clashes with; empty when nothing is.
std::string Remarks(const JudgedRow& row);

// "Enabled" or "Disabled"; "N/A" when the answer did not carry the field, which is not the same as
// "Disabled".
std::string DhcpText(const AddpDevice& device);

std::vector<std::string> FieldTitles();
std::vector<std::string> FieldTexts(const JudgedRow& row);

}  // namespace lanlist
