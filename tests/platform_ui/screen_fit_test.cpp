// Every window of the program on the screen the test runs on; CTest runs it on a screen of
// 1280x720 logical pixels (2560x1440 at 200 %) and on a smaller one (screen_*.json).

#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/seams.h"
#include "resources/templates.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"

namespace {

constexpr int kUsbWindow = 141;
constexpr int kUsbMenu = 153;

// Where the screen has room for it, a window shows whole; where it has not, it is shrunk to the
// screen and its controls are reached by scrolling. Only a window whose template asks for a
// maximise button shows one, since only such a window grows past its template.
TEST(ScreenFit, EveryWindowIsOnTheScreen) {
    for (const auto templates : {resources::LanDialogTemplates(), resources::UsbDialogTemplates()}) {
        for (const resources::DialogTemplate& dialogTemplate : templates) {
            SCOPED_TRACE(dialogTemplate.id);
            platform::ui::CDialog dialog(dialogTemplate);
            platform::ui::CMenu menu;
            testsupport::RunModal(dialog, [&] {
                if (dialogTemplate.id == kUsbWindow) {
                    ASSERT_TRUE(menu.LoadMenu(kUsbMenu));
                    dialog.SetMenu(menu);
                }
                QDialog& window = *dialog.Window();
                const QRect available = window.screen()->availableGeometry();
                EXPECT_TRUE(available.contains(window.frameGeometry()))
                    << "window " << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " at "
                    << window.frameGeometry().x() << "," << window.frameGeometry().y() << " on " << available.width()
                    << "x" << available.height();
                EXPECT_EQ((window.windowFlags() & Qt::WindowMaximizeButtonHint) != 0,
                          (dialogTemplate.style & resources::kMaximizeBox) != 0);

                const auto* scroller = window.findChild<QScrollArea*>();
                ASSERT_NE(scroller, nullptr);
                const QSize client = scroller->widget()->size();
                const QSize shown = scroller->viewport()->size();
                if (available.width() >= 1280 && available.height() >= 720) {
                    EXPECT_GE(shown.width(), client.width()) << "part of the window is hidden on a screen with room";
                    EXPECT_GE(shown.height(), client.height()) << "part of the window is hidden on a screen with room";
                } else {
                    // What is not shown can be scrolled to.
                    EXPECT_GE(shown.width() + scroller->horizontalScrollBar()->maximum(), client.width());
                    EXPECT_GE(shown.height() + scroller->verticalScrollBar()->maximum(), client.height());
                }
                dialog.EndDialog(platform::ui::kIdOk);
            });
        }
    }
}

// Every text of every template shows whole in the control that holds it, the screen's scale
// whatever it is.
TEST(ScreenFit, EveryTemplateTextShowsWhole) {
    for (const auto templates : {resources::LanDialogTemplates(), resources::UsbDialogTemplates()}) {
        for (const resources::DialogTemplate& dialogTemplate : templates) {
            SCOPED_TRACE(dialogTemplate.id);
            platform::ui::CDialog dialog(dialogTemplate);
            testsupport::RunModal(dialog, [&] {
                testsupport::ExpectTextsFit(*dialog.Window());
                dialog.EndDialog(platform::ui::kIdOk);
            });
        }
    }
}

}  // namespace
