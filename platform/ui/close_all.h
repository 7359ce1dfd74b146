#pragma once
// Ending the program the way the user would end it: the innermost window first, each through its
// own Cancel (so that a window with something to finish, such as a console to log out of, does
// it), a message box in the way answered as if closed, until no window is left.

namespace platform::ui {

enum class Closing {
    OpenWindows,  // ends once no window is open
    ForGood,      // closes windows opened later too, until the application ends
};

// Starts closing every open window, innermost first; returns at once. UI thread.
void CloseAllWindows(Closing closing = Closing::OpenWindows);

// From now on SIGINT, SIGTERM and SIGHUP close every window for good on the UI thread (a
// signal that comes before the first window is up closes that window as it opens); a second
// one ends the program at once. Call once, after the application object exists.
void CloseAllWindowsOnSignals();

// The signal that started the closing; 0 when none did.
int ClosingSignal();

}  // namespace platform::ui
