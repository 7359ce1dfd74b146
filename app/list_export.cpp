/*
 * Turns judged converter rows into text and writes text to a file. Both text forms build each line
 * with the same CSV record writer from each row's field texts: tab-separated with no header for
 * pasting, or comma-separated after a line of field titles for saving.
 */
#include "app/list_export.h"

#include <QSaveFile>

#include "text/csv.h"

std::string RowsAsTabText(std::span<const lanlist::JudgedRow> rows) {
    std::string out;
    for (const lanlist::JudgedRow& row : rows) out += text::CsvRecord(lanlist::FieldTexts(row), '\t');
    return out;
}

std::string RowsAsCsv(std::span<const lanlist::JudgedRow> rows) {
    std::string out = text::CsvRecord(lanlist::FieldTitles());
    for (const lanlist::JudgedRow& row : rows) out += text::CsvRecord(lanlist::FieldTexts(row));
    return out;
}

bool WriteTextFile(const QString& path, const std::string& text, QString& error) {
    // Written beside it and moved over it, so that a failed write leaves the old file whole.
    QSaveFile file(path);
    // A short write counts as a failure too; QSaveFile drops its temporary copy unless commit
    // runs.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
