#pragma once
// What a command reads from the file it is given, or from standard input when the file is "-".

#include <cstddef>
#include <istream>
#include <string>

#include "platform/whole_file.h"

namespace tq7ctl {

// At most `limit` bytes from the start of the file at `path`, or of `in` for "-", into `text`;
// why the file could not be read, or kNone.
platform::FileCause ReadInputFile(const std::string& path, std::istream& in, std::size_t limit, std::string& text);

}  // namespace tq7ctl
