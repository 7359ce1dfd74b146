/*
 * Routes each modal interaction through a replaceable handler kept in one process-wide record
 * guarded by a mutex. Each public call copies its current handler under the lock and returns that
 * handler's answer when one is set. Otherwise it runs the real Qt dialog or desktop service
 * through CallOnUiThread, with the owner window as parent.
 */
#include "platform/ui/seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <mutex>

#include "platform/ui/owner_window.h"
#include "platform/ui/ui_thread.h"
#include "resources/string_table.h"

namespace platform::ui {
namespace {

struct Seams {
    std::mutex lock;
    MessageBoxHandler messageBox;
    UrlHandler url;
    FileDialogHandler fileDialog;
};

Seams& TheSeams() {
    // A function-local static is built on first use, so a handler can be set during any other
    // static initialisation without the record being missing.
    static Seams seams;
    return seams;
}

template <typename Handler>
Handler Current(Handler Seams::*member) {
    Seams& seams = TheSeams();
    std::lock_guard guard(seams.lock);
    // Returns a copy, so the handler runs after the lock is released, and a handler that sets or
    // resets a seam does not deadlock on the non-recursive mutex.
    return seams.*member;
}

template <typename Handler>
void Replace(Handler Seams::*member, Handler handler) {
    Seams& seams = TheSeams();
    std::lock_guard guard(seams.lock);
    seams.*member = std::move(handler);
}

QString AppTitle() { return QString::fromUtf8(resources::LoadString(resources::kAppTitle).value_or("").data()); }

}  // namespace

int MessageBox(const QString& text, const QString& caption) {
    const QString title = caption.isEmpty() ? AppTitle() : caption;
    // The handler receives the caption after the default title has been filled in, so it sees the
    // same caption the real box would show.
    if (const auto handler = Current(&Seams::messageBox)) return handler(text, title);
    return CallOnUiThread([&] {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, OwnerWindow());
        // The text may come from a converter, a file or a console reply: never read it as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return kIdOk;
    });
}

int AskYesNo(const QString& text, const QString& caption) {
    const QString title = caption.isEmpty() ? AppTitle() : caption;
    if (const auto handler = Current(&Seams::messageBox)) return handler(text, title) == kIdYes ? kIdYes : kIdNo;
    return CallOnUiThread([&] {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, OwnerWindow());
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
    });
}

bool OpenUrl(const QString& url) {
    if (const auto handler = Current(&Seams::url)) return handler(url);
    return CallOnUiThread([&] { return QDesktopServices::openUrl(QUrl(url)); });
}

std::optional<QString> AskForFile(FileDialogKind kind, const QString& defaultName, const QString& filter) {
    if (const auto handler = Current(&Seams::fileDialog)) return handler(kind, defaultName, filter);
    return CallOnUiThread([&]() -> std::optional<QString> {
        const QString path = kind == FileDialogKind::Save
                                 ? QFileDialog::getSaveFileName(OwnerWindow(), {}, defaultName, filter)
                                 : QFileDialog::getOpenFileName(OwnerWindow(), {}, defaultName, filter);
        // A cancelled dialog returns an empty path, which becomes nullopt; a handler's answer is
        // passed on unchanged.
        if (path.isEmpty()) return std::nullopt;
        return path;
    });
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Replace(&Seams::messageBox, std::move(handler)); }
void SetUrlHandler(UrlHandler handler) { Replace(&Seams::url, std::move(handler)); }
void SetFileDialogHandler(FileDialogHandler handler) { Replace(&Seams::fileDialog, std::move(handler)); }

void ResetSeams() {
    // An empty std::function tests false in the callers' checks, so each call falls back to its
    // real dialog.
    SetMessageBoxHandler({});
    SetUrlHandler({});
    SetFileDialogHandler({});
}

}  // namespace platform::ui
