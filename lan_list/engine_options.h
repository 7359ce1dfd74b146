#pragma once
// How an engine instance sends, chosen once by whoever starts the program (its command line) and
// set on every instance opened for it, so that a window and its dialogs, or each of a command's
// threads, send alike.

#include <string>
#include <vector>

#include "engine/addp.h"

namespace lanlist {

struct EngineOptions {
    bool loopbackOnly = false;            // this computer alone
    std::vector<std::string> interfaces;  // these alone (see CheckInterfaceNames); none: every usable one
    int multicastTtl = kAddpDefaultMulticastTtl;
};

// An instance set as the options say; nullptr, with nothing left open, when it cannot be opened
// or refuses one of them.
AddpHandle OpenEngine(const EngineOptions& options);

}  // namespace lanlist
