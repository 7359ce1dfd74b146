#pragma once
// The other networks the window searches besides its own links: the targets the technician
// typed, as written (a file named with @ is read again at each start), kept for the next run.

#include <QString>
#include <string>
#include <vector>

#include "lan_list/targets.h"

// The targets of a line as typed: separated by spaces or commas.
std::vector<std::string> SplitTargets(const QString& line);
QString JoinTargets(const std::vector<std::string>& targets);

// The addresses the targets name, or the error that names the first bad one. Loopback may be
// named: a converter simulated on this computer answers there.
lanlist::ExpandedTargets ExpandSearchTargets(const std::vector<std::string>& targets);

// The targets last searched; none the first time.
std::vector<std::string> RememberedTargets();
void RememberTargets(const std::vector<std::string>& targets);
