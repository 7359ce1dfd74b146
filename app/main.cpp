#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/command_line.h"
#include "app/finder_app.h"
#include "app/qt_start.h"
#include "app/simulation.h"
#include "lan_list/interface_choice.h"
#include "platform/ui/close_all.h"

namespace {

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// What is wrong with the interfaces named; empty when the engine can search through them alone.
QString CheckInterfaces(const CommandLine& line) {
    if (line.interfaces.isEmpty()) return {};
    if (line.simulate) return QStringLiteral("--simulate searches this computer alone: --interface does not apply");
    return QString::fromStdString(lanlist::CheckInterfaceNames(EngineOptionsOf(line).interfaces));
}

int PrintHelpOrVersion(const CommandLine& line) {
    std::fputs(qPrintable(line.help ? UsageText() : VersionText()), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QString bad;
    // Help and version are answered before Qt starts, so that they need no display. With Qt's own
    // options among the arguments this first reading fails, and the one after Qt's start decides.
    if (const std::optional<CommandLine> early = ParseCommandLine(RawArguments(argc, argv), bad);
        early && (early->help || early->version))
        return PrintHelpOrVersion(*early);

    const std::unique_ptr<QApplication> application = StartApplication(argc, argv);
    if (!application) return 1;
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tq7config"));

    const std::optional<CommandLine> line = ParseCommandLine(QApplication::arguments(), bad);
    if (!line) {
        std::fprintf(stderr, "tq7config: %s\n", qPrintable(bad));
        return 2;
    }
    if (line->help || line->version) return PrintHelpOrVersion(*line);
    if (const QString error = CheckInterfaces(*line); !error.isEmpty()) {
        std::fprintf(stderr, "tq7config: %s\n", qPrintable(error));
        return 2;
    }
    Simulation simulation;
    if (line->simulate) {
        QString error;
        if (!simulation.Start(error)) {
            std::fprintf(stderr, "tq7config: the simulated converter cannot start: %s\n", qPrintable(error));
            return 1;
        }
    }
    // A signal closes the windows as the user would, so that a console is not left logged in.
    platform::ui::CloseAllWindowsOnSignals();
    const int result = theApp.InitInstance(EngineOptionsOf(*line));
    if (const int signal = platform::ui::ClosingSignal(); signal != 0) {
        std::fprintf(stderr, "tq7config: closed its windows on SIG%s\n", sigabbrev_np(signal));
        return 128 + signal;
    }
    return result;
}
