/*
 * Saves the window's settings to a text file and loads them back into the controls, on the UI
 * thread. Saving first checks SettingsMeanWhatTheyShow for kSave, then asks for a path and writes
 * ConfigFileText of FileValuesOf. Loading reads, parses and checks the file, and only then
 * replaces the fields.
 */
#include "usb_window/config_file.h"

#include <string>

#include "platform/ui/seams.h"
#include "platform/ui/table_text.h"
#include "platform/whole_file.h"
#include "settings/config_file_format.h"
#include "settings/value_tables.h"
#include "usb_window/setting_checks.h"
#include "usb_window/shown_in_window.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_text.h"

namespace {

constexpr int kStringCannotOpen = 23;
const QString kProposedName = QStringLiteral("TQ7_config.txt");
const QString kOpenPattern = QStringLiteral("*.txt");

// A file that opened but could not be written or read is reported the same way: the user learns
// that the file was not saved or loaded, and why.
void ReportFileFailure(platform::FileCause cause) {
    // Shows the table text followed by the cause's number, as in "text: 3".
    platform::ui::MessageBox(
        QStringLiteral("%1: %2").arg(platform::ui::TableText(kStringCannotOpen)).arg(static_cast<int>(cause)));
}

}  // namespace

QString ProfileFileText() {
    return FromBytes(settings::ColumnAt(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText,
                                        g_cbProfile.GetCurSel()));
}

void OnSaveToFile() {
    if (!SettingsMeanWhatTheyShow(usbconsole::ShownUse::kSave)) return;
    // A cancelled dialog returns with nothing written.
    const auto path = platform::ui::AskForFile(platform::ui::FileDialogKind::Save, kProposedName, QString());
    if (!path) return;
    const std::string text = settings::ConfigFileText(usbconsole::FileValuesOf(ShownInWindow()));
    const auto outcome = platform::WriteWholeFile(path->toStdString(), text);
    if (outcome.cause != platform::FileCause::kNone) ReportFileFailure(outcome.cause);
}

void OnLoadFromFile() {
    const auto path = platform::ui::AskForFile(platform::ui::FileDialogKind::Open, kOpenPattern, QString());
    if (!path) return;
    std::string text;
    // Reading stops at kLongestConfigFile bytes.
    const auto outcome = platform::ReadFileStart(path->toStdString(), settings::kLongestConfigFile, text);
    if (outcome.cause != platform::FileCause::kNone) return ReportFileFailure(outcome.cause);
    const settings::ConfigFileReading reading = settings::ReadConfigFile(text);
    // A refused file leaves every field in the window as it was.
    if (auto why = usbconsole::WhyFileCannotBeShown(reading)) {
        platform::ui::MessageBox(FromUtf8("The file was not loaded: " + *why + "."));
        return;
    }
    ShowInWindow(usbconsole::ShownFromFile(reading.values));
}
