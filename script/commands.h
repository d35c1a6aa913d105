// The runner's script language: one command a line, read into a value that
// the headless runner and the window's replay each carry out their way.
#pragma once

#include "match/input.h"
#include "match/view.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace poyonpa {

// The most the runner takes: bytes in a line (its end not counted), and
// ticks in one count.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;
inline constexpr std::int64_t kMaxTickCount = 1'000'000'000;

struct ScriptCommand {
    enum class Kind {
        None,  // an empty line or a comment
        Input, // down, up, restart, vscp, vsman, level, ok, dblclick
        Tick,
        Check, // the match must be as `fields` say
        Arena,
        Set,
    };
    enum class Value { X, Y, OldX, OldY, Vx, Vy, Power };

    Kind kind = Kind::None;
    Input input;
    std::int64_t ticks = 0;
    std::string fields; // Check
    float width = 0, height = 0;
    Value value = Value::X;
    int body = 0;
    double number = 0;
};

// Reads one line (its line end taken off). On bad input returns false and
// sets `error`.
bool readCommand(std::string_view line, ScriptCommand &command, std::string &error);

// The line a recording writes for `input`.
std::string commandText(const Input &input);

// At most the first 80 characters of `line`, for an error message: bytes
// that are neither printable ASCII nor printable UTF-8 shown as \xNN, a
// backslash as \\, and "..." when cut.
std::string echoLine(std::string_view line);

} // namespace poyonpa
