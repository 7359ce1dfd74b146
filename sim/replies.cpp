/*
 * Builds reply fields from a module's description or a configuration outcome, and encodes a frame
 * into bytes. The encoding is a header of four 16-bit words (magic high half, magic low half,
 * type, payload length), then each field as its code, a one-byte length and the value. Values are
 * cut to 255 bytes both when text fields are built and when frames are encoded. That way the
 * payload length counted up front matches the bytes written.
 */
#include "sim/replies.h"

#include <algorithm>

#include "engine/frames.h"

namespace sim {
namespace {

// The most a one-byte field length can state.
constexpr std::size_t kMaxFieldValue = 255;

ReplyField Bytes(std::uint8_t code, const void* bytes, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    return {code, std::vector<std::uint8_t>(first, first + count)};
}

// Addresses lie in memory in network order and go out as they lie.
ReplyField Address(std::uint8_t code, std::uint32_t address) { return Bytes(code, &address, 4); }

ReplyField Text(std::uint8_t code, const std::string& text) {
    // A 300-byte name keeps only its first 255 bytes, and no terminator is sent.
    return Bytes(code, text.data(), std::min(text.size(), kMaxFieldValue));
}

ReplyField U8(std::uint8_t code, std::uint8_t value) { return {code, {value}}; }

ReplyField U16(std::uint8_t code, std::uint16_t value) {
    // Most significant byte first, so 0x1234 goes out as 0x12, 0x34.
    return {code, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}};
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::vector<ReplyField> DiscoveryReplyFields(const ModuleDescription& module) {
    std::vector<ReplyField> fields{
        Bytes(AddpFieldMac, module.mac.data(), module.mac.size()),
        Address(AddpFieldIpAddress, module.ipAddress),
        Address(AddpFieldSubnetMask, module.subnetMask),
        Address(AddpFieldGateway, module.gateway),
        Address(AddpFieldDnsAddress, module.dnsAddress),
        Text(AddpFieldName, module.name),
        Text(AddpFieldDomain, module.domain),
        U8(AddpFieldHardwareType, module.hardwareType),
        U8(AddpFieldHardwareRevision, module.hardwareRevision),
    };
    // Optional fields are left out when absent rather than sent empty. All other fields keep a
    // fixed order.
    if (module.modelName) fields.push_back(Text(AddpFieldModelName, *module.modelName));
    fields.push_back(Text(AddpFieldFirmware, module.firmware));
    fields.push_back(U8(AddpFieldDhcpEnabled, module.dhcpEnabled ? 1 : 0));
    fields.push_back(U16(AddpFieldRealPortPort, module.realPortPort));
    if (module.portCount) fields.push_back(U8(AddpFieldPortCount, *module.portCount));
    // Extra fields go last, as given, with no check against codes already present.
    fields.insert(fields.end(), module.extraFields.begin(), module.extraFields.end());
    return fields;
}

std::vector<ReplyField> ConfigurationReplyFields(const Mac& mac, const std::optional<ReplyOutcome>& outcome) {
    std::vector<ReplyField> fields{Bytes(AddpFieldMac, mac.data(), mac.size())};
    // Without an outcome, the reply carries only the MAC.
    if (outcome) {
        fields.push_back(U8(AddpFieldResultFlag, outcome->resultFlag));
        fields.push_back(U8(AddpFieldErrorCode, outcome->errorCode));
        fields.push_back(Text(AddpFieldResultMessage, outcome->message));
    }
    return fields;
}

std::vector<std::uint8_t> EncodeReply(std::uint32_t magic, const ReplyFrame& frame) {
    std::size_t payload = 0;
    // Each field costs 2 bytes for code and length, plus its value as cut. A 3-byte value and a
    // 300-byte value count 5 + 257 = 262.
    for (const ReplyField& field : frame.fields) payload += 2 + std::min(field.value.size(), kMaxFieldValue);

    std::vector<std::uint8_t> out;
    out.reserve(kAddpHeaderSize + payload);
    // The magic goes out high half first, so the whole 32-bit value is big-endian.
    PutU16(out, static_cast<std::uint16_t>(magic >> 16));
    PutU16(out, static_cast<std::uint16_t>(magic));
    PutU16(out, frame.type);
    PutU16(out, static_cast<std::uint16_t>(payload));
    for (const ReplyField& field : frame.fields) {
        // A field's length is one byte: a longer value is cut rather than misframed.
        const std::size_t length = std::min(field.value.size(), kMaxFieldValue);
        out.push_back(field.code);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), field.value.begin(), field.value.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return out;
}

}  // namespace sim
