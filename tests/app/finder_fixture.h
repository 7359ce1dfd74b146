#pragma once
// The main window under test, on a host where only loopback reaches: what its message boxes said
// and what it handed to the browser, at a tenth of the program's time.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/finder_dlg.h"
#include "engine/addp.h"
#include "platform/time.h"
#include "platform/ui/seams.h"
#include "sim/lan_simulator.h"
#include "tests/support/network_namespace.h"

namespace findertest {

// A converter of this family answering at `ip`, told apart by the MAC's last byte.
inline sim::ModuleDescription Converter(std::uint8_t last, const char* ip, const char* name) {
    sim::ModuleDescription module;
    module.mac = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, last};
    module.ipAddress = *sim::ParseIpv4(ip);
    module.subnetMask = *sim::ParseIpv4("255.255.255.0");
    module.name = name;
    module.modelName = "Digi Connect ME";
    module.firmware = "82000856_F";
    module.password = "dbps";
    return module;
}

class FinderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::OnlyLoopbackReachable(why)) GTEST_SKIP() << why;
        platform::SetTimeScale(0.1);
        platform::ui::ResetSeams();
        platform::ui::SetMessageBoxHandler([this](const QString& text, const QString&) {
            boxes.push_back(text);
            return answer;
        });
        platform::ui::SetUrlHandler([this](const QString& url) {
            urls.push_back(url);
            return browserStarts;
        });
    }
    void TearDown() override {
        platform::ui::ResetSeams();
        platform::SetTimeScale(1.0);
    }

    // The window's list, as the user sees it.
    static QTreeWidget* ListOf(const CFinderDlg& of) { return qobject_cast<QTreeWidget*>(of.GetDlgItem(1021)); }
    QTreeWidget* List() { return ListOf(window); }
    static void ClickOn(const CFinderDlg& of, int id) { qobject_cast<QPushButton*>(of.GetDlgItem(id))->click(); }
    void Click(int id) { ClickOn(window, id); }
    // What the list tells a screen reader it holds; Qt announces each change of it.
    QString SaidOfList() { return QAccessible::queryAccessibleInterface(List())->text(QAccessible::Description); }

    CFinderDlg window;
    std::vector<QString> boxes;
    std::vector<QString> urls;
    int answer = platform::ui::kIdOk;  // what a message box is answered with
    bool browserStarts = true;
};

}  // namespace findertest
