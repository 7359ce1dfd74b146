/*
 * Keeps the process-wide registry of live handles and each session's status text, along with small
 * argument checks that every operation shares. A handle is live only while its pointer is in the
 * registry, so a pointer that was closed or never opened is refused before any dereference.
 */
#include "engine/session.h"

#include <cstring>

#include "engine/frames.h"

namespace {
constexpr const char* kStatusOk = "Operation Successful";
}  // namespace

AddpList* AddpRegistry() {
    // Never destroyed: instances may still be closed while the program ends.
    static AddpList* const registry = new AddpList;
    return registry;
}

bool AddpIsLive(AddpHandle handle) {
    // The registry stores handles as integers, and lookup compares values only.
    return handle != nullptr && AddpListContains(AddpRegistry(), reinterpret_cast<std::uintptr_t>(handle));
}

void AddpSetStatus(AddpSession& session, int code, const char* text) {
    if (text == nullptr) return;
    session.statusCode = code;
    // The bound of 255 keeps room for the terminator; longer text is cut at 255 bytes.
    const std::size_t length = strnlen(text, sizeof session.statusText - 1);
    std::memcpy(session.statusText, text, length);
    session.statusText[length] = '\0';
}

void AddpSetStatusOk(AddpSession& session) { AddpSetStatus(session, 0, kStatusOk); }

bool AddpIsUsablePassword(const char* password) {
    // The scan is bounded one byte past the limit, so a length of limit plus one marks the
    // password as too long without reading further.
    return password != nullptr && strnlen(password, kAddpMaxPassword + 1) <= kAddpMaxPassword;
}

bool AddpIsEveryModule(const std::uint8_t mac[6]) { return std::memcmp(mac, kAddpEveryModule, 6) == 0; }

int AddpGetLastError(AddpHandle handle) {
    if (!AddpIsLive(handle)) return -1;
    return handle->statusCode;
}

int AddpGetLastErrorText(AddpHandle handle, char* buffer, int capacity) {
    if (!AddpIsLive(handle) || buffer == nullptr || capacity <= 0) return -1;
    // Capacity 1 gives an empty string; capacity 10 copies at most 9 characters.
    const std::size_t length = strnlen(handle->statusText, static_cast<std::size_t>(capacity) - 1);
    std::memcpy(buffer, handle->statusText, length);
    buffer[length] = '\0';
    return 0;
}
