/*
 * A dialog that runs one console report per button and lists the report's lines. The constructor
 * wires each button to its report index, and DoDataExchange binds the list and the buttons by
 * control id. While a report runs every button is disabled. A failed report sets m_bFailed and
 * closes the dialog with Cancel.
 */
#include "usb_window/info_dialog.h"

#include "platform/ftdi_linux.h"
#include "platform/ui/seams.h"
#include "usb_console/reports.h"

namespace {

constexpr int kTemplateId = 149;
constexpr int kList = 1077;
// One a report, in the order of kConsoleReports.
constexpr std::array<int, usbconsole::kConsoleReports.size()> kReportButtons{1043, 1070, 1071, 1072, 1075};

}  // namespace

CInfo::CInfo(platform::ui::CDialog* parent) : CDialog(kTemplateId, parent), m_driver(&platform::SystemFtdiDriver()) {
    for (std::size_t i = 0; i < kReportButtons.size(); ++i) OnCommand(kReportButtons[i], [this, i] { RunReport(i); });
}

void CInfo::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Control(kList, m_list);
    for (std::size_t i = 0; i < kReportButtons.size(); ++i) dx.Control(kReportButtons[i], m_buttons[i]);
}

void CInfo::EnableButtons(bool enable) {
    for (platform::ui::CButton& button : m_buttons) button.EnableWindow(enable);
}

void CInfo::RunReport(std::size_t report) {
    EnableButtons(false);
    m_list.ResetContent();
    // Cleared on each run so it reflects only the latest report.
    m_bFailed = 0;
    const usbconsole::ReportOutcome outcome =
        usbconsole::RunConsoleReport(*m_driver, m_hDevice, usbconsole::kConsoleReports[report]);
    if (outcome.failed) {
        m_bFailed = 1;
        EndDialog(platform::ui::kIdCancel);
    } else {
        for (const std::string& line : outcome.lines)
            m_list.AddString(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    }
    EnableButtons(true);
}
