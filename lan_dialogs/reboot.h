#pragma once
// "Reboot Converter": sends one reboot request through an engine instance of its own, then asks
// the converter for its description until it answers again or the polls run out. The wait runs
// beside the window, which shows how long it has waited; Close or Escape ends it. The outcome
// shows on the status line; the dialog stays open either way.

#include <QString>
#include <memory>

#include "engine/addp.h"
#include "lan_dialogs/answer_wait.h"
#include "lan_list/engine_options.h"
#include "platform/ui/dialog.h"

class CReboot : public platform::ui::CDialog {
public:
    explicit CReboot(platform::ui::CDialog* parent = nullptr);
    ~CReboot() override;

    // The caller's record; set before showing. The caller keeps owning it; its model name may
    // be rewritten to the name the user knows.
    AddpDevice* m_pDevice = nullptr;
    // How the dialog's own engine instances send. Set before showing.
    lanlist::EngineOptions m_engineOptions;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(int id) override;
    void OnDestroy() override;

private:
    void OnReboot();
    void StartWaiting();
    void StopWaiting();
    // Reboot and the password box are off while the converter is waited for.
    void EnableRequest(bool enable);
    void ShowStatus(const QString& status);

    std::unique_ptr<lan::AnswerWait> m_wait;
    int m_waitedSeconds = 0;

    QString m_strName;
    QString m_strMac;
    QString m_strPassword;
    QString m_strStatus;
};
