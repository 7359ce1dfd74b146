#pragma once
// The converter list as text to take elsewhere: the selected rows for the clipboard, the whole list
// for "Save list...".

#include <QString>
#include <span>
#include <string>

#include "lan_list/list_fields.h"

// Every field of the rows, a tab between fields and a line per row, as spreadsheets paste it.
std::string RowsAsTabText(std::span<const lanlist::JudgedRow> rows);

// A header line with the fields' titles, then every field of every row (RFC 4180, UTF-8).
std::string RowsAsCsv(std::span<const lanlist::JudgedRow> rows);

// Writes the text to the file, replacing it; false with the reason in `error` when that failed.
bool WriteTextFile(const QString& path, const std::string& text, QString& error);
