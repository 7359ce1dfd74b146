#pragma once
// Ending the program the way the user would end it: the innermost window first, each through its
// own Cancel (so that a window with something to finish, such as a console to log out of, does
// it), a message box in the way answered as if closed, until no window is left.

namespace platform::ui {

// Starts closing every open window, innermost first; returns at once. UI thread.
void CloseAllWindows();

// From now on SIGINT, SIGTERM and SIGHUP start CloseAllWindows on the UI thread; a second one
// ends the program at once. Call once, after the application object exists.
void CloseAllWindowsOnSignals();

// The signal that started the closing; 0 when none did.
int ClosingSignal();

}  // namespace platform::ui
