#pragma once
// What a screen reader calls each control of a dialog: the label beside it or above it, as a
// sighted user reads the window, or the name its template gives where no label says it.

#include <QString>

#include "platform/ui/template_builder.h"
#include "resources/dialog_template.h"

namespace platform::ui {

// A label's text as a name: without its mnemonic marks and the colon that ends it.
QString SpokenLabel(std::string_view text);

// The name of a control that takes input or shows a list; empty for one that names itself (a
// button, a label, a titled group) and for one that nothing names.
QString LabelledName(const resources::DialogTemplate& dialog, const resources::ControlTemplate& control);

// Gives every built control of the dialog its name.
void NameControls(const resources::DialogTemplate& dialog, const BuiltDialog& built);

}  // namespace platform::ui
