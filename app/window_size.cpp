#include "app/window_size.h"

#include <QSettings>
#include <QWidget>

namespace {

const QString kSize = QStringLiteral("MainWindow/size");
const QString kMaximised = QStringLiteral("MainWindow/maximised");
const QString kOrganisation = QStringLiteral("tq7config");
const QString kApplication = QStringLiteral("tq7config");

}  // namespace

void RestoreWindowSize(QWidget& window) {
    const QSettings settings(kOrganisation, kApplication);
    const QSize size = settings.value(kSize).toSize();
    if (size.isValid()) window.resize(size);
    if (settings.value(kMaximised, false).toBool()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void RememberWindowSize(const QWidget& window) {
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(kSize, window.isMaximized() ? window.normalGeometry().size() : window.size());
    settings.setValue(kMaximised, window.isMaximized());
}
