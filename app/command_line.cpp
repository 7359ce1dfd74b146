#include "app/command_line.h"

#include <QCommandLineParser>

#include "app/simulation.h"
#include "product_version.h"

namespace {

// The options, each with what the help says of it.
QList<QCommandLineOption> Options() {
    return {
        {QStringLiteral("simulate"),
         QStringLiteral("also start a simulated converter on this computer, so that every\n"
                        "command can be tried without hardware. It answers discovery as\n"
                        "\"TQ7-desk\" (00:40:9d:54:51:37, 192.0.2.50); its password is \"%1\".\n"
                        "Only this computer reaches it, and the program then searches this\n"
                        "computer only, not the LAN.\n"
                        "It is also the one converter attached by USB (real ones are not\n"
                        "looked for then); its console user is \"%2\", password \"%3\".")
             .arg(QLatin1String(Simulation::kPassword), QLatin1String(Simulation::kConsoleUser),
                  QLatin1String(Simulation::kConsolePassword))},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this text.")},
        {QStringLiteral("version"), QStringLiteral("show the version.")},
    };
}

// The argument the parser could not take, as it was given: an option it does not know, a value
// given to one that takes none, or an operand, which the program takes none of.
QString Refused(const QStringList& arguments, const QList<QCommandLineOption>& options) {
    QStringList taken;
    for (const QCommandLineOption& option : options)
        for (const QString& name : option.names()) taken << (name.size() == 1 ? "-" : "--") + name;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!taken.contains(arguments[i])) return arguments[i];
    return {};
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    const QList<QCommandLineOption> options = Options();
    parser.addOptions(options);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        error = Refused(arguments, options);
        return std::nullopt;
    }
    return CommandLine{parser.isSet(QStringLiteral("help")), parser.isSet(QStringLiteral("version")),
                       parser.isSet(QStringLiteral("simulate"))};
}

QString UsageText() {
    QString text = QStringLiteral(
        "Usage: tq7config [--simulate] [--help] [--version]\n"
        "\n"
        "Finds TQ7 converters on the LAN and configures them over the LAN or over USB.\n"
        "\n");
    for (const QCommandLineOption& option : Options()) {
        const QString name = QStringLiteral("--") + option.names().last();
        const QStringList lines = option.description().split(QLatin1Char('\n'));
        text += QStringLiteral("  %1%2\n").arg(name, -12).arg(lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) text += QString(14, QLatin1Char(' ')) + lines[i] + '\n';
    }
    return text + QStringLiteral("\nQt's own options (for instance -platform offscreen) are understood as well.\n");
}

QString VersionText() { return QStringLiteral("tq7config %1\n").arg(QLatin1String(kProductVersion)); }
