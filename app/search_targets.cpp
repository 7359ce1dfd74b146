/*
 * Converts the search targets between the line the dialog edits and the list the program keeps,
 * and expands them to addresses with loopback allowed. The targets are stored as typed, as a
 * string list under Search/targets in the shared settings file, so they are expanded again each
 * time they are used.
 */
#include "app/search_targets.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include "app/user_settings.h"

namespace {

const QString kTargets = QStringLiteral("Search/targets");

QStringList Texts(const std::vector<std::string>& targets) {
    QStringList texts;
    for (const std::string& target : targets) texts << QString::fromStdString(target);
    return texts;
}

}  // namespace

std::vector<std::string> SplitTargets(const QString& line) {
    // Any run of whitespace or commas separates, and SkipEmptyParts drops leading, trailing or
    // doubled separators: "a, b,,c " gives a, b and c.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    std::vector<std::string> targets;
    for (const QString& target : line.split(separators, Qt::SkipEmptyParts)) targets.push_back(target.toStdString());
    return targets;
}

QString JoinTargets(const std::vector<std::string>& targets) { return Texts(targets).join(QLatin1Char(' ')); }

lanlist::ExpandedTargets ExpandSearchTargets(const std::vector<std::string>& targets) {
    return lanlist::ExpandTargets(targets, lanlist::TargetRules{.loopbackAllowed = true});
}

std::vector<std::string> RememberedTargets() {
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    std::vector<std::string> targets;
    // A missing key reads as an empty list, so the first run has no targets.
    for (const QString& target : settings.value(kTargets).toStringList()) targets.push_back(target.toStdString());
    return targets;
}

void RememberTargets(const std::vector<std::string>& targets) {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.setValue(kTargets, Texts(targets));
}
