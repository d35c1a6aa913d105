/*
 * Builds one space-separated key=value line: the tick, four match fields, then position, velocity
 * and power for each of two bodies, the three face slots' picture names, the banner flag, the
 * geometry of the first two slots, and the two bar lengths. Each number is printed by
 * std::to_chars in its shortest form that reads back to the same double, so equal states give
 * byte-equal lines.
 */
#include "trace_line.h"

#include <charconv>

namespace poyonpa {

namespace {

void appendNumber(std::string &out, double value)
{
    if (value == 0)
        value = 0; // -0 and 0 behave alike in the game; print them alike
    char buf[32];
    // With no precision given, to_chars picks the shortest text that round-trips, so 3.0 prints as
    // "3" and 0.1 as "0.1".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // If the conversion fails, the field keeps its key and equals sign but gets an empty value.
    out.append(buf, ec == std::errc{} ? end : buf);
}

void appendField(std::string &out, const char *key, double value)
{
    out += ' ';
    out += key;
    out += '=';
    appendNumber(out, value);
}

void appendSlot(std::string &out, const char *key, const SlotState &s)
{
    out += ' ';
    out += key;
    out += '=';
    appendNumber(out, s.left);
    out += ',';
    appendNumber(out, s.top);
    out += ',';
    appendNumber(out, s.width);
    out += ',';
    appendNumber(out, s.height);
    out += ',';
    // The stretch flag is written as a single character rather than through appendNumber.
    out += s.stretch ? '1' : '0';
}

} // namespace

std::string traceLine(std::uint64_t tick, const MatchState &match, const ViewMirror &view)
{
    std::string s;
    s.reserve(320);
    s += "tick=";
    s += std::to_string(tick);
    // Each of these fields is converted to double first, so a whole value prints without a decimal
    // point.
    appendField(s, "go", match.gameOver);
    appendField(s, "pl", match.playing);
    appendField(s, "win", match.winner);
    appendField(s, "plyr", match.players);
    static constexpr const char *kBodyKeys[2][5] = {{"x0", "y0", "vx0", "vy0", "pw0"},
                                                    {"x1", "y1", "vx1", "vy1", "pw1"}};
    for (std::size_t b = 0; b < 2; ++b) {
        appendField(s, kBodyKeys[b][0], match.x[b]);
        appendField(s, kBodyKeys[b][1], match.y[b]);
        appendField(s, kBodyKeys[b][2], match.vx[b]);
        appendField(s, kBodyKeys[b][3], match.vy[b]);
        appendField(s, kBodyKeys[b][4], match.power[b]);
    }
    static constexpr const char *kFaceKeys[3] = {"f0", "f1", "f2"};
    for (std::size_t f = 0; f < 3; ++f) {
        s += ' ';
        s += kFaceKeys[f];
        s += '=';
        // Face slots print their picture by name, not as a number.
        s += pictureName(view.faceSlots[f].picture);
    }
    s += view.bannerVisible ? " ban=1" : " ban=0";
    // Only slots 0 and 1 have their geometry printed; slot 2 appears by picture alone.
    appendSlot(s, "i0", view.faceSlots[0]);
    appendSlot(s, "i1", view.faceSlots[1]);
    appendField(s, "bar0", view.barLength[0]);
    appendField(s, "bar1", view.barLength[1]);
    return s;
}

} // namespace poyonpa
