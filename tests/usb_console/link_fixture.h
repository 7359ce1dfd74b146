#pragma once
// A simulated converter console behind the program's real driver (its consoles answering in turn,
// every write recorded, failures on demand), a link of the test's own, and a recording of every
// event the console library reports. No window: what the library reports is all a test sees.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ftdi_linux.h"
#include "platform/time.h"
#include "sim/console/device_tree.h"
#include "sim/console/simulated_console.h"
#include "tests/support/in_turn_driver.h"
#include "tests/usb_console/recording_events.h"
#include "tests/usb_console/scripted_driver.h"
#include "usb_console/converters.h"
#include "usb_console/exchanges.h"
#include "usb_console/link.h"

using Lines = std::vector<std::string>;

inline const std::string kToldConnectionError =
    "failed: Connection error. Check if device is connected. Check the connection parameters.";

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetTimeScale(0.1); }
    void TearDown() override {
        usbconsole::UsbClose(m_link);
        platform::SetTimeScale(1.0);
    }

    sim::console::SimulatedConsole& StartConsole(const sim::console::ConsoleOptions& options = {},
                                                 const sim::console::ConsoleFaults& faults = {}, std::int32_t tty = 0) {
        sim::console::SimulatedConsole& console = m_tree.AddConsole({.ttyNumber = tty}, options);
        console.SetFaults(faults);
        return console;
    }

    // `link` as a connect has it when the console login starts: the converter on ttyUSB`tty`
    // found, opened and purged.
    void Open(usbconsole::UsbLink& link, std::int32_t tty = 0) {
        for (const usbconsole::ConverterEntry& converter : usbconsole::UsbFindConverters(link)) {
            if (converter.comPort != tty) continue;
            ASSERT_TRUE(usbconsole::UsbOpenConverter(link, m_events, converter.text));
            usbconsole::UsbPurge(link);
            return;
        }
        FAIL() << "no converter on ttyUSB" << tty;
    }

    // ...and logged in as root, with nothing recorded yet.
    void LogIn(usbconsole::UsbLink& link, std::int32_t tty = 0) {
        Open(link, tty);
        ASSERT_TRUE(usbconsole::ConsoleConnect(link, m_events, "root", "tq7"));
        m_events.Clear();
        m_scripted.ClearWrites();
        m_tree.Console(tty)->ClearLog();
    }

    // The console's lines once it has heard everything the program wrote.
    static Lines LinesReceived(const sim::console::SimulatedConsole& console) {
        EXPECT_TRUE(console.WaitUntilAnswered(kAnswerLimit));
        return console.ReceivedLines();
    }

    sim::console::FakeDeviceTree m_tree;
    platform::SysfsFtdiDriver m_driver{m_tree.Roots()};
    InTurnDriver m_inTurn{m_driver, m_tree};
    ScriptedDriver m_scripted{m_inTurn};
    RecordingEvents m_events;
    usbconsole::UsbLink m_link{m_scripted};
};
