// Feeds arbitrary text to the comma-separated-values reader and checks that the records it reads,
// written out again, read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/csv.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy: a read past the text is a read past the allocation.
    const std::vector<char> input(data, data + size);
    const text::CsvTable table = text::ReadCsv({input.data(), input.size()});
    std::string written;
    for (const text::CsvRow& row : table.rows) {
        Require(!row.fields.empty() && row.line >= 1);
        written += text::CsvRecord(row.fields);
    }
    const text::CsvTable back = text::ReadCsv(written);
    Require(!back.problem && back.rows.size() == table.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i) Require(back.rows[i].fields == table.rows[i].fields);
    return 0;
}
