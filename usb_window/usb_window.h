#pragma once
// "Configuration via USB": picks a converter attached by USB, opens the link with the chosen
// speed and framing, logs in to the converter's console, reads and writes its settings, restarts
// it, shows its diagnostics and saves or loads its settings as a file. The window owns its link
// for its whole life; the control objects are module-level and outlive the window, which binds
// them each time it opens.

#include "platform/ui/dialog.h"
#include "usb_console/link.h"
#include "usb_window/info_dialog.h"
#include "usb_window/worker_thread.h"

class CWLan : public platform::ui::CDialog {
public:
    // Its link goes through the system's driver, or through `driver`, which must outlive it.
    explicit CWLan(platform::ui::CDialog* parent = nullptr);
    CWLan(platform::ui::CDialog* parent, platform::FtdiDriver& driver);

    // To look at: only the window works on its link.
    const usbconsole::UsbLink& Link() const { return m_link; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnTimer(int id) override;

private:
    void OnConnect();
    void OnDisconnect();
    void OnRefreshList();
    void OnDeviceInfo();
    void OnLoadConfiguration();
    void OnSaveConfiguration();
    void OnRestart();
    void OnCloseWindow();

    // Runs `work` on the link behind the modal progress panel and returns once the worker has
    // ended it.
    void RunBehindProgress(WorkerThread& worker, void (*work)(usbconsole::UsbLink&));
    // After a worker that lost the link: nothing that needs a console stays usable.
    void DisableWhatNeedsTheConsole();

    // Before the workers, which may still use it until they are gone.
    usbconsole::UsbLink m_link;
    bool m_workerRuns = false;  // the link is the worker's: nothing else looks at it
    CInfo m_info;
    WorkerThread m_connectWorker;
    WorkerThread m_loadWorker;
    WorkerThread m_applyWorker;
};
