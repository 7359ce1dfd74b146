/*
 * Turns a converter record's fields into text for the dialogs, reading each fixed-size field only
 * up to its terminator. It also converts addresses between the network order the record holds and
 * the host order the address controls use.
 */
#include "lan_dialogs/device_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/ipv4.h"
#include "text/mac.h"
#include "text/model_name.h"

namespace lan {

QString Latin1Text(std::string_view latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

QString MacText(const std::uint8_t (&mac)[6]) { return Latin1Text(text::MacText(mac)); }

QString Ipv4Text(std::uint32_t networkOrder) { return Latin1Text(text::Ipv4Text(networkOrder)); }

std::uint32_t FieldValue(std::uint32_t networkOrder) { return ntohl(networkOrder); }

std::uint32_t NetworkOrder(std::uint32_t fieldValue) { return htonl(fieldValue); }

QString ShownModelName(const char (&modelName)[256]) {
    return Latin1Text(text::ShownModelName(text::FieldText(modelName)));
}

void ApplyModelNameRule(AddpDevice& device) {
    const std::string_view model = text::FieldText(device.modelName);
    const std::string_view shown = text::ShownModelName(model);
    if (shown == model) return;
    // One byte is kept for the terminator, so a shown name that would fill the 256-byte field is
    // cut to 255 bytes.
    const std::size_t length = std::min(shown.size(), sizeof device.modelName - 1);
    std::memcpy(device.modelName, shown.data(), length);
    device.modelName[length] = '\0';
}

}  // namespace lan
