/*
 * A test fixture built on ConsoleTest. Before each test it empties the baud-rate and line-mode
 * lists and refills them through FillSettingLists. ConnectConsole starts a simulated console that
 * is already logged in, opens the link, and then clears the console's log, so a test sees only its
 * own traffic. LastLogEntries returns the tail of the window log. The address-field checks and the
 * two message texts let tests check outcomes.
 */
#pragma once
// A simulated converter, logged in over the real pseudo-terminal, with the window's setting
// lists filled as the window fills them, and a worker run behind the progress panel.

#include <QTimer>
#include <algorithm>
#include <thread>

#include "settings/value_tables.h"
#include "tests/usb_window/console_fixture.h"
#include "usb_window/settings_workers.h"

class SettingsWorkerTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Emptied before FillSettingLists so that entries left from an earlier test are not added
        // a second time.
        g_cbBaudRate.ResetContent();
        g_cbLineMode.ResetContent();
        FillSettingLists();
    }

    sim::console::SimulatedConsole& ConnectConsole(const sim::console::ConsoleSettings& settings = {},
                                                   const sim::console::ConsoleFaults& faults = {}) {
        sim::console::SimulatedConsole& console = StartConsole({.settings = settings, .startLoggedIn = true}, faults);
        OpenLoggedInLink();
        // Cleared after logging in, so the login exchange never shows up in what a test inspects.
        console.ClearLog();
        return console;
    }

    QStringList LastLogEntries(int count) const {
        const QStringList entries = LogEntries();
        // The start index is clamped at zero: asking for 3 of 5 entries starts at index 2, and
        // asking for 10 of 5 returns all 5.
        return entries.mid(std::max<qsizetype>(0, entries.size() - count));
    }

    static bool AddressFieldsEnabled() {
        return g_ipAddress.IsWindowEnabled() && g_ipSubmask.IsWindowEnabled() && g_ipGateway.IsWindowEnabled();
    }
    // This is not the negation of AddressFieldsEnabled; both return false when only some of the
    // three fields are enabled.
    static bool AddressFieldsDisabled() {
        return !g_ipAddress.IsWindowEnabled() && !g_ipSubmask.IsWindowEnabled() && !g_ipGateway.IsWindowEnabled();
    }

    static inline const QString kLoaded = QStringLiteral("Configuration loaded");
    static inline const QString kSaved =
        QStringLiteral("Configuration saved. Please restart the device to set configuration.");
};
