/*
 * Binds the module-level USB window controls to real Qt widgets parented to a hidden window, so
 * code that uses g_cbDevice and the other control objects works on live widgets. SetUp sets the
 * time scale to 0.1, installs a message-box handler that records each text and answers OK,
 * attaches the seven controls and fills the baud-rate and line-mode lists from the settings
 * tables. TearDown undoes this in turn: it closes the link, detaches the controls, resets the
 * seams and restores the time scale to 1.0.
 */
#pragma once
// The USB window's connection controls as plain widgets bound to the module-level control
// objects, the baud-rate and mode lists filled as the window fills them, a fake device tree whose
// driver is the program's (its consoles answering in turn), a link of the test's own, and every
// message box recorded.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <mutex>

#include "platform/ftdi.h"
#include "platform/ftdi_linux.h"
#include "platform/time.h"
#include "platform/ui/combo_box_widget.h"
#include "platform/ui/seams.h"
#include "settings/value_tables.h"
#include "sim/console/device_tree.h"
#include "tests/support/in_turn_driver.h"
#include "tests/usb_console/scripted_driver.h"
#include "usb_console/link.h"
#include "usb_window/window_controls.h"

// The exact text of the connection-failure message box, compared against the recorded messages.
inline constexpr const char* kConnectionError =
    "Connection error. Check if device is connected. Check the connection parameters.";

class UsbLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTimeScale(0.1);
        // Each call appends under m_messagesLock, the lock that Messages and ClearMessages also
        // take; returning kIdOk answers every box as if OK were pressed, so no box waits for
        // input.
        platform::ui::SetMessageBoxHandler([this](const QString& text, const QString&) {
            std::lock_guard guard(m_messagesLock);
            m_messages.push_back(text);
            return platform::ui::kIdOk;
        });
        g_cbDevice.Attach(m_device);
        g_cbBaudRate.Attach(m_baudRate);
        g_cbLineMode.Attach(m_lineMode);
        g_editLogin.Attach(m_login);
        g_editPassword.Attach(m_password);
        g_btnConnect.Attach(m_connect);
        g_btnDisconnect.Attach(m_disconnect);
        // Each list is filled before its selection is set, since SetCurSel picks from entries
        // already present.
        for (const auto& rate : settings::kBaudRates) g_cbBaudRate.AddString(Text(rate.text));
        g_cbBaudRate.SetCurSel(settings::kDefaultBaudRatePosition);
        for (const auto& mode : settings::kLineModes) g_cbLineMode.AddString(Text(mode.text));
        g_cbLineMode.SetCurSel(settings::kDefaultLineModePosition);
    }

    void TearDown() override {
        usbconsole::UsbClose(m_link);
        // Leaves the module-level controls unbound, so the next SetUp can attach its own fresh
        // widgets.
        for (platform::ui::CWnd* control :
             std::initializer_list<platform::ui::CWnd*>{&g_cbDevice, &g_cbBaudRate, &g_cbLineMode, &g_editLogin,
                                                        &g_editPassword, &g_btnConnect, &g_btnDisconnect})
            control->Detach();
        platform::ui::ResetSeams();
        platform::SetTimeScale(1.0);
    }

    // Passes the length explicitly, so the view needs no terminating null.
    static QString Text(std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    QStringList DeviceEntries() const {
        QStringList entries;
        for (int i = 0; i < g_cbDevice.GetCount(); ++i) entries << g_cbDevice.GetLBText(i);
        return entries;
    }

    // Returns a copy taken under the lock, so the caller can read it while the handler keeps
    // recording.
    QStringList Messages() {
        std::lock_guard guard(m_messagesLock);
        return m_messages;
    }
    void ClearMessages() {
        std::lock_guard guard(m_messagesLock);
        m_messages.clear();
    }

    // Connect, Disconnect and the connection fields as the user sees them.
    bool ConnectEnabled() const { return m_connect->isEnabled(); }
    bool DisconnectEnabled() const { return m_disconnect->isEnabled(); }
    bool ConnectionFieldsEnabled() const {
        return m_device->isEnabled() && m_baudRate->isEnabled() && m_lineMode->isEnabled() && m_login->isEnabled() &&
               m_password->isEnabled();
    }
    void SetControlsEnabled(bool enabled) {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_device, m_baudRate, m_lineMode, m_login, m_password,
                                                               m_connect, m_disconnect})
            widget->setEnabled(enabled);
    }

    // Each member is built on the one above it and the link comes last; destruction runs in
    // reverse, so the link goes before the drivers it uses.
    sim::console::FakeDeviceTree m_tree;
    platform::SysfsFtdiDriver m_driver{m_tree.Roots()};
    InTurnDriver m_inTurn{m_driver, m_tree};
    ScriptedDriver m_scripted{m_inTurn};
    usbconsole::UsbLink m_link{m_scripted};

private:
    // Declared before the widget pointers so that it exists when they are created with it as
    // parent; as their Qt parent it deletes them.
    QWidget m_window;
    platform::ui::ComboBoxWidget* m_device = new platform::ui::ComboBoxWidget(true, true, &m_window);
    platform::ui::ComboBoxWidget* m_baudRate = new platform::ui::ComboBoxWidget(true, false, &m_window);
    platform::ui::ComboBoxWidget* m_lineMode = new platform::ui::ComboBoxWidget(true, false, &m_window);
    QLineEdit* m_login = new QLineEdit(&m_window);
    QLineEdit* m_password = new QLineEdit(&m_window);
    QPushButton* m_connect = new QPushButton(&m_window);
    QPushButton* m_disconnect = new QPushButton(&m_window);
    std::mutex m_messagesLock;
    QStringList m_messages;
};
