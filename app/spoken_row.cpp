/*
 * Builds the sentences a screen reader announces for the converter list: one for a row, with every
 * field in a fixed order, and one for the count.
 */
#include "app/spoken_row.h"

#include "lan_dialogs/device_text.h"
#include "lan_list/reachability.h"

QString SpokenRow(const AddpDevice& record, const std::string& note) {
    const QString name = lan::WireText(record.name);
    QString spoken = QStringLiteral("IP address %1, MAC address %2, name %3, %4, heard on %5.")
                         .arg(lan::Ipv4Text(record.ipAddress), lan::MacText(record.mac),
                              name.isEmpty() ? QStringLiteral("none") : name, lan::ShownModelName(record.modelName),
                              QString::fromStdString(lanlist::InterfaceText(record)));
    // The note's lines are joined with spaces so that the row stays one spoken sentence.
    if (!note.empty()) spoken += u' ' + QString::fromStdString(note).replace(u'\n', u' ');
    return spoken;
}

QString SpokenCount(std::size_t converters, std::size_t silent) {
    // 1 gives "1 converter found"; 3 with 1 silent gives "3 converters found, 1 of them silent"; 0
    // gives "0 converters found".
    QString spoken =
        converters == 1 ? QStringLiteral("1 converter found") : QStringLiteral("%1 converters found").arg(converters);
    if (silent > 0) spoken += QStringLiteral(", %1 of them silent").arg(silent);
    return spoken;
}
