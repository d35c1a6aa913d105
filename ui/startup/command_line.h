// The game's command line as the window reads it: the options of the
// shared table (options/command_line.h) that the game takes, their problems
// worded in the player's language, and what --help prints.
#pragma once

#include "network/network_session.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace poyonpa {

// The command line. With no option the game is as written and writes no file.
struct GameOptions {
    QString record;         // --record FILE
    bool overwrite = false; // --record-overwrite
    QString replay;         // --replay FILE
    bool controls = false;  // --controls
    bool network = false;   // --network
    bool help = false;      // -h, --help
    bool version = false;   // --version
    // Network play: --host [PORT] or --join ADDRESS[:PORT], with --delay
    // and --window (-1: not given).
    bool host = false;
    std::optional<net::HostAndPort> join;
    quint16 port = 0;
    int inputDelay = -1;
    int window = -1;
    // A host's: --no-port-mapping, --stun HOST[:PORT].
    bool noPortMapping = false;
    std::optional<net::HostAndPort> stun;
};
// Reads `arguments` (the program's name first, Qt's own options taken out).
// On a bad command line returns false with `error`.
bool readOptions(const QStringList &arguments, GameOptions &options, QString &error);
// `arguments` without the toolkit's own options (-style STYLE, -platform
// NAME, ...) and their values: what readOptions reads before the toolkit
// has started, so that a bad command line is named without a display.
QStringList withoutToolkitOptions(const QStringList &arguments);
// What --help prints: every option readOptions knows.
QString usage();
// The long names of those options, for checking the manual against them.
QStringList optionNames();

} // namespace poyonpa
