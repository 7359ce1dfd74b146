// Feeds arbitrary text to the provisioning log reader, and checks what a run relies on: either the
// log is refused with a line to mend, or every address it gives is a dotted address and every unit
// done has its address among them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/ipv4.h"
#include "tools/tq7ctl/provision/provision_log.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy: a read past the text is a read past the allocation.
    const std::vector<char> input(data, data + size);
    const tq7ctl::ProvisionLogContents contents = tq7ctl::ReadProvisionLog({input.data(), input.size()});
    if (!contents.error.empty()) {
        Require(contents.given.empty() && contents.doneUnits.empty());
        return 0;
    }
    for (const std::string& address : contents.given) Require(text::ParseIpv4(address).has_value());
    for (const auto& [serial, address] : contents.doneUnits)
        Require(!serial.empty() && contents.given.contains(address));
    return 0;
}
