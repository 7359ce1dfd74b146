#include "usb_window/usb_window.h"

#include <stdexcept>

#include "dialogs/progress.h"
#include "platform/ftdi_linux.h"
#include "platform/ui/seams.h"
#include "settings/value_tables.h"
#include "usb_console/exchanges.h"
#include "usb_window/config_file.h"
#include "usb_window/connect_worker.h"
#include "usb_window/device_list.h"
#include "usb_window/line_fields.h"
#include "usb_window/setting_checks.h"
#include "usb_window/setting_fields.h"
#include "usb_window/settings_workers.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_events.h"
#include "usb_window/window_states.h"

namespace {

constexpr int kMenu = 153;
constexpr unsigned kProgressTickMs = 100;
constexpr int kPlugTimer = 1;
// sysfs tells nobody of a device that comes or goes, so the device list is looked at this often.
constexpr unsigned kPlugLookMs = 500;

}  // namespace

CWLan::CWLan(platform::ui::CDialog* parent) : CWLan(parent, platform::SystemFtdiDriver()) {}

CWLan::CWLan(platform::ui::CDialog* parent, platform::FtdiDriver& driver)
    : CDialog(settings::kUsbWindowTemplate, parent), m_link(driver) {
    OnCommand(kIdConnect, [this] { OnConnect(); });
    OnCommand(kIdDisconnect, [this] { OnDisconnect(); });
    OnCommand(kIdRefresh, [this] { OnRefreshList(); });
    OnCommand(kIdDeviceInfo, [this] { OnDeviceInfo(); });
    OnCommand(kIdLoadConfig, [this] { OnLoadConfiguration(); });
    OnCommand(kIdSaveConfig, [this] { OnSaveConfiguration(); });
    OnCommand(kIdRestart, [this] { OnRestart(); });
    OnCommand(kIdCloseWindow, [this] { OnCloseWindow(); });
    OnCommand(kIdSaveToFile, [this] {
        UpdateData(true);
        OnSaveToFile();
    });
    OnCommand(kIdLoadFromFile, [] { OnLoadFromFile(); });
    OnSelectionChange(kIdDhcp, [] { OnDhcpSelChange(); });
    // Enter after typing the login or the password connects, as Connect would.
    for (const int field : {kIdLogin, kIdPassword})
        OnEnterIn(field, [this] {
            if (g_btnConnect.IsWindowEnabled()) OnConnect();
        });
}

void CWLan::DoDataExchange(platform::ui::DataExchange& dx) {
    BindWindowControls(dx);
    dx.Text(kIdPassword, g_strPassword);
    dx.MaxChars(kIdPassword, g_strPassword, settings::kLongestLoginText);
    dx.Text(kIdLogin, g_strLogin);
    dx.MaxChars(kIdLogin, g_strLogin, settings::kLongestLoginText);
}

bool CWLan::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each opening asks for the login again, though the texts of the last one are kept.
    g_editLogin.SetWindowText(QString());
    g_editPassword.SetWindowText(QString());
    g_btnDisconnect.EnableWindow(false);
    EnableConnectionFields(true);
    FillSettingLists();
    UsbEnumerate(m_link);
    EnableConfigurationControls(false);
    if (!g_fileMenu.LoadMenu(kMenu)) throw std::logic_error("the USB window's menu is missing");
    SetMenu(g_fileMenu);
    EnableFileMenu(false);
    // Restart TQ7 is the template's default button, but a restart throws away what is being
    // typed: Enter pressed in a field must not set it off.
    KeepEnterFromDefaultButton();
    SetTimer(kPlugTimer, kPlugLookMs);
    return true;
}

// Only while disconnected: the list of a session under way names the converter it works on.
void CWLan::OnTimer(int id) {
    if (id != kPlugTimer || m_workerRuns || usbconsole::UsbIsOpen(m_link) || !g_btnRefresh.IsWindowEnabled()) return;
    UsbFollowPlugging(m_link);
}

// Hiding right after the start is safe: the worker's own control changes wait for this thread,
// which serves them only once the panel's loop runs.
void CWLan::RunBehindProgress(WorkerThread& worker, void (*work)(usbconsole::UsbLink&)) {
    g_dlgProgress.SetInterval(kProgressTickMs);
    g_dlgProgress.ExpectFinish();
    m_workerRuns = true;
    worker.Start([this, work] { work(m_link); });
    ShowWindowControls(false);
    g_dlgProgress.DoModal();
    // A worker's last steps may follow its Finish; the handler goes on, perhaps to the next
    // worker, only once this one is gone, so that two never overlap.
    worker.Wait();
    m_workerRuns = false;
}

void CWLan::DisableWhatNeedsTheConsole() {
    EnableFileMenu(false);
    EnableConfigurationControls(false);
}

// The line opens at the Baud rate and Transmission mode the fields show now, whatever they showed
// when the window opened.
void CWLan::OnConnect() {
    UpdateData(true);  // a field over its limit has been reported; the login goes ahead as typed
    if (!LatchLineSettingsAsShown(m_link)) return;
    RunBehindProgress(m_connectWorker, ConnectWorker);
    if (m_link.errorState != usbconsole::kNoError) {
        ShowWindowControls(true);
        return;
    }
    // Every connect reads the converter's settings at once.
    OnLoadConfiguration();
}

void CWLan::OnLoadConfiguration() {
    ShowWindowControls(false);
    RunBehindProgress(m_loadWorker, LoadWorker);
    UpdateData(false);
    if (m_link.errorState == usbconsole::kLinkFailed) DisableWhatNeedsTheConsole();
}

void CWLan::OnSaveConfiguration() {
    UpdateData(true);
    if (!SettingsMeanWhatTheyShow(usbconsole::ShownUse::kSend)) return;
    RunBehindProgress(m_applyWorker, ApplyWorker);
    if (m_link.errorState == usbconsole::kLinkFailed) DisableWhatNeedsTheConsole();
}

void CWLan::OnDisconnect() { usbconsole::ConsoleLogout(m_link, WindowEvents(), usbconsole::LogoutCaller::kDisconnect); }

void CWLan::OnRefreshList() {
    m_link.errorState = usbconsole::kNoError;
    UsbEnumerate(m_link);
}

void CWLan::OnRestart() {
    // A converter that answered "Error" is still there and logged in.
    if (usbconsole::ConsoleRestart(m_link, WindowEvents()) != usbconsole::kNoError)
        usbconsole::ConsoleLeave(m_link, WindowEvents());
    ShowWindowControls(true);
    ShowDisconnected();
    usbconsole::UsbClose(m_link);
    // The file menu keeps its state: what it works on is still in the fields.
    EnableConfigurationControls(false);
    if (m_link.errorState == usbconsole::kLinkFailed) usbconsole::ReportConnectionError(m_link, WindowEvents());
}

void CWLan::OnDeviceInfo() {
    m_info.SetDevice(m_link.driver, m_link.handle);
    if (m_info.DoModal() != platform::ui::kIdCancel) return;
    m_link.errorState = m_info.HasFailed();
    if (m_link.errorState != usbconsole::kLinkFailed) return;
    // A report answered with "Error" leaves the link working and the console logged in.
    usbconsole::ConsoleLeave(m_link, WindowEvents());
    // The file menu keeps its state: what it works on is still in the fields.
    EnableConfigurationControls(false);
    usbconsole::EndOnLostLink(m_link, WindowEvents());
}

// Leaving logs out as Disconnect does, or the next person at that console would find it logged in
// as this user. The window closes whatever the logout's outcome.
void CWLan::OnCloseWindow() {
    if (g_btnDisconnect.IsWindowEnabled())
        usbconsole::ConsoleLogout(m_link, WindowEvents(), usbconsole::LogoutCaller::kDisconnect);
    usbconsole::UsbClose(m_link);
    EndDialog(platform::ui::kIdCancel);
}
