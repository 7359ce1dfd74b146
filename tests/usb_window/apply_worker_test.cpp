/*
 * Tests for the window's apply worker. SelectSettings fills the address fields and picks list
 * positions, then RunWorker(ApplyWorker) sends the set commands to a simulated console. Each test
 * checks the lines the console received, its settings afterwards, the messages shown, the
 * connection fields and whether the link is still open. The cases cover DHCP on and off, blank
 * address fields, a refused command followed by working reads and writes, and a driver failure
 * partway through the first command.
 */
#include <gtest/gtest.h>

#include "tests/usb_window/worker_fixture.h"

namespace {

// Every test here starts from the same fixed static address, mask and gateway. Only the three list
// positions change, so each case's expected lines follow from those positions alone.
class ApplyWorkerTest : public SettingsWorkerTest {
protected:
    void SelectSettings(int dhcp, int speed, int profile) {
        g_ipAddress.SetWindowText("10.9.8.7");
        g_ipSubmask.SetWindowText("255.255.0.0");
        g_ipGateway.SetWindowText("10.9.0.1");
        g_cbDhcp.SetCurSel(dhcp);
        g_cbSpeed.SetCurSel(speed);
        g_cbProfile.SetCurSel(profile);
    }
};

// Both cases run on one connected console. Between them the console log and the messages are
// cleared, so each case's checks see only its own run.
TEST_F(ApplyWorkerTest, SendsTheAddressLinesOnlyForAStaticAddress) {
    struct Case {
        const char* name;
        int dhcp;
        std::vector<std::string> lines;
        sim::console::ConsoleSettings after;
    } const cases[] = {
        {"DHCP on",
         settings::kDhcpOn,
         {"set network static=off\n", "set network dhcp=on\n", "set ethernet speed=10\n", "set profile profile=ppp\n"},
         {.dhcp = true, .speed = "10", .profile = "ppp"}},
        {"DHCP off",
         settings::kDhcpOff,
         {"set network ip=10.9.8.7\n", "set network submask=255.255.0.0\n", "set network gateway=10.9.0.1\n",
          "set network static=on\n", "set network dhcp=off\n", "set ethernet speed=10\n", "set profile profile=ppp\n"},
         {.ipAddress = "10.9.8.7",
          .submask = "255.255.0.0",
          .gateway = "10.9.0.1",
          .dhcp = false,
          .speed = "10",
          .profile = "ppp"}},
    };
    sim::console::SimulatedConsole& console = ConnectConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The console starts with DHCP set the other way from the case's choice. The settings read
        // back afterwards can then only match if the worker changed them: in the DHCP on case,
        // dhcp goes from true to true only after "set network dhcp=on".
        console.SetSettings({.dhcp = c.dhcp == settings::kDhcpOff});  // the other way round
        console.ClearLog();
        ClearMessages();
        // Speed position 1 and profile position 9 come out as "speed=10" and "profile=ppp" in both
        // cases' expected lines.
        SelectSettings(c.dhcp, 1, 9);
        // Locks the fields as a connected window has them, so the check at the end shows the
        // worker leaves them locked.
        EnableConnectionFields(false);

        RunWorker(ApplyWorker);

        EXPECT_EQ(m_link.errorState, usbconsole::kNoError);
        EXPECT_EQ(LinesReceived(), c.lines);
        EXPECT_EQ(console.Settings(), c.after);
        EXPECT_EQ(Messages(), QStringList{kSaved});
        // Still connected: the fields stay locked, for they no longer say what the link runs at.
        for (const platform::ui::CWnd* field : ConnectionFields()) EXPECT_FALSE(field->IsWindowEnabled());
        EXPECT_TRUE(usbconsole::UsbIsOpen(m_link));
    }
}

// A blank address field is sent as blank, a lone quote, and the converter decides; never as the
// zeros a blank field once stood for.
TEST_F(ApplyWorkerTest, SendsABlankAddressFieldAsALoneQuote) {
    // The console is given a plain "ok" prompt reply for each of the three blank-address commands,
    // so the run reaches the last line and the saved message.
    ConnectConsole({}, {.replies = {{"set network ip=\"", "ok\r\n#>"},
                                    {"set network submask=\"", "ok\r\n#>"},
                                    {"set network gateway=\"", "ok\r\n#>"}}});
    // Speed position 0 and profile position 4 are sent as "speed=auto" and "profile=tcp_sockets".
    SelectSettings(settings::kDhcpOff, 0, 4);
    for (platform::ui::CIPAddressCtrl* field : {&g_ipAddress, &g_ipSubmask, &g_ipGateway}) field->SetWindowText("");
    RunWorker(ApplyWorker);
    const std::vector<std::string> lines{"set network ip=\"\n",
                                         "set network submask=\"\n",
                                         "set network gateway=\"\n",
                                         "set network static=on\n",
                                         "set network dhcp=off\n",
                                         "set ethernet speed=auto\n",
                                         "set profile profile=tcp_sockets\n"};
    EXPECT_EQ(LinesReceived(), lines);
    EXPECT_EQ(Messages(), QStringList{kSaved});
}

// The console refuses any "static" setting, so with DHCP on the run stops at its first line, "set
// network static=off".
TEST_F(ApplyWorkerTest, ARefusalStopsTheRunAndLeavesLaterReadsAndWritesWorking) {
    sim::console::SimulatedConsole& console =
        ConnectConsole({}, {.refusedSettings = {{"static", "static addressing is locked"}}});
    SelectSettings(settings::kDhcpOn, 2, 4);

    RunWorker(ApplyWorker);

    EXPECT_EQ(m_link.errorState, usbconsole::kSetRefused);
    EXPECT_EQ(LinesReceived(), std::vector<std::string>{"set network static=off\n"});
    // Shown once, in the converter's words, and no word of success.
    EXPECT_EQ(Messages(), QStringList{"error: static addressing is locked\r\nSettings not changed."});
    EXPECT_TRUE(usbconsole::UsbIsOpen(m_link));

    // The refusal was about one command; the next read and the next write go ahead.
    console.SetFaults({});
    console.ClearLog();
    ClearMessages();
    RunWorker(LoadWorker);
    EXPECT_EQ(m_link.errorState, usbconsole::kNoError);
    EXPECT_EQ(LinesReceived(), (std::vector<std::string>{"show network\n", "show ethernet\n", "show profile\n"}));
    EXPECT_EQ(Messages(), QStringList{kLoaded});

    console.ClearLog();
    ClearMessages();
    // A refusal state left on the link must not block the next apply; this run is expected to end
    // in kNoError.
    m_link.errorState = usbconsole::kSetRefused;
    // Speed position 2 is sent as "speed=100" and profile position 3 as "profile=realport".
    SelectSettings(settings::kDhcpOn, 2, 3);
    RunWorker(ApplyWorker);
    const std::vector<std::string> lines{"set network static=off\n", "set network dhcp=on\n",
                                         "set ethernet speed=100\n", "set profile profile=realport\n"};
    EXPECT_EQ(LinesReceived(), lines);
    EXPECT_EQ(console.Settings().profile, "realport");
    EXPECT_EQ(Messages(), QStringList{kSaved});
}

TEST_F(ApplyWorkerTest, ALostLinkStopsTheRunAndDisconnects) {
    ConnectConsole();
    SelectSettings(settings::kDhcpOff, 0, 0);
    // The window is preset to the disconnected state that a lost link leaves. ExpectWindow then
    // checks that the failure ends with the window in that state.
    PresetWindow({.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true});
    // Drops the writes made while connecting and logging in, so only the apply's own writes are
    // checked.
    m_scripted.ClearWrites();
    m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });

    RunWorker(ApplyWorker);

    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    std::string sent;
    // Failed writes are never recorded, and the command goes out one byte a write. Joining the
    // recorded writes therefore gives every byte of the first command except its failing line
    // feed, and nothing after it.
    for (const std::string& write : m_scripted.Writes()) sent += write;
    EXPECT_EQ(sent, "set network ip=10.9.8.7") << "nothing after the first failed command";
    EXPECT_EQ(Messages(), QStringList{kConnectionError});
    ExpectWindow({.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true});
    EXPECT_FALSE(usbconsole::UsbIsOpen(m_link));
}

}  // namespace
