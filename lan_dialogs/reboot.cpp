#include "lan_dialogs/reboot.h"

#include <QWidget>
#include <optional>
#include <string>

#include "lan_dialogs/asked_where.h"
#include "lan_dialogs/device_text.h"
#include "lan_dialogs/engine_status.h"
#include "lan_dialogs/request_password.h"
#include "platform/ui/busy_wait.h"
#include "platform/ui/seams.h"

namespace {

constexpr int kTemplateId = 139;
constexpr int kStatus = 1032;
constexpr int kPassword = 1034;
constexpr int kName = 1035;
constexpr int kMac = 1036;
constexpr int kRebootButton = 1043;

constexpr int kWaitTimer = 1;
constexpr unsigned kWaitTickMs = 1000;
constexpr unsigned kWaitEnded = platform::kWmApp + 1;

}  // namespace

CReboot::CReboot(platform::ui::CDialog* parent) : CDialog(kTemplateId, parent) {
    OnCommand(kRebootButton, [this] { OnReboot(); });
    OnMessage(kWaitEnded, [this](std::uintptr_t answered, std::intptr_t) {
        StopWaiting();
        ShowStatus(answered != 0 ? QStringLiteral("Status: Ready") : QStringLiteral("Status: Timed out"));
    });
}

CReboot::~CReboot() = default;

void CReboot::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(kName, m_strName);
    dx.Text(kMac, m_strMac);
    // Its limit is counted in the bytes the request carries, when Reboot sends it.
    dx.Text(kPassword, m_strPassword);
    dx.Text(kStatus, m_strStatus);
}

bool CReboot::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pDevice == nullptr) return true;
    lan::ApplyModelNameRule(*m_pDevice);
    m_strMac = lan::MacText(m_pDevice->mac);
    m_strName = lan::WireText(m_pDevice->modelName);
    // Also empties the status line, which the template fills with a placeholder.
    UpdateData(false);
    return true;
}

void CReboot::OnReboot() {
    if (m_pDevice == nullptr || m_wait) return;
    // A failed open is not tested here: the request then fails on the dead instance and says so.
    const AddpHandle instance = lanlist::OpenEngine(m_engineOptions);
    lan::AskWhereFound(instance, *m_pDevice);
    if (UpdateData(true)) {
        if (const std::optional<std::string> password = lan::PasswordForRequest(m_strPassword)) {
            int result = 0;
            {
                // Only the request holds the window; the wait for the converter's answer does not.
                const platform::ui::BusyWait busy;
                result = AddpReboot(instance, m_pDevice->mac, password->c_str());
            }
            if (result == 0)
                StartWaiting();
            else
                platform::ui::MessageBox(
                    lan::FailureText(lan::LastStatus(instance), result, QStringLiteral("rebooting")));
        }
    }
    AddpClose(instance);
}

void CReboot::StartWaiting() {
    m_waitedSeconds = 0;
    ShowStatus(QStringLiteral("Status: Rebooting"));
    EnableRequest(false);
    m_wait = std::make_unique<lan::AnswerWait>(m_engineOptions, m_pDevice->mac, m_pDevice->askedAt, GetSafeHwnd(),
                                               kWaitEnded);
    SetTimer(kWaitTimer, kWaitTickMs);
}

void CReboot::OnTimer(int id) {
    if (id != kWaitTimer || !m_wait) return;
    ++m_waitedSeconds;
    ShowStatus(QStringLiteral("Status: Rebooting, waiting for an answer (%1 s)").arg(m_waitedSeconds));
}

void CReboot::StopWaiting() {
    KillTimer(kWaitTimer);
    m_wait.reset();
    EnableRequest(true);
}

// Close and Escape end a wait at once; the converter is asked nothing more.
void CReboot::OnCancel() {
    StopWaiting();
    CDialog::OnCancel();
}

void CReboot::OnDestroy() { m_wait.reset(); }

void CReboot::EnableRequest(bool enable) {
    for (const int id : {kRebootButton, kPassword})
        if (QWidget* control = GetDlgItem(id)) control->setEnabled(enable);
}

void CReboot::ShowStatus(const QString& status) {
    m_strStatus = status;
    UpdateData(false);
}
