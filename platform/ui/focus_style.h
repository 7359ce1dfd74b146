#pragma once
// The application's style with the keyboard focus shown on every control: the platform's styles
// draw a default button the same with the focus and without, and an empty list not at all.

namespace platform::ui {

// Wraps the application's style once; sizes and everything else stay the style's. UI thread.
void ShowFocusClearly();

}  // namespace platform::ui
