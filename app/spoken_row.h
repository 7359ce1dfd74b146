#pragma once
// A row of the converter list as a screen reader says it: one sentence with every field, and
// every mark the row carries in words.

#include <QString>
#include <string>

#include "engine/addp.h"

// `note` is what the row is marked with, a sentence a line (silent, not reachable, a clash).
QString SpokenRow(const AddpDevice& record, const std::string& note);

// What the list holds, for the screen reader to announce as it changes: "3 converters found",
// with how many of them are silent.
QString SpokenCount(std::size_t converters, std::size_t silent);
