#pragma once
// The model name people see for a converter.

#include <string_view>

namespace text {

// A converter of this family reports the model name of the network module it carries; people know
// it by string 2 of the string table ("TQ7 Converter", empty if the table lacks it). Any other
// model name, however close, is shown as it is. Both are the record's single-byte text: string 2
// is plain ASCII, which reads the same in Latin-1 and UTF-8.
std::string_view ShownModelName(std::string_view model);

}  // namespace text
