#include "platform/ui/focus_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform::ui {
namespace {

class FocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!(option->state & State_HasFocus)) return;
        if (element == CE_PushButton) return Ring(*option, option->rect.adjusted(3, 3, -3, -3), *painter);
        // A list's frame, drawn whether or not it holds a row to put the focus on.
        if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget) != nullptr)
            return Ring(*option, option->rect, *painter);
    }

private:
    static void Ring(const QStyleOption& option, const QRect& around, QPainter& painter) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(around.adjusted(1, 1, -1, -1));
        painter.restore();
    }
};

}  // namespace

void ShowFocusClearly() {
    static bool shown = false;
    if (shown) return;
    shown = true;
    const QPalette palette = QApplication::palette();
    // The proxy owns the style it wraps, so it gets a new one of the same kind.
    QApplication::setStyle(new FocusStyle(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setPalette(palette);
}

}  // namespace platform::ui
