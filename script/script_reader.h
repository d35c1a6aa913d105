// Reading a script or a recording line by line, within the runner's limits:
// the line length, a byte-order mark, a recording's header and format, and a
// recording's last line ended.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace poyonpa {

// Exit statuses of the runner, and of the game's replay.
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCheckFailed = 3;

// Hands each line (its end taken off) to `onLine`: 0 goes on; anything else
// stops the reading with that status, and the message set in `error` is
// written to `err` naming `program` and the line, after `flushFirst` is
// flushed. Returns 0 or the status that stopped it.
using LineHandler = std::function<int(std::string_view line, std::string &error)>;
int forEachScriptLine(std::istream &in, std::ostream &err, std::string_view program, const LineHandler &onLine,
                      std::ostream *flushFirst = nullptr);

} // namespace poyonpa
