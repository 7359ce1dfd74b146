#pragma once
// What the program is asked to do by its command line.

#include <QStringList>
#include <optional>

#include "engine/addp.h"
#include "lan_list/engine_options.h"

struct CommandLine {
    bool help = false;
    bool version = false;
    bool simulate = false;
    QStringList interfaces;              // to search through alone; none: all
    int ttl = kAddpDefaultMulticastTtl;  // of the multicast datagrams
};

// Nothing when an argument is not understood; `error` then names it.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error);
// How every engine instance the program opens sends: the simulated converter is reached on this
// computer alone.
lanlist::EngineOptions EngineOptionsOf(const CommandLine& line);
QString UsageText();
QString VersionText();
