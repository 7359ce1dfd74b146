#pragma once
// Texts that are greyed out, disabled controls and silent converters alike, still readable in a
// bright workshop: at least 4.5:1 against their backgrounds, the contrast WCAG asks of text.

#include <QColor>
#include <QPalette>

namespace platform::ui {

constexpr double kLegibleContrast = 4.5;

// WCAG 2's contrast of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// The palette with each disabled text colour moved towards its enabled one until it reaches
// kLegibleContrast against the backgrounds it is drawn on.
QPalette WithLegibleDisabledText(QPalette palette);

// Gives the application that palette, once. UI thread.
void MakeDisabledTextLegible();

}  // namespace platform::ui
