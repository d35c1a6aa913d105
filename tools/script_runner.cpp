#include "script_runner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

namespace poyonpa {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kEchoCharacters = 80;

// The words of a line up to a word that starts with '#': a comment runs to
// the end of the line, after a command too. No command has more than four
// words; past that they are only counted. No allocation: the runner reads
// millions of lines.
struct Words {
    std::array<std::string_view, 4> word;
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
        if (pos < line.size() && line[pos] == '#')
            break;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (pos > start) {
            if (words.count < words.word.size())
                words.word[words.count] = line.substr(start, pos - start);
            ++words.count;
        }
    }
    return words;
}

bool isDigits(std::string_view s)
{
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
    if (!body.empty() && body.front() == '-') {
        if (!allowNegative)
            return std::nullopt;
        body.remove_prefix(1);
    }
    const std::size_t dot = body.find('.');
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
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, cp = lead & 0x07u;
    else
        return 0;
    if (s.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (byte(k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF || isHiddenCharacter(cp))
        return 0;
    return length;
}

enum class LineRead { Line, End, TooLong };

// Reads one line, its end taken off. Holds at most a little more than the
// longest line allowed: an endless line must not take endless memory.
LineRead readLine(std::istream &in, std::string &line)
{
    line.clear();
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            if (line.empty())
                return LineRead::End;
            break;
        }
        if (c == '\n')
            break;
        if (line.size() > kMaxLineLength) // room for one '\r' before the '\n'
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line.size() > kMaxLineLength ? LineRead::TooLong : LineRead::Line;
}

// A number as a script would write it: digits, no exponent.
std::string plainDigits(double value)
{
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, ec == std::errc{} ? end : buf);
}

void appendNumber(std::string &out, double value)
{
    if (value == 0)
        value = 0; // -0 and 0 behave alike in the game; print them alike
    char buf[32];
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

} // namespace

std::string echoLine(std::string_view line)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t pos = 0;
    for (std::size_t shown = 0; pos < line.size() && shown < kEchoCharacters; ++shown) {
        const auto byte = static_cast<unsigned char>(line[pos]);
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
    if (pos < line.size())
        out += "...";
    return out;
}

std::string formatNumber(double value)
{
    std::string s;
    appendNumber(s, value);
    return s;
}

ScriptRunner::ScriptRunner(std::ostream &out, bool quiet) : out_(out), quiet_(quiet)
{
    match_.Form_Load();
    if (!quiet_)
        printState();
}

std::string ScriptRunner::traceLine() const
{
    std::string s;
    s.reserve(320);
    s += "tick=";
    s += std::to_string(ticks_);
    appendField(s, "go", match_.gameover);
    appendField(s, "pl", match_.playing);
    appendField(s, "win", match_.winner);
    appendField(s, "plyr", match_.plyr);
    static constexpr const char *kBodyKeys[2][5] = {{"x0", "y0", "vx0", "vy0", "pw0"},
                                                   {"x1", "y1", "vx1", "vy1", "pw1"}};
    for (std::size_t b = 0; b < 2; ++b) {
        appendField(s, kBodyKeys[b][0], match_.x[b]);
        appendField(s, kBodyKeys[b][1], match_.y[b]);
        appendField(s, kBodyKeys[b][2], match_.vx[b]);
        appendField(s, kBodyKeys[b][3], match_.vy[b]);
        appendField(s, kBodyKeys[b][4], match_.power[b]);
    }
    static constexpr const char *kFaceKeys[3] = {"f0", "f1", "f2"};
    for (std::size_t f = 0; f < 3; ++f) {
        s += ' ';
        s += kFaceKeys[f];
        s += '=';
        s += pictureName(view_.faceSlots[f].picture);
    }
    s += view_.bannerVisible ? " ban=1" : " ban=0";
    appendSlot(s, "i0", view_.faceSlots[0]);
    appendSlot(s, "i1", view_.faceSlots[1]);
    appendField(s, "bar0", view_.barLength[0]);
    appendField(s, "bar1", view_.barLength[1]);
    return s;
}

void ScriptRunner::printState()
{
    out_ << traceLine() << '\n';
}

void ScriptRunner::tick()
{
    match_.timer1_timer();
    ++ticks_;
    if (!quiet_)
        printState();
}

void ScriptRunner::finish()
{
    if (quiet_)
        printState();
    out_.flush();
}

bool ScriptRunner::runLine(std::string_view line, std::string &error)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const Words w = splitWords(line);
    if (w.count == 0)
        return true;

    const std::string_view cmd = w[0];
    const std::size_t args = w.count - 1;
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return false;
    };
    auto wantArgs = [&](std::size_t n) { return args == n; };

    if (cmd == "down" || cmd == "up") {
        if (!wantArgs(1))
            return fail(std::string(cmd) + " takes one key code");
        const auto code = parseInt(w[1], 0, kKeyCodeMax);
        if (!code)
            return fail("key code must be a whole number from 0 to 500");
        if (cmd == "down")
            match_.form_keydown(static_cast<int>(*code), 0);
        else
            match_.form_keyup(static_cast<int>(*code), 0);
    } else if (cmd == "tick") {
        if (args > 1)
            return fail("tick takes at most one count");
        std::int64_t n = 1;
        if (args == 1) {
            const auto count = parseInt(w[1], 0, kMaxTickCount);
            if (!count && isDigits(w[1]))
                return fail("tick count is too large: the largest is " + std::to_string(kMaxTickCount));
            if (!count)
                return fail("tick count must be a whole number");
            n = *count;
        }
        for (std::int64_t k = 0; k < n && ticks_ < tickLimit_; ++k)
            tick();
    } else if (cmd == "restart" || cmd == "vscp" || cmd == "vsman") {
        if (!wantArgs(0))
            return fail(std::string(cmd) + " takes no argument");
        if (cmd == "restart")
            match_.restart_Click();
        else if (cmd == "vscp")
            match_.vscp_Click();
        else
            match_.vsman_Click();
    } else if (cmd == "level") {
        if (!wantArgs(1))
            return fail("level takes one level");
        const auto level = parseInt(w[1], 0, 2);
        if (!level)
            return fail("level must be 0, 1 or 2");
        if (match_.tuyosa_Click())
            match_.Command1_Click(static_cast<int>(*level));
    } else if (cmd == "dblclick") {
        if (!wantArgs(1))
            return fail("dblclick takes one slot");
        const auto slot = parseInt(w[1], 0, kSlotCount - 1);
        if (!slot)
            return fail("slot must be a whole number from 0 to 9");
        match_.Image1_DblClick(static_cast<int>(*slot));
    } else if (cmd == "arena") {
        if (!wantArgs(2))
            return fail("arena takes a width and a height");
        const auto width = parseNumber(w[1], false);
        const auto height = parseNumber(w[2], false);
        if (!width || !height)
            return fail("arena size must be two numbers of 0 or more");
        // The view keeps sizes in single precision.
        constexpr double kLargest = std::numeric_limits<float>::max();
        if (*width > kLargest || *height > kLargest)
            return fail("arena size is too large: the largest is " + plainDigits(kLargest));
        view_.arenaWidth = static_cast<float>(*width);
        view_.arenaHeight = static_cast<float>(*height);
    } else if (cmd == "set") {
        if (!wantArgs(3))
            return fail("set takes a name, a body and a value");
        const std::string_view name = w[1];
        std::array<double, kBodySlots> *target = nullptr;
        if (name == "x")
            target = &match_.x;
        else if (name == "y")
            target = &match_.y;
        else if (name == "oldx")
            target = &match_.oldx;
        else if (name == "oldy")
            target = &match_.oldy;
        else if (name == "vx")
            target = &match_.vx;
        else if (name == "vy")
            target = &match_.vy;
        else if (name == "power")
            target = &match_.power;
        else
            return fail("set name must be x, y, oldx, oldy, vx, vy or power");
        const auto body = parseInt(w[2], 0, 1);
        if (!body)
            return fail("body must be 0 or 1");
        const auto value = parseNumber(w[3], true);
        if (!value)
            return fail("value must be a decimal number");
        (*target)[static_cast<std::size_t>(*body)] = *value;
    } else {
        return fail("unknown command");
    }
    return true;
}

int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet, std::uint64_t tickLimit)
{
    ScriptRunner runner(out, quiet);
    runner.setTickLimit(tickLimit);
    std::string line;
    std::string error;
    for (long number = 1;; ++number) {
        const LineRead read = readLine(in, line);
        if (read == LineRead::End)
            break;
        if (number == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        const bool ok = read == LineRead::Line && runner.runLine(line, error);
        if (!ok) {
            if (read == LineRead::TooLong)
                error = "line longer than " + std::to_string(kMaxLineLength) + " bytes";
            out.flush();
            err << "poyonpa-sim: line " << number << ": " << error << ": " << echoLine(line) << '\n';
            return 2;
        }
    }
    if (in.bad()) {
        err << "poyonpa-sim: cannot read the script\n";
        return 2;
    }
    runner.finish();
    return 0;
}

} // namespace poyonpa
