#pragma once
// The application object: it runs the main window modally and ends the program when the window
// closes; there is no message loop of its own.

#include "lan_list/engine_options.h"

class CFinderApp {
public:
    // `engine`: how the window and its dialogs send.
    int InitInstance(const lanlist::EngineOptions& engine);
};

extern CFinderApp theApp;
