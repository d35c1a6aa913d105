/*
 * Turns one tick of match and view into a line of space-separated name=value fields, and compares
 * such a line with an expected one field by field. traceLine writes the fields in a fixed order
 * through the append helpers. compareTrace splits both lines with splitFields and matches fields
 * by name, so an expected line may hold any subset of fields in any order after its leading tick.
 */
#include "trace.h"

#include <array>
#include <charconv>
#include <vector>

namespace poyonpa {

namespace {

void appendNumber(std::string &out, double value)
{
    // value == 0 is true for -0 too, and assigning 0 clears the sign.
    if (value == 0)
        value = 0; // -0 and 0 behave alike in the game; print them alike
    char buf[32];
    // to_chars without a format gives the shortest text that reads back as the same value. On
    // failure nothing is appended, since the end used is buf itself.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ec == std::errc{} ? end : buf);
}

void appendField(std::string &out, const char *key, double value)
{
    out += ' ';
    out += key;
    out += '=';
    appendNumber(out, value);
}

// Writes key=left,top,width,height,stretch with stretch as 1 or 0, e.g. i0=104,80,W,H,1 for the
// constructor's first slot, where W and H are its size.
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
    out += s.stretch ? '1' : '0';
}

struct Field {
    std::string_view name, value;
};

// The "name=value" words of a line up to a word starting with '#'. False on
// a word without '=' or with an empty name.
bool splitFields(std::string_view line, std::vector<Field> &fields)
{
    fields.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] == '#')
            break;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        const std::string_view word = line.substr(start, pos - start);
        const std::size_t eq = word.find('=');
        // A word such as =5 has an empty name and fails; x= is kept with an empty value.
        if (eq == std::string_view::npos || eq == 0)
            return false;
        fields.push_back({word.substr(0, eq), word.substr(eq + 1)});
    }
    return true;
}

} // namespace

std::string formatNumber(double value)
{
    std::string s;
    appendNumber(s, value);
    return s;
}

// Field order: tick, go, pl, win, plyr, then position, speed and power of each body, the three
// face pictures, the banner flag, slots 0 and 1, and the two bar lengths.
std::string traceLine(std::uint64_t tick, const Match &match, const SimView &view)
{
    std::string s;
    s.reserve(320);
    s += "tick=";
    s += std::to_string(tick);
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
        s += pictureName(view.faceSlots[f].picture);
    }
    s += view.bannerVisible ? " ban=1" : " ban=0";
    appendSlot(s, "i0", view.faceSlots[0]);
    appendSlot(s, "i1", view.faceSlots[1]);
    appendField(s, "bar0", view.barLength[0]);
    appendField(s, "bar1", view.barLength[1]);
    return s;
}

TraceComparison compareTrace(std::string_view expected, std::string_view actual, TraceMismatch &mismatch,
                             std::string &error)
{
    std::vector<Field> want, have;
    if (!splitFields(expected, want) || want.empty()) {
        error = "a check holds fields name=value";
        return TraceComparison::Malformed;
    }
    // Fields of actual after a word without = are not read, so an expected field among them is
    // reported as missing.
    splitFields(actual, have);
    if (want.front().name != "tick") {
        error = "a check starts with its tick=";
        return TraceComparison::Malformed;
    }
    // seen is indexed by position in actual. The search always finds the first field of a name, so
    // a name repeated in expected lands on the same k and is reported twice.
    std::vector<bool> seen(have.size());
    const Field *differs = nullptr;
    const Field *differsHere = nullptr;
    for (const Field &field : want) {
        std::size_t k = 0;
        while (k < have.size() && have[k].name != field.name)
            ++k;
        if (k == have.size()) {
            error = "a trace line has no field " + std::string(field.name);
            return TraceComparison::Malformed;
        }
        if (seen[k]) {
            error = "field " + std::string(field.name) + " twice";
            return TraceComparison::Malformed;
        }
        seen[k] = true;
        // Only the first difference in expected order is kept. The loop still runs on, so every
        // remaining field is checked for being present and unique before Differs is returned.
        if (!differs && have[k].value != field.value) {
            differs = &field;
            differsHere = &have[k];
        }
    }
    if (!differs)
        return TraceComparison::Same;
    // The pointers stay valid because neither vector changes after the loop.
    mismatch.tick = std::string(want.front().value);
    mismatch.field = std::string(differs->name);
    mismatch.expected = std::string(differs->value);
    mismatch.actual = std::string(differsHere->value);
    return TraceComparison::Differs;
}

} // namespace poyonpa
