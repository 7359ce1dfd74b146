#pragma once
// A dialog's widgets as its template built them: each control beside its template, found by its
// identifier, and the order Tab walks them.

#include <QWidget>
#include <map>
#include <vector>

#include "resources/dialog_template.h"

namespace platform::ui {

struct BuiltControl {
    const resources::ControlTemplate* control;
    QWidget* widget;
};

struct BuiltDialog {
    std::vector<BuiltControl> controls;  // in template order
    std::map<int, QWidget*> byId;
    std::vector<QWidget*> tabOrder;  // every control, in the order Tab walks them
    int defaultButtonId = 0;         // 0: none

    // The control with that identifier; none when the template has no such control.
    QWidget* Widget(int id) const {
        const auto found = byId.find(id);
        return found != byId.end() ? found->second : nullptr;
    }
};

}  // namespace platform::ui
