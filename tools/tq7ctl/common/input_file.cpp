/*
 * Reads a bounded start of an input file, sending "-" to the given stream instead of the file
 * system.
 */
#include "tools/tq7ctl/common/input_file.h"

#include <vector>

namespace tq7ctl {

platform::FileCause ReadInputFile(const std::string& path, std::istream& in, std::size_t limit, std::string& text) {
    if (path != "-") return platform::ReadFileStart(path, limit, text).cause;
    // The stream path always reports kNone; a short or failed read just yields fewer bytes, as
    // gcount counts them.
    std::vector<char> start(limit);
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    text.assign(start.data(), static_cast<std::size_t>(in.gcount()));
    return platform::FileCause::kNone;
}

}  // namespace tq7ctl
