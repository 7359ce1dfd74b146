/*
 * Turns the program's arguments into a CommandLine, turns that into the options every engine is
 * opened with, and writes the help and version texts. Options is the one list that both
 * QCommandLineParser and UsageText are built from, so an option added there also shows in the
 * help. ParseCommandLine lets Qt's parser go first. Only when that parser fails does Refused walk
 * the arguments itself to name the one at fault. The TTL is checked apart by Ttl, since the parser
 * takes any text as a value.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

#include "app/simulation.h"
#include "product_version.h"

namespace {

// The options, each with what the help says of it.
QList<QCommandLineOption> Options() {
    return {
        {QStringLiteral("simulate"),
         QStringLiteral("also start a simulated converter on this computer, so\n"
                        "that every command can be tried without hardware. It\n"
                        "answers discovery as \"TQ7-desk\" (00:40:9d:54:51:37,\n"
                        "192.0.2.50); its password is \"%1\". Only this computer\n"
                        "reaches it, and the program then searches this computer\n"
                        "only, not the LAN.\n"
                        "It is also the one converter attached by USB (real ones are\n"
                        "not looked for then); its console user is \"%2\", password\n"
                        "\"%3\".")
             .arg(QLatin1String(Simulation::kPassword), QLatin1String(Simulation::kConsoleUser),
                  QLatin1String(Simulation::kConsolePassword))},
        {QStringLiteral("interface"),
         QStringLiteral("search through this network interface alone (every IPv4\n"
                        "address of it); repeat it for more. A name that is not up and\n"
                        "able to multicast is refused, naming the usable ones."),
         QStringLiteral("NAME")},
        {QStringLiteral("ttl"),
         QStringLiteral("the time-to-live of the multicast datagrams, 1 to 255\n"
                        "(default 64), for sites whose routers forward the group."),
         QStringLiteral("N")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this text.")},
        {QStringLiteral("version"), QStringLiteral("show the version.")},
    };
}

// What is wrong with the arguments, naming the one the parser could not take as it was given: an
// option it does not know, a value given to one that takes none, or an operand, which the program
// takes none of; or an option given without the value it needs.
QString Refused(const QStringList& arguments, const QList<QCommandLineOption>& options) {
    // Holds every spelling the parser accepts: a one-letter name with one dash and a longer one
    // with two. Options that take a value also get the spelling with '=' joined on. For ttl that
    // gives "--ttl" and "--ttl=".
    QStringList taken;
    for (const QCommandLineOption& option : options)
        for (const QString& name : option.names()) {
            const QString given = (name.size() == 1 ? "-" : "--") + name;
            taken << given;
            if (!option.valueName().isEmpty()) taken << given + '=';
        }
    // Index 0 is the program itself. "--ttl=5" passes through its prefix "--ttl=", while
    // "--help=x" and an operand such as "foo" match nothing and are named.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (!taken.contains(argument) && (equals < 0 || !taken.contains(argument.left(equals + 1))))
            return QStringLiteral("unknown argument \"%1\"").arg(argument);
        // A value option given bare, as "--ttl", takes the next argument as its value, so that
        // argument is skipped rather than judged as an option. With nothing after it, the value is
        // reported missing. Cutting two characters lets only double-dash spellings match here.
        for (const QCommandLineOption& option : options)
            if (!option.valueName().isEmpty() && option.names().contains(argument.mid(2))) {
                if (i + 1 == arguments.size())
                    return QStringLiteral("%1 needs a %2 after it").arg(argument, option.valueName());
                ++i;  // its value
            }
    }
    return {};
}

// The multicast TTL given, or nothing when it is not a whole number from 1 to 255.
std::optional<int> Ttl(const QString& given) {
    // Only one to three decimal digits pass, so signs, spaces and long strings never reach toInt.
    // "064" gives 64, while "0" and "300" fail the range.
    if (given.isEmpty() || given.size() > 3) return std::nullopt;
    for (const QChar c : given)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int value = given.toInt();
    if (value < 1 || value > 255) return std::nullopt;
    return value;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    const QList<QCommandLineOption> options = Options();
    parser.addOptions(options);
    const bool parsed = parser.parse(arguments) && parser.positionalArguments().isEmpty();
    // Read before the checks: an unset --ttl gives an empty string, which Ttl turns into nothing,
    // so the default is used below.
    const QString ttl = parser.value(QStringLiteral("ttl"));
    QString problem;
    if (!parsed) {
        problem = Refused(arguments, options);
        if (problem.isEmpty()) problem = parser.errorText();
    } else if (parser.isSet(QStringLiteral("ttl")) && !Ttl(ttl)) {
        // Reached only when everything else parsed, so an unknown argument is named before a bad
        // TTL.
        problem = QStringLiteral("bad value for --ttl \"%1\": expected a whole number from 1 to 255").arg(ttl);
    }
    if (!problem.isEmpty()) {
        error = problem + QStringLiteral(" (tq7config --help lists the options)");
        return std::nullopt;
    }
    // A refused TTL never gets here, so value_or only supplies the default for an absent --ttl.
    // Repeated --interface options all come through values().
    return CommandLine{parser.isSet(QStringLiteral("help")), parser.isSet(QStringLiteral("version")),
                       parser.isSet(QStringLiteral("simulate")), parser.values(QStringLiteral("interface")),
                       Ttl(ttl).value_or(kAddpDefaultMulticastTtl)};
}

lanlist::EngineOptions EngineOptionsOf(const CommandLine& line) {
    lanlist::EngineOptions options;
    options.loopbackOnly = line.simulate;
    for (const QString& name : line.interfaces) options.interfaces.push_back(name.toStdString());
    options.multicastTtl = line.ttl;
    return options;
}

QString UsageText() {
    QString text = QStringLiteral(
        "Usage: tq7config [--simulate] [--interface NAME]... [--ttl N] [--help] [--version]\n"
        "\n"
        "Finds TQ7 converters on the LAN and configures them over the LAN or over USB.\n"
        "\n");
    for (const QCommandLineOption& option : Options()) {
        // The last name is the long one, so the help option shows as --help rather than -h.
        QString name = QStringLiteral("--") + option.names().last();
        if (!option.valueName().isEmpty()) name += ' ' + option.valueName();
        const QStringList lines = option.description().split(QLatin1Char('\n'));
        // The name is left-aligned in 18 columns after two spaces, so descriptions start at column
        // 20, where the 20-space indent puts each later line too. A longer name would push only
        // its own first line.
        text += QStringLiteral("  %1%2\n").arg(name, -18).arg(lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) text += QString(20, QLatin1Char(' ')) + lines[i] + '\n';
    }
    return text + QStringLiteral("\nQt's own options (for instance -platform offscreen) are understood as well.\n");
}

QString VersionText() { return QStringLiteral("tq7config %1\n").arg(QLatin1String(kProductVersion)); }
