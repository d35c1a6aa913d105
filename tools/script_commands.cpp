/*
 * Parses one line of a simulation script into a ScriptCommand, and turns inputs and raw lines back
 * into text for messages. readCommand strips a trailing carriage return, splits the line into
 * words up to a '#' comment, finds the first word in the kCommands table, checks the argument
 * count against that row, and hands the words plus the text after the command name to the row's
 * reader. Each reader fills the command's kind and fields or sets an error, and numbers go through
 * strict parsers that accept plain decimal digits only. echoLine makes a line quoted in an error
 * readable by escaping hidden bytes.
 */
#include "script_commands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace poyonpa {

namespace {

// At most this many characters, not bytes, of a line are echoed; an escape or a multi-byte UTF-8
// character counts as one.
constexpr std::size_t kEchoCharacters = 80;

// The words of a line up to a word that starts with '#': a comment runs to
// the end of the line, after a command too. No command has more than four
// words; past that they are only counted. No allocation: the runner reads
// millions of lines.
struct Words {
    // Views into the caller's line, valid only while that line lives.
    std::array<std::string_view, 4> word;
    // Counts every word, even past the fourth, so a command given too many arguments is caught by
    // the count check.
    std::size_t count = 0;
    std::string_view operator[](std::size_t k) const { return word[k]; }
};

Words splitWords(std::string_view line)
{
    Words words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        // A '#' starts a comment only at the beginning of a word: "a#b" stays one word.
        if (pos < line.size() && line[pos] == '#')
            break;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (pos > start) {
            // Words past the fourth are counted but not stored.
            if (words.count < words.word.size())
                words.word[words.count] = line.substr(start, pos - start);
            ++words.count;
        }
    }
    return words;
}

bool isDigits(std::string_view s)
{
    // Empty is not a number, which is what makes parseNumber refuse "1." and ".5".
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
    // The digit check rules out any sign or space before from_chars runs; from_chars still reports
    // a digit run too large for int64.
    if (!isDigits(s))
        return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The range is checked last: parseInt("3", 0, 2) gives no value.
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Decimal number: optional minus, digits, optional fraction. No exponents,
// no inf or nan: a script speaks in plain numbers.
std::optional<double> parseNumber(std::string_view s, bool allowNegative)
{
    std::string_view body = s;
    // The minus is taken off by hand because isDigits would refuse it.
    if (!body.empty() && body.front() == '-') {
        if (!allowNegative)
            return std::nullopt;
        body.remove_prefix(1);
    }
    const std::size_t dot = body.find('.');
    // Both sides of the dot must be digits: "1.5" passes, "1." and ".5" fail, and with no dot the
    // whole body is checked.
    if (!isDigits(body.substr(0, dot)))
        return std::nullopt;
    if (dot != std::string_view::npos && !isDigits(body.substr(dot + 1)))
        return std::nullopt;
    double v = 0;
    // Once the shape is known, the whole text, minus included, goes to from_chars; a value too
    // large for a double fails here.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Controls and the invisible characters that reorder or hide text: shown
// escaped, so that an echoed line reads as what it holds.
bool isHiddenCharacter(char32_t cp)
{
    return cp < 0xA0 || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// Length of the UTF-8 sequence at the start of `s` when it is a well-formed
// character worth showing; 0 otherwise.
std::size_t printableUtf8Length(std::string_view s)
{
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    // The lead byte gives the length and the payload bits; two-byte leads start at 0xC2 because
    // 0xC0 and 0xC1 could only encode values below 0x80, and a continuation or invalid lead
    // returns 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, cp = lead & 0x07u;
    else
        return 0;
    // A sequence cut off by the end of the line is not a character.
    if (s.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (byte(k) & 0x3Fu);
    }
    // Two-byte overlongs are already ruled out by the lead check, so only three- and four-byte
    // ones are tested here.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF || isHiddenCharacter(cp))
        return 0;
    return length;
}

// A number as a script would write it: digits, no exponent.
std::string plainDigits(double value)
{
    // Room for the longest fixed rendering of a finite double, about 310 digits; on failure the
    // result is an empty string.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, ec == std::errc{} ? end : buf);
}

using Kind = ScriptCommand::Kind;

// Lets a reader set the message and return false in one statement.
bool fail(std::string &error, std::string message)
{
    error = std::move(message);
    return false;
}

bool readKey(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    // Any code outside 0..kKeyCodeMax, or anything but plain digits, is refused.
    const auto code = parseInt(w[1], 0, kKeyCodeMax);
    if (!code)
        return fail(error, "key code must be a whole number from 0 to 500");
    c.kind = Kind::Input;
    // down and up share this reader, and the first word picks the event kind.
    c.input = {w[0] == "down" ? Input::Kind::KeyDown : Input::Kind::KeyUp, static_cast<int>(*code)};
    return true;
}

bool readTick(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    c.kind = Kind::Tick;
    // A bare "tick" means one tick.
    c.ticks = 1;
    if (w.count == 1)
        return true;
    const auto count = parseInt(w[1], 0, kMaxTickCount);
    // Digits that parseInt still refused must be out of range, which gets its own message;
    // anything else was not a number at all.
    if (!count && isDigits(w[1]))
        return fail(error, "tick count is too large: the largest is " + std::to_string(kMaxTickCount));
    if (!count)
        return fail(error, "tick count must be a whole number");
    c.ticks = *count;
    return true;
}

template <Input::Kind K>
bool readPlain(const Words &, std::string_view, ScriptCommand &c, std::string &)
{
    c.kind = Kind::Input;
    c.input = {K, 0};
    return true;
}

bool readLevel(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    const auto level = parseInt(w[1], 0, 2);
    if (!level)
        return fail(error, "level must be 0, 1 or 2");
    c.kind = Kind::Input;
    c.input = {Input::Kind::Level, static_cast<int>(*level)};
    return true;
}

bool readOk(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    c.kind = Kind::Input;
    // The -1 marks no level, and commandText prints it back as a plain "ok".
    c.input = {Input::Kind::LevelOk, -1}; // no option selected
    if (w.count == 1)
        return true;
    const auto level = parseInt(w[1], 0, 2);
    if (!level)
        return fail(error, "level must be 0, 1 or 2");
    c.input.value = static_cast<int>(*level);
    return true;
}

bool readDoubleClick(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    const auto slot = parseInt(w[1], 0, kSlotCount - 1);
    if (!slot)
        return fail(error, "slot must be a whole number from 0 to 9");
    c.kind = Kind::Input;
    c.input = {Input::Kind::DoubleClick, static_cast<int>(*slot)};
    return true;
}

bool readArena(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    const auto width = parseNumber(w[1], false);
    // parseNumber refuses a minus here, so sizes are 0 or more; zero is allowed.
    const auto height = parseNumber(w[2], false);
    if (!width || !height)
        return fail(error, "arena size must be two numbers of 0 or more");
    // The view keeps sizes in single precision.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Checked while still a double, before narrowing, since a larger value would not fit a float.
    if (*width > kLargest || *height > kLargest)
        return fail(error, "arena size is too large: the largest is " + plainDigits(kLargest));
    c.kind = Kind::Arena;
    c.width = static_cast<float>(*width);
    c.height = static_cast<float>(*height);
    return true;
}

bool readSet(const Words &w, std::string_view, ScriptCommand &c, std::string &error)
{
    static constexpr std::pair<std::string_view, ScriptCommand::Value> kNames[] = {
        {"x", ScriptCommand::Value::X},       {"y", ScriptCommand::Value::Y},   {"oldx", ScriptCommand::Value::OldX},
        {"oldy", ScriptCommand::Value::OldY}, {"vx", ScriptCommand::Value::Vx}, {"vy", ScriptCommand::Value::Vy},
        {"power", ScriptCommand::Value::Power}};
    const auto *name = kNames;
    // Linear search over the seven names; an unknown name reaches the end of the table.
    while (name != std::end(kNames) && name->first != w[1])
        ++name;
    if (name == std::end(kNames))
        return fail(error, "set name must be x, y, oldx, oldy, vx, vy or power");
    const auto body = parseInt(w[2], 0, 1);
    if (!body)
        return fail(error, "body must be 0 or 1");
    // Unlike arena, set accepts a negative value.
    const auto value = parseNumber(w[3], true);
    if (!value)
        return fail(error, "value must be a decimal number");
    c.kind = Kind::Set;
    c.value = name->second;
    c.body = static_cast<int>(*body);
    c.number = *value;
    return true;
}

bool readCheck(const Words &, std::string_view rest, ScriptCommand &c, std::string &)
{
    c.kind = Kind::Check;
    // Keeps the raw text after "check" rather than the split words, since a trace line has more
    // fields than Words stores; it views into the caller's line, and compareTrace parses it later.
    c.fields = rest;
    return true;
}

// Upper bound for check, which takes any number of fields.
constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

struct CommandRow {
    std::string_view name;
    std::size_t minArgs, maxArgs;
    const char *countError;
    bool (*read)(const Words &words, std::string_view rest, ScriptCommand &command, std::string &error);
};

// readCommand takes the first row whose name equals the line's first word.
constexpr CommandRow kCommands[] = {
    {"down", 1, 1, "down takes one key code", readKey},
    {"up", 1, 1, "up takes one key code", readKey},
    {"tick", 0, 1, "tick takes at most one count", readTick},
    {"restart", 0, 0, "restart takes no argument", readPlain<Input::Kind::Restart>},
    {"vscp", 0, 0, "vscp takes no argument", readPlain<Input::Kind::OnePlayer>},
    {"vsman", 0, 0, "vsman takes no argument", readPlain<Input::Kind::TwoPlayers>},
    {"level", 1, 1, "level takes one level", readLevel},
    {"ok", 0, 1, "ok takes at most one level", readOk},
    {"dblclick", 1, 1, "dblclick takes one slot", readDoubleClick},
    {"arena", 2, 2, "arena takes a width and a height", readArena},
    {"set", 3, 3, "set takes a name, a body and a value", readSet},
    {"check", 1, kAnyCount, "check takes the fields of a trace line", readCheck},
};

} // namespace

bool readCommand(std::string_view line, ScriptCommand &command, std::string &error)
{
    // Reset first, so a blank or comment-only line returns a None command.
    command = ScriptCommand{};
    // A script with CRLF line ends would otherwise leave '\r' on its last word.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const Words w = splitWords(line);
    if (w.count == 0)
        return true;
    for (const CommandRow &row : kCommands) {
        if (row.name != w[0])
            continue;
        const std::size_t args = w.count - 1;
        if (args < row.minArgs || args > row.maxArgs)
            return fail(error, row.countError);
        // Offset just past the command name, found through w[0]'s pointer into line: for "check 5
        // a" the rest is " 5 a", leading space kept.
        const std::size_t restAt = static_cast<std::size_t>(w[0].data() + w[0].size() - line.data());
        return row.read(w, line.substr(restAt), command, error);
    }
    return fail(error, "unknown command");
}

std::string commandText(const Input &input)
{
    const std::string value = std::to_string(input.value);
    switch (input.kind) {
    case Input::Kind::KeyDown: return "down " + value;
    case Input::Kind::KeyUp: return "up " + value;
    case Input::Kind::Restart: return "restart";
    case Input::Kind::OnePlayer: return "vscp";
    case Input::Kind::TwoPlayers: return "vsman";
    // A negative value is the "no level" marker set by readOk.
    case Input::Kind::LevelOk: return input.value < 0 ? "ok" : "ok " + value;
    case Input::Kind::Level: return "level " + value;
    case Input::Kind::DoubleClick: return "dblclick " + value;
    }
    return {};
}

std::string echoLine(std::string_view line)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t pos = 0;
    // Counts shown characters, not bytes, toward the kEchoCharacters limit.
    for (std::size_t shown = 0; pos < line.size() && shown < kEchoCharacters; ++shown) {
        const auto byte = static_cast<unsigned char>(line[pos]);
        // A backslash is doubled so it cannot be mistaken for the \x escapes below.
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
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0Fu];
            ++pos;
        }
    }
    // Marks a line cut at the character limit.
    if (pos < line.size())
        out += "...";
    return out;
}

} // namespace poyonpa
