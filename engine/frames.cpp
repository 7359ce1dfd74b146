/*
 * Builds request datagrams and decodes reply datagrams, without touching sockets. Each builder
 * starts from Header, which writes the magic, type and payload length big-endian, then appends
 * fixed fields and a length-prefixed password. AddpParseReply checks magic and type, cuts the
 * payload by its declared length, then walks code-length-value fields through DecodeField, which
 * sets a presence bit for each field it stores. For one magic value the device is afterwards
 * completed from the model table.
 */
#include "engine/frames.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_reader.h"
#include "engine/model_table.h"

namespace {

using addp::ByteReader;
using Bytes = std::span<const std::uint8_t>;

// Most significant byte first: 0x1234 goes out as 0x12, 0x34.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Two big-endian halves, so 0x0A000001 goes out as 0A 00 00 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
    PutU16(out, static_cast<std::uint16_t>(value));
}

// Network-order values are written byte for byte as they lie in memory.
void PutRaw(std::vector<std::uint8_t>& out, const void* bytes, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    out.insert(out.end(), first, first + count);
}

// Four magic bytes, two type bytes and two length bytes make the eight-byte header; reserving
// header plus payload lets the builder append without reallocating.
std::vector<std::uint8_t> Header(std::uint32_t magic, AddpMessageType type, std::size_t payloadLength) {
    std::vector<std::uint8_t> out;
    out.reserve(kAddpHeaderSize + payloadLength);
    PutU32(out, magic);
    PutU16(out, type);
    PutU16(out, static_cast<std::uint16_t>(payloadLength));
    return out;
}

// One length byte, then the bytes themselves, so an empty password is sent as a single zero byte.
// Each builder checks the size against kAddpMaxPassword before calling.
void PutPassword(std::vector<std::uint8_t>& out, std::string_view password) {
    out.push_back(static_cast<std::uint8_t>(password.size()));
    PutRaw(out, password.data(), password.size());
}

// Folds bytes most significant first: {0x01, 0x02} gives 258. Its only caller passes 1, 2 or 4
// bytes, so nothing is shifted out.
std::uint32_t BigEndian(Bytes value) {
    std::uint32_t number = 0;
    for (const std::uint8_t byte : value) number = number << 8 | byte;
    return number;
}

bool IsIntegerLength(std::size_t length) { return length == 1 || length == 2 || length == 4; }

// Keeps at most 255 bytes and always writes a terminating zero, so a 300-byte value is stored as
// its first 255 bytes.
void StoreText(char (&field)[256], Bytes value) {
    const std::size_t length = std::min<std::size_t>(value.size(), sizeof field - 1);
    std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

// Copies up to N bytes and records how many were kept; longer values are cut, not refused.
template <std::size_t N>
void StoreBytes(std::uint8_t (&field)[N], std::uint8_t& count, Bytes value) {
    const std::size_t length = std::min(value.size(), N);
    std::memcpy(field, value.data(), length);
    count = static_cast<std::uint8_t>(length);
}

// Decodes one field into the record; false when its length does not suit its form.
bool DecodeField(std::uint8_t code, Bytes value, AddpReplyRecord& record) {
    AddpDevice& device = record.device;
    // The four bytes are copied in wire order, not converted, matching how the builders write
    // addresses.
    const auto address = [&](std::uint32_t& field, std::uint32_t bit) {
        if (value.size() != 4) return false;
        std::memcpy(&field, value.data(), 4);
        device.present |= bit;
        return true;
    };
    const auto text = [&](char(&field)[256], std::uint32_t bit) {
        StoreText(field, value);
        device.present |= bit;
        return true;
    };
    // Takes 1, 2 or 4 bytes as a big-endian number; the cast keeps only the low bits when the
    // field is narrower. The bit goes into whichever mask is passed, the device's or the reply's.
    const auto integer = [&]<typename T>(T& field, std::uint32_t& mask, std::uint32_t bit) {
        if (!IsIntegerLength(value.size())) return false;
        field = static_cast<T>(BigEndian(value));
        mask |= bit;
        return true;
    };
    // An extension number sets its own bit in extPresent and also the shared AddpPresentExtension
    // bit in present.
    const auto extension = [&](std::uint16_t& field, std::uint32_t bit) {
        if (!integer(field, device.extPresent, bit)) return false;
        device.present |= AddpPresentExtension;
        return true;
    };

    switch (code) {
        case AddpFieldMac:
            // A MAC of any length but six refuses the field.
            if (value.size() != 6) return false;
            std::memcpy(device.mac, value.data(), 6);
            device.present |= AddpPresentMac;
            return true;
        case AddpFieldIpAddress: return address(device.ipAddress, AddpPresentIpAddress);
        case AddpFieldSubnetMask: return address(device.subnetMask, AddpPresentSubnetMask);
        case AddpFieldGateway: return address(device.gateway, AddpPresentGateway);
        case AddpFieldDnsAddress: return address(device.dnsAddress, AddpPresentDnsAddress);
        case AddpFieldName: return text(device.name, AddpPresentName);
        case AddpFieldDomain: return text(device.domain, AddpPresentDomain);
        case AddpFieldFirmware: return text(device.firmware, AddpPresentFirmware);
        case AddpFieldModelName: return text(device.modelName, AddpPresentModelName);
        case AddpFieldResultMessage:
            StoreText(record.resultMessage, value);
            record.replyPresent |= AddpReplyResultMessage;
            return true;
        case AddpFieldHardwareType: return integer(device.hardwareType, device.present, AddpPresentHardwareType);
        case AddpFieldHardwareRevision:
            return integer(device.hardwareRevision, device.present, AddpPresentHardwareRevision);
        case AddpFieldResultFlag: return integer(record.resultFlag, record.replyPresent, AddpReplyResultFlag);
        case AddpFieldAdvisory: return integer(device.advisory, device.present, AddpPresentAdvisory);
        case AddpFieldRealPortPort: return integer(device.realPortPort, device.present, AddpPresentRealPortPort);
        case AddpFieldDhcpEnabled: return integer(device.dhcpEnabled, device.present, AddpPresentDhcpEnabled);
        case AddpFieldErrorCode: return integer(record.errorCode, record.replyPresent, AddpReplyErrorCode);
        case AddpFieldPortCount: return integer(device.portCount, device.present, AddpPresentPortCount);
        case AddpFieldExt224:
            StoreBytes(device.ext224, device.ext224Length, value);
            device.extPresent |= AddpExt224;
            device.present |= AddpPresentExtension;
            return true;
        case AddpFieldExt229:
            StoreBytes(device.ext229, device.ext229Length, value);
            device.extPresent |= AddpExt229;
            device.present |= AddpPresentExtension;
            return true;
        case AddpFieldExt225: return extension(device.ext225, AddpExt225);
        case AddpFieldExt227: return extension(device.ext227, AddpExt227);
        case AddpFieldExt228: return extension(device.ext228, AddpExt228);
        case AddpFieldExt230: return extension(device.ext230, AddpExt230);
        case AddpFieldValueList:
            // Reads big-endian pairs; an odd last byte is ignored and repeats are skipped, so 00
            // 05 00 05 01 adds only 5, and not even that if an earlier list field already gave it.
            for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
                const auto number = static_cast<std::uint16_t>(value[i] << 8 | value[i + 1]);
                if (std::find(record.valueList.begin(), record.valueList.end(), number) == record.valueList.end())
                    record.valueList.push_back(number);
            }
            record.replyPresent |= AddpReplyValueList;
            return true;
        default: return true;  // codes we do not know are skipped by their length
    }
}

// The model table fills in what the reply left out: the name from the hardware type, then the
// port count from the name (whether the name came from the reply or from the table).
void CompleteFromModelTable(AddpDevice& device) {
    // A value that came in the reply is never overwritten by the table.
    if (!(device.present & AddpPresentModelName) && (device.present & AddpPresentHardwareType) &&
        AddpModelNameForType(device.hardwareType, device.modelName, sizeof device.modelName))
        device.present |= AddpPresentModelName;
    if (!(device.present & AddpPresentPortCount) && (device.present & AddpPresentModelName) &&
        AddpPortCountForModel(device.modelName, device.portCount))
        device.present |= AddpPresentPortCount;
}

}  // namespace

// clear() empties the value list but keeps its storage for the next datagram.
void AddpInitReplyRecord(AddpReplyRecord& record) {
    std::memset(&record.device, 0, sizeof record.device);
    record.replyPresent = 0;
    record.resultFlag = 0;
    record.errorCode = 0;
    std::memset(record.resultMessage, 0, sizeof record.resultMessage);
    record.valueList.clear();
}

void AddpResetReplyRecord(AddpReplyRecord& record) {
    record.valueList = {};
    AddpInitReplyRecord(record);
}

// The payload is just the six target bytes, so the datagram is 14 bytes.
std::vector<std::uint8_t> AddpBuildDiscoveryRequest(std::uint32_t magic, const std::uint8_t mac[6]) {
    auto out = Header(magic, AddpDiscoveryRequest, 6);
    PutRaw(out, mac, 6);
    return out;
}

// 19 is the payload before the password: three 4-byte addresses, six MAC bytes and the length
// byte. A 4-byte password makes 23, for a 31-byte datagram.
std::vector<std::uint8_t> AddpBuildNetworkRequest(std::uint32_t magic, const std::uint8_t mac[6],
                                                  std::uint32_t ipAddress, std::uint32_t subnetMask,
                                                  std::uint32_t gateway, std::string_view password) {
    if (password.size() > kAddpMaxPassword) return {};
    auto out = Header(magic, AddpNetworkRequest, 19 + password.size());
    PutRaw(out, &ipAddress, 4);
    PutRaw(out, &subnetMask, 4);
    PutRaw(out, &gateway, 4);
    PutRaw(out, mac, 6);
    PutPassword(out, password);
    return out;
}

// 7 is the six MAC bytes plus the password length byte.
std::vector<std::uint8_t> AddpBuildRebootRequest(std::uint32_t magic, const std::uint8_t mac[6],
                                                 std::string_view password) {
    if (password.size() > kAddpMaxPassword) return {};
    auto out = Header(magic, AddpRebootRequest, 7 + password.size());
    PutRaw(out, mac, 6);
    PutPassword(out, password);
    return out;
}

// 8 is the flag byte, six MAC bytes and the password length byte, in that order on the wire.
std::vector<std::uint8_t> AddpBuildDhcpRequest(std::uint32_t magic, const std::uint8_t mac[6], std::uint8_t dhcpFlag,
                                               std::string_view password) {
    if (password.size() > kAddpMaxPassword) return {};
    auto out = Header(magic, AddpDhcpRequest, 8 + password.size());
    out.push_back(dhcpFlag);
    PutRaw(out, mac, 6);
    PutPassword(out, password);
    return out;
}

bool AddpParseReply(std::uint32_t magic, std::uint16_t expectedType, std::span<const std::uint8_t> datagram,
                    AddpReplyRecord& record) {
    ByteReader header(datagram);
    std::uint32_t datagramMagic = 0;
    std::uint16_t type = 0;
    std::uint16_t payloadLength = 0;
    if (!header.ReadU32(datagramMagic) || !header.ReadU16(type) || datagramMagic != magic || type != expectedType)
        return false;
    Bytes payload;
    // Bytes after the declared payload length are ignored.
    if (!header.ReadU16(payloadLength) || !header.Take(payloadLength, payload)) return false;

    AddpDevice& device = record.device;
    // Only the masks are cleared, not the values, so a field missing from this reply can still
    // hold an earlier value with its bit off; the bits tell what this reply carried.
    device.present = 0;
    device.extPresent = 0;
    record.replyPresent = 0;

    ByteReader fields(payload);
    bool good = true;
    // A reply padded at its end, or with its last field cut short, still carries the fields before it.
    for (;;) {
        std::uint8_t code = 0;
        std::uint8_t length = 0;
        Bytes value;
        if (!fields.ReadU8(code) || !fields.ReadU8(length) || !fields.Take(length, value)) break;
        // DecodeField runs before good is tested, so fields after a bad one are still decoded into
        // the record even though the reply will be refused.
        good = DecodeField(code, value, record) && good;
    }
    if (!good) return false;

    // Only this one magic value gets table completion; replies under any other keep just what they
    // carried.
    if (magic == kAddpMagicDigi) CompleteFromModelTable(device);
    return true;
}
