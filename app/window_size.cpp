/*
 * Saves and restores the main window's size and maximised state under MainWindow/ in the shared
 * settings file.
 */
#include "app/window_size.h"

#include <QSettings>
#include <QWidget>

#include "app/user_settings.h"

namespace {

const QString kSize = QStringLiteral("MainWindow/size");
const QString kMaximised = QStringLiteral("MainWindow/maximised");

}  // namespace

void RestoreWindowSize(QWidget& window) {
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    const QSize size = settings.value(kSize).toSize();
    // A missing key gives an invalid size, so the window keeps its first size.
    if (size.isValid()) window.resize(size);
    if (settings.value(kMaximised, false).toBool()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void RememberWindowSize(const QWidget& window) {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // While maximised, the normal size is kept, so that leaving maximised next run returns to it.
    settings.setValue(kSize, window.isMaximized() ? window.normalGeometry().size() : window.size());
    settings.setValue(kMaximised, window.isMaximized());
}
