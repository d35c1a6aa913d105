/*
 * Reads one script line into a ScriptCommand, writes an input back as its line, and shows a line
 * in messages so that it reads as what it holds. readCommand splits the line into words and finds
 * the row of kCommands that the first word names. It checks how many words follow against the row,
 * then hands them to the row's reader, which fills the command or sets an error. commandText walks
 * the same rows the other way, so a read input and a written one share one spelling. echoLine
 * escapes whatever would not show as itself and cuts the line after kEchoCharacters shown
 * characters.
 */
#include "commands.h"

#include "words.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace poyonpa {

namespace {

// Counted in shown characters, not bytes: a multi-byte character or an escaped byte counts as one.
constexpr std::size_t kEchoCharacters = 80;

// The first four words of a line, and how many there are: no command has
// more than four, and no allocation, as the runner reads millions of lines.
struct Words {
    std::array<std::string_view, 4> word;
    std::size_t count = 0;
    std::string_view operator[](std::size_t k) const { return word[k]; }
};

Words splitWords(std::string_view line)
{
    Words words;
    forEachWord(line, [&words](std::string_view word) {
        // Words past the fourth are not stored but are still counted, so that a row's argument
        // limits see the true number.
        if (words.count < words.word.size())
            words.word[words.count] = word;
        ++words.count;
        return true;
    });
    return words;
}

bool isDigits(std::string_view s)
{
    // Empty is not digits, so a missing integer part or an empty fraction is refused.
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whole number in [lo, hi], plain decimal digits only.
std::optional<std::int64_t> parseInt(std::string_view s, std::int64_t lo, std::int64_t hi)
{
    // Digits are checked first so that a minus, which from_chars would accept, is refused;
    // from_chars then refuses anything beyond int64, such as twenty nines.
    if (!isDigits(s))
        return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Decimal number: optional minus, digits, optional fraction. No exponents,
// no inf or nan: a script speaks in plain numbers.
std::optional<double> parseNumber(std::string_view s, bool allowNegative)
{
    std::string_view body = s;
    // The minus is stripped only to test the body; from_chars below reads the whole text, minus
    // included.
    if (!body.empty() && body.front() == '-') {
        if (!allowNegative)
            return std::nullopt;
        body.remove_prefix(1);
    }
    const std::size_t dot = body.find('.');
    // With no dot the whole body must be digits; with a dot, both sides must be: "5.", ".5" and
    // "1.2.3" are all refused.
    if (!isDigits(body.substr(0, dot)))
        return std::nullopt;
    if (dot != std::string_view::npos && !isDigits(body.substr(dot + 1)))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Controls and the invisible characters that reorder or hide text: shown
// escaped, so that an echoed line reads as what it holds.
bool isHiddenCharacter(char32_t cp)
{
    // Below 0xA0 covers the controls 0x80 to 0x9F. No lower value can arrive here, as the lead
    // bytes accepted below start at 0x80.
    return cp < 0xA0 || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// Length of the UTF-8 sequence at the start of `s` when it is a well-formed
// character worth showing; 0 otherwise.
std::size_t printableUtf8Length(std::string_view s)
{
    // `s` must not be empty, as the lead byte is read unchecked; echoLine calls this only with a
    // position inside the line.
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    // Leads 0xC0, 0xC1 and 0xF5 up are refused outright. E.g. E2 80 8B gives 0x200B: a well-formed
    // three-byte character, then refused as hidden.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, cp = lead & 0x07u;
    else
        return 0;
    // A sequence cut off by the end of the line is shown as escaped bytes.
    if (s.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (byte(k) & 0x3Fu);
    }
    // Two-byte overlong forms are already excluded by the lead range above.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF || isHiddenCharacter(cp))
        return 0;
    return length;
}

// A number as a script would write it: digits, no exponent.
std::string plainDigits(double value)
{
    // Fixed notation with no precision writes the shortest digits that read back as the same
    // value; on failure the result is empty.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, ec == std::errc{} ? end : buf);
}

using Kind = ScriptCommand::Kind;

bool fail(std::string &error, std::string message)
{
    // Sets the message and returns false, so a reader can refuse in one statement.
    error = std::move(message);
    return false;
}

// An input command's value: none, one, or one that may be left out (the
// level dialog's OK with no option selected, written as -1).
enum class ValueForm { None, Required, Optional };

// How an input row's value is read: lo and hi bound it inclusively, and rangeError is the message
// when it is outside them or not a whole number.
struct InputForm {
    Input::Kind kind;
    ValueForm form;
    int lo, hi;
    const char *rangeError;
};

// A maxArgs with no limit; only check uses it.
constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

// One row a command: its name, how many words follow it, and how it is read;
// an input's row also says how the input is written.
struct CommandRow {
    std::string_view name;
    std::size_t minArgs, maxArgs;
    const char *countError;
    bool (*read)(const CommandRow &row, const Words &words, std::string_view rest, ScriptCommand &command,
                 std::string &error);
    InputForm input;
};

bool readInput(const CommandRow &row, const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    const InputForm &f = row.input;
    c.kind = Kind::Input;
    // Without a value an Optional input gets -1 and the others 0. E.g. "ok" reads as LevelOk -1,
    // "ok 2" as 2, and "ok 3" fails with the level message.
    c.input = {f.kind, f.form == ValueForm::Optional ? -1 : 0};
    if (f.form == ValueForm::None || w.count == 1)
        return true;
    const auto value = parseInt(w[1], f.lo, f.hi);
    if (!value)
        return fail(error, f.rangeError);
    c.input.value = static_cast<int>(*value);
    return true;
}

bool readTick(const CommandRow &, const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    c.kind = Kind::Tick;
    // A bare tick is one tick; "tick 0" is read as zero ticks.
    c.ticks = 1;
    if (w.count == 1)
        return true;
    const auto count = parseInt(w[1], 0, kMaxTickCount);
    // A word of digits that still fails is too large, even beyond int64; anything else, such as
    // "-1" or "2.5", is not a whole number.
    if (!count && isDigits(w[1]))
        return fail(error, "tick count is too large: the largest is " + std::to_string(kMaxTickCount));
    if (!count)
        return fail(error, "tick count must be a whole number");
    c.ticks = *count;
    return true;
}

bool readArena(const CommandRow &, const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    // The count check guarantees w[1] and w[2]; negative sizes are refused by parseNumber.
    const auto width = parseNumber(w[1], false);
    const auto height = parseNumber(w[2], false);
    if (!width || !height)
        return fail(error, "arena size must be two numbers of 0 or more");
    // The view keeps sizes in single precision.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // A double above the float maximum would not fit the cast below, so it is refused, with that
    // maximum written as plain digits.
    if (*width > kLargest || *height > kLargest)
        return fail(error, "arena size is too large: the largest is " + plainDigits(kLargest));
    c.kind = Kind::Arena;
    c.width = static_cast<float>(*width);
    c.height = static_cast<float>(*height);
    return true;
}

bool readSet(const CommandRow &, const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    static constexpr std::pair<std::string_view, ScriptCommand::Value> kNames[] = {
        {"x", ScriptCommand::Value::X},        {"y", ScriptCommand::Value::Y},   {"oldx", ScriptCommand::Value::OldX},
        {"oldy", ScriptCommand::Value::OldY},  {"vx", ScriptCommand::Value::Vx}, {"vy", ScriptCommand::Value::Vy},
        {"power", ScriptCommand::Value::Power}};
    const auto *name = kNames;
    // Exact, case-sensitive names: "X" or "Power" is refused.
    while (name != std::end(kNames) && name->first != w[1])
        ++name;
    if (name == std::end(kNames))
        return fail(error, "set name must be x, y, oldx, oldy, vx, vy or power");
    const auto body = parseInt(w[2], 0, 1);
    if (!body)
        return fail(error, "body must be 0 or 1");
    // Unlike the arena size, the value may be negative, and it is kept as a double.
    const auto value = parseNumber(w[3], true);
    if (!value)
        return fail(error, "value must be a decimal number");
    c.kind = Kind::Set;
    c.value = name->second;
    c.body = static_cast<int>(*body);
    c.number = *value;
    return true;
}

bool readCheck(const CommandRow &, const Words &, std::string_view rest, ScriptCommand &c, std::string &)
{
    c.kind = Kind::Check;
    // `rest` is everything after the command word, its leading blank included, kept as text; its
    // words are not read here.
    c.fields = std::string(rest);
    return true;
}

constexpr const char *kKeyRange = "key code must be a whole number from 0 to 500";
constexpr const char *kLevelRange = "level must be 0, 1 or 2";
// The form of rows that are not inputs; commandText skips such rows by their reader, not by this
// form.
constexpr InputForm kNoInput{};

// A row a line reads better than a field a line.
// clang-format off
constexpr CommandRow kCommands[] = {
    {"down", 1, 1, "down takes one key code", readInput,
     {Input::Kind::KeyDown, ValueForm::Required, 0, kKeyCodeMax, kKeyRange}},
    {"up", 1, 1, "up takes one key code", readInput,
     {Input::Kind::KeyUp, ValueForm::Required, 0, kKeyCodeMax, kKeyRange}},
    {"tick", 0, 1, "tick takes at most one count", readTick, kNoInput},
    {"restart", 0, 0, "restart takes no argument", readInput, {Input::Kind::Restart, ValueForm::None, 0, 0, ""}},
    {"vscp", 0, 0, "vscp takes no argument", readInput, {Input::Kind::OnePlayer, ValueForm::None, 0, 0, ""}},
    {"vsman", 0, 0, "vsman takes no argument", readInput, {Input::Kind::TwoPlayers, ValueForm::None, 0, 0, ""}},
    {"level", 1, 1, "level takes one level", readInput, {Input::Kind::Level, ValueForm::Required, 0, 2, kLevelRange}},
    {"ok", 0, 1, "ok takes at most one level", readInput,
     {Input::Kind::LevelOk, ValueForm::Optional, 0, 2, kLevelRange}},
    {"dblclick", 1, 1, "dblclick takes one slot", readInput,
     {Input::Kind::DoubleClick, ValueForm::Required, 0, kSlotCount - 1, "slot must be a whole number from 0 to 9"}},
    {"arena", 2, 2, "arena takes a width and a height", readArena, kNoInput},
    {"set", 3, 3, "set takes a name, a body and a value", readSet, kNoInput},
    {"check", 1, kAnyCount, "check takes the fields of a trace line", readCheck, kNoInput},
};
// clang-format on

} // namespace

bool readCommand(std::string_view line, ScriptCommand &command, std::string &error)
{
    // Reset first, so neither a blank line nor a refused one leaves fields of an earlier command.
    command = ScriptCommand{};
    // One trailing carriage return is dropped, so lines from CRLF files read the same.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const Words w = splitWords(line);
    // A line of no words is not an error: the command stays default.
    if (w.count == 0)
        return true;
    for (const CommandRow &row : kCommands) {
        if (row.name != w[0])
            continue;
        const std::size_t args = w.count - 1;
        // Counts are checked before the reader runs, so the fixed-count readers index w[1] to w[3]
        // without checks.
        if (args < row.minArgs || args > row.maxArgs)
            return fail(error, row.countError);
        // w[0] is a view into `line`, so its end less the line's start is where the rest begins:
        // for "check a b" the rest is " a b".
        const std::size_t restAt = static_cast<std::size_t>(w[0].data() + w[0].size() - line.data());
        return row.read(row, w, line.substr(restAt), command, error);
    }
    return fail(error, "unknown command");
}

std::string commandText(const Input &input)
{
    for (const CommandRow &row : kCommands) {
        // Only input rows write back, and the first row with the input's kind gives the name.
        if (row.read != readInput || row.input.kind != input.kind)
            continue;
        // An Optional value below 0 is written bare: LevelOk -1 gives "ok", while KeyDown 65 gives
        // "down 65".
        const bool bare =
            row.input.form == ValueForm::None || (row.input.form == ValueForm::Optional && input.value < 0);
        return bare ? std::string(row.name) : std::string(row.name) + ' ' + std::to_string(input.value);
    }
    // An input kind that no row reads gives an empty text.
    return {};
}

std::string echoLine(std::string_view line)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t pos = 0;
    for (std::size_t shown = 0; pos < line.size() && shown < kEchoCharacters; ++shown) {
        const auto byte = static_cast<unsigned char>(line[pos]);
        // A backslash is doubled, so a backslash followed by x in the line cannot be taken for an
        // escape.
        if (byte == '\\') {
            out += "\\\\";
            ++pos;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++pos;
        } else if (const std::size_t length = printableUtf8Length(line.substr(pos))) {
            out.append(line.substr(pos, length));
            pos += length;
        } else {
            // Anything else, one byte at a time, as \x and two upper-case hex digits: a tab
            // becomes \x09.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0Fu];
            ++pos;
        }
    }
    // Bytes left unread mean the line was cut: 100 plain letters show as the first 80 and "...".
    if (pos < line.size())
        out += "...";
    return out;
}

} // namespace poyonpa
