/*
 * Looks up a setting's label by scanning the USB window template's controls for the one whose
 * identifier equals the field's enumerator value.
 */
#include "settings/window_fields.h"

#include "resources/templates.h"

namespace settings {

std::string_view FieldLabel(SettingField field) {
    if (const resources::DialogTemplate* window = resources::FindDialogTemplate(kUsbWindowTemplate))
        for (const resources::ControlTemplate& control : window->controls)
            if (control.id == static_cast<int>(field)) return control.text;
    return {};
}

}  // namespace settings
