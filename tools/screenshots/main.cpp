// tq7shots: writes a picture of each of the program's windows into a folder, with the simulated
// converter in the list, so that the pictures in the documentation can be made again:
//
//     QT_QPA_PLATFORM=offscreen tq7shots docs/screenshots
//
// Exits 1 when a window could not be pictured, or when no converter answered.

#include <arpa/inet.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "app/finder_dlg.h"
#include "app/search_dlg.h"
#include "app/simulation.h"
#include "dialogs/progress.h"
#include "engine/frames.h"
#include "engine/session.h"
#include "lan_dialogs/config_ip.h"
#include "lan_dialogs/device_info.h"
#include "lan_dialogs/reboot.h"
#include "platform/time.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/seams.h"
#include "usb_window/usb_window.h"
#include "usb_window/window_controls.h"

namespace {

constexpr int kConverterList = 1021;
constexpr int kConfigIpPassword = 1027;
constexpr int kRebootPassword = 1034;

class Pictures {
public:
    explicit Pictures(QString folder) : m_folder(std::move(folder)) {}

    // Shows the dialog modally, lets `prepare` fill it in, writes its picture and closes it.
    void OfDialog(platform::ui::CDialog& dialog, const QString& name, const std::function<void()>& prepare = {}) {
        QTimer::singleShot(1, [&, name] {
            if (prepare) prepare();
            Write(dialog, name);
            dialog.EndDialog(0);
        });
        dialog.DoModal();
    }

    QString Path(const QString& name) const { return QDir(m_folder).filePath(name); }

    void Write(const platform::ui::CDialog& dialog, const QString& name) { Write(*dialog.Window(), name); }

    void Write(QWidget& window, const QString& name) {
        QApplication::processEvents();
        const QString path = Path(name + ".png");
        if (window.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "tq7shots: cannot write %s\n", qPrintable(path));
            m_failed = true;
        }
    }

    void Fail(const char* why) {
        std::fprintf(stderr, "tq7shots: %s\n", why);
        m_failed = true;
    }
    bool Failed() const { return m_failed; }

private:
    QString m_folder;
    bool m_failed = false;
};

// The first row's record once a converter has answered; nullptr after ten seconds of silence.
AddpDevice* WaitForConverter(const CFinderDlg& window) {
    platform::ui::CListCtrl list;
    list.Attach(window.GetDlgItem(kConverterList));
    QElapsedTimer clock;
    clock.start();
    while (list.GetItemData(0) == 0 && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return reinterpret_cast<AddpDevice*>(list.GetItemData(0));
}

void PressButton(const QWidget& window, const char* text) {
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == QLatin1String(text)) return button->click();
}

void TypeInto(const platform::ui::CDialog& dialog, int id, const char* text) {
    if (auto* box = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))) box->setText(QString::fromUtf8(text));
}

// A session with the simulated console, a picture after each step: logged in with the settings
// read, a setting changed, applied, saved to a file, changed back, loaded from the file, and the
// converter restarted. The messages the window shows are answered at once and printed.
void WalkThroughTheUsbWindow(Pictures& pictures, platform::ui::CDialog& parent) {
    platform::ui::SetMessageBoxHandler([](const QString& text, const QString&) {
        std::printf("  message: %s\n", qPrintable(QString(text).replace('\n', ' ')));
        return platform::ui::kIdOk;
    });
    const QString file = pictures.Path("TQ7_config.txt");
    platform::ui::SetFileDialogHandler(
        [file](platform::ui::FileDialogKind, const QString&, const QString&) { return std::optional<QString>(file); });
    const auto chooseSpeed = [](const char* text) {
        g_cbSpeed.SetCurSel(g_cbSpeed.FindStringExact(QString::fromUtf8(text)));
    };
    CWLan usb(&parent);
    pictures.OfDialog(usb, "usb_6_restarted", [&] {
        TypeInto(usb, kIdLogin, Simulation::kConsoleUser);
        TypeInto(usb, kIdPassword, Simulation::kConsolePassword);
        usb.ExecuteCommand(kIdConnect);
        pictures.Write(usb, "usb_1_connected_and_read");
        chooseSpeed("100 Mbit/s");
        pictures.Write(usb, "usb_2_speed_changed");
        usb.ExecuteCommand(kIdSaveConfig);
        pictures.Write(usb, "usb_3_applied");
        usb.ExecuteCommand(kIdSaveToFile);
        pictures.Write(usb, "usb_4_saved_to_file");
        chooseSpeed("auto");
        usb.ExecuteCommand(kIdLoadFromFile);
        pictures.Write(usb, "usb_5_loaded_from_file");
        // The device-information dialog runs modally over the window: its device report listed.
        QTimer::singleShot(1, [&] {
            QWidget* info = QApplication::activeModalWidget();
            if (info == nullptr) return pictures.Fail("the device-information dialog did not show");
            PressButton(*info, "Device information");
            pictures.Write(*info, "usb_device_information");
            PressButton(*info, "Close");
        });
        usb.ExecuteCommand(kIdDeviceInfo);
        usb.ExecuteCommand(kIdRestart);
    });
    platform::ui::ResetSeams();
}

// Answers as a second network card would hear them, queued as the engine's worker queues them:
// one converter outside that card's subnet, two on one address, and one that stops answering.
void QueueAnswers(AddpHandle engine, bool withTheOneThatStops) {
    struct Answer {
        std::uint8_t macEnd;
        std::uint32_t address;
        const char* name;
    };
    const Answer answers[] = {{0x11, 0x0a141e28, "packing-line"},
                              {0x12, 0xc6336414, "dock-door-1"},
                              {0x13, 0xc6336414, "dock-door-2"},
                              {0x14, 0xc6336415, "weighbridge"}};
    for (const Answer& answer : answers) {
        if (answer.macEnd == 0x14 && !withTheOneThatStops) continue;
        auto* record = new AddpReplyRecord;
        AddpInitReplyRecord(*record);
        AddpDevice& device = record->device;
        const std::uint8_t mac[6] = {0x00, 0x40, 0x9d, 0x31, 0x00, answer.macEnd};
        std::memcpy(device.mac, mac, sizeof mac);
        device.localAddress = htonl(0xc6336401);  // 198.51.100.1/24
        std::strcpy(device.interfaceName, "eth1");
        device.interfacePrefixLength = 24;
        device.ipAddress = htonl(answer.address);
        device.subnetMask = htonl(0xffffff00);
        std::strcpy(device.name, answer.name);
        std::strcpy(device.modelName, "Digi Connect ME");
        device.present =
            AddpPresentMac | AddpPresentIpAddress | AddpPresentSubnetMask | AddpPresentName | AddpPresentModelName;
        AddpListAppend(engine->queue, reinterpret_cast<std::uintptr_t>(record));
    }
}

// The list after a few quick rounds of asking again, with its marks.
void PictureTheMarks(Pictures& pictures, CFinderDlg& window) {
    platform::SetTimeScale(0.02);  // a round in a tenth of a second, from the refresh on
    window.ExecuteCommand(1003);
    QElapsedTimer clock;
    clock.start();
    // The new run drops what was queued before it started.
    while (clock.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.restart();
    for (bool first = true; clock.elapsed() < 600; first = false) {
        QueueAnswers(window.Engine(), first);
        platform::PostMessage(window.GetSafeHwnd(), CFinderDlg::kCollectMessage, 0, 0);
        const qint64 next = clock.elapsed() + 40;
        while (clock.elapsed() < next) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    platform::SetTimeScale(1.0);
    pictures.Write(window, "main_window_marks");
}

}  // namespace

int main(int argc, char** argv) {
    // The windows at their first size, whatever size the user's own main window was left at.
    const QTemporaryDir configuration;
    setenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("Usage: tq7shots FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tq7shots: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    Simulation simulation;
    QString error;
    if (!simulation.Start(error)) {
        std::fprintf(stderr, "tq7shots: the simulated converter cannot start: %s\n", qPrintable(error));
        return 1;
    }

    Pictures pictures(folder);
    CFinderDlg window;
    QTimer::singleShot(1, [&] {
        AddpDevice* converter = WaitForConverter(window);
        if (converter == nullptr) {
            pictures.Fail("the simulated converter did not answer");
            window.EndDialog(0);
            return;
        }
        pictures.Write(window, "main_window");
        // The dialogs get a copy, so that the list's row keeps what discovery found; taken before the
        // list is refreshed for the marks, which lets go of every row's record.
        AddpDevice record = *converter;
        PictureTheMarks(pictures, window);
        CConfigIP configIp(&window);
        configIp.m_pDevice = &record;
        pictures.OfDialog(configIp, "set_ip_address", [&] { TypeInto(configIp, kConfigIpPassword, "tq7demo"); });
        CReboot reboot(&window);
        reboot.m_pDevice = &record;
        pictures.OfDialog(reboot, "reboot_converter", [&] { TypeInto(reboot, kRebootPassword, "tq7demo"); });
        CDeviceInfo info(&window);
        info.m_pDevice = &record;
        pictures.OfDialog(info, "converter_information");
        CSearchDlg search(&window);
        search.m_targets = {"10.2.0.0/24", "10.3.0.10-40", "@plant.txt"};
        pictures.OfDialog(search, "search_other_networks");
        CWLan usb(&window);
        pictures.OfDialog(usb, "configuration_via_usb");
        WalkThroughTheUsbWindow(pictures, window);
        // A second or so into a wait, as the user mostly sees it.
        g_dlgProgress.SetInterval(10);
        pictures.OfDialog(g_dlgProgress, "progress", [] {
            while (g_nProgressTicks < 60) QApplication::processEvents(QEventLoop::AllEvents, 10);
        });
        window.EndDialog(0);
    });
    window.DoModal();
    return pictures.Failed() ? 1 : 0;
}
