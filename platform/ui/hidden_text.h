#pragma once
// Keeps what is typed into a password box off the accessibility bus. Qt's line edit reads its
// hidden text to no one, but announces every change of it in clear, to any program on the bus.

namespace platform::ui {

// From now on, the change events of every box whose characters are hidden carry a star for each
// character instead of the character. Once is enough; UI thread.
void KeepHiddenTextOffTheBus();

}  // namespace platform::ui
