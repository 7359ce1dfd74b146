#include "platform/ui/legible_palette.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform::ui {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](float a, float b) { return static_cast<float>(a + (b - a) * share); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

double LeastContrast(const QColor& text, std::initializer_list<QColor> backgrounds) {
    double least = 21;
    for (const QColor& background : backgrounds) least = std::min(least, ContrastRatio(text, background));
    return least;
}

// The colour greyed text moves towards: the enabled text's, or black or white where even that is
// too faint on these backgrounds (a palette of a theme that is itself hard to read).
QColor Towards(const QColor& enabled, std::initializer_list<QColor> backgrounds) {
    if (LeastContrast(enabled, backgrounds) >= kLegibleContrast) return enabled;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return LeastContrast(black, backgrounds) >= LeastContrast(white, backgrounds) ? black : white;
}

// A disabled text is drawn on its disabled background, and in an enabled list (a silent row) on
// the enabled one.
void MakeLegible(QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background) {
    const std::initializer_list<QColor> backgrounds = {palette.color(QPalette::Disabled, background),
                                                       palette.color(QPalette::Active, background)};
    const QColor greyed = palette.color(QPalette::Disabled, text);
    const QColor target = Towards(palette.color(QPalette::Active, text), backgrounds);
    constexpr int kSteps = 50;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = Mix(greyed, target, static_cast<double>(step) / kSteps);
        if (step == kSteps || LeastContrast(candidate, backgrounds) >= kLegibleContrast) {
            palette.setColor(QPalette::Disabled, text, candidate);
            return;
        }
    }
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QPalette WithLegibleDisabledText(QPalette palette) {
    MakeLegible(palette, QPalette::Text, QPalette::Base);
    MakeLegible(palette, QPalette::WindowText, QPalette::Window);
    MakeLegible(palette, QPalette::ButtonText, QPalette::Button);
    return palette;
}

void MakeDisabledTextLegible() {
    static bool made = false;
    if (made) return;
    made = true;
    QApplication::setPalette(WithLegibleDisabledText(QApplication::palette()));
}

}  // namespace platform::ui
