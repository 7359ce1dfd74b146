// Writes the shell completion of tq7ctl, tq7sim and tq7config, made from their option tables, for the build
// to install: tq7_completions DIRECTORY makes DIRECTORY/bash/NAME and DIRECTORY/zsh/_NAME.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/command_line/completion.h"
#include "tools/completion/tq7config_options.h"
#include "tools/tq7ctl/command_table.h"
#include "tools/tq7sim/command_line.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (file) return true;
    std::cerr << "tq7_completions: cannot write " << path << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tq7_completions DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    bool written = true;
    for (const cmdline::Program* program :
         {&tq7ctl::Tq7ctlProgram(), &tq7sim::Tq7simProgram(), &completion::Tq7configProgram()}) {
        const std::string name(program->name);
        written = Write(directory / "bash" / name, cmdline::BashCompletion(*program)) && written;
        written = Write(directory / "zsh" / ("_" + name), cmdline::ZshCompletion(*program)) && written;
    }
    return written ? 0 : 1;
}
