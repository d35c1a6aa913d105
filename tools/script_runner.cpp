#include "script_runner.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace poyonpa {

namespace {

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (pos > start)
            words.push_back(line.substr(start, pos - start));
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
        emit();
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

void ScriptRunner::emit()
{
    out_ << traceLine() << '\n';
}

void ScriptRunner::tick()
{
    match_.timer1_timer();
    ++ticks_;
    if (!quiet_)
        emit();
}

void ScriptRunner::finish()
{
    if (quiet_)
        emit();
    out_.flush();
}

bool ScriptRunner::runLine(std::string_view line, std::string &error)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::vector<std::string_view> w = splitWords(line);
    if (w.empty() || w[0].front() == '#')
        return true;

    const std::string_view cmd = w[0];
    const std::size_t args = w.size() - 1;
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
            const auto count = parseInt(w[1], 0, INT64_MAX);
            if (!count)
                return fail("tick count must be a whole number");
            n = *count;
        }
        for (std::int64_t k = 0; k < n; ++k)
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

int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet)
{
    ScriptRunner runner(out, quiet);
    std::string line;
    std::string error;
    for (long number = 1; std::getline(in, line); ++number) {
        if (!runner.runLine(line, error)) {
            out.flush();
            err << "poyonpa-sim: line " << number << ": " << error << ": " << line << '\n';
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
