#pragma once
// How a converter's record is shown: one tab-separated line for people, one JSON object per line
// for scripts.

#include <string>
#include <string_view>

#include "engine/addp.h"
#include "lan_list/list_fields.h"
#include "text/json.h"

namespace tq7ctl {

// A converter's text (Latin-1) as a JSON string with its quotes. Quotes and backslashes are
// escaped; control characters, DEL and every byte above it are written as \u escapes of the
// character the byte stands for, so the output is plain ASCII and valid JSON.
std::string JsonString(std::string_view text);

// A converter's text (Latin-1) for a terminal line, in UTF-8: control characters (C0, DEL and
// C1) as \xNN and the backslash doubled, so a name cannot break the columns or the line.
std::string PlainText(std::string_view text);

// IP address, MAC, name, shown model, the interface that heard it and the remarks on it (empty
// when there are none), tab-separated, without a line end. The interface's name is this
// computer's, not the converter's: read as UTF-8, as the window and the CSV show it.
std::string DeviceLine(const lanlist::JudgedRow& row);

// Every field of the record under its own name, in record order (the address it was asked at null
// when it was asked through the group), then the interface, whether it can be reached and why not,
// and the MACs it clashes with; without a line end.
std::string DeviceJson(const lanlist::JudgedRow& row);
// The same, to be written inside another object.
text::JsonObject DeviceJsonObject(const lanlist::JudgedRow& row);

}  // namespace tq7ctl
