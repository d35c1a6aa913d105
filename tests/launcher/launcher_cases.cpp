/*
 * Builds two tables of cases for the System Info launcher, one for GetKeyValue and one for
 * StartSysInfo, and supplies the fakes and checks they run against. Each case describes a registry
 * and a desktop as plain data. FakeRegistry answers open, query and close from that data, and
 * FakeDesktop records every file test, start attempt and message. KeyLedger wraps any Registry to
 * record which keys were asked for, which buffer sizes were offered, which handles stay open and
 * which closes had no open. runCase calls the code under test through a KeyLedger, then compares
 * the expected and actual text and collects one fault line per mismatch.
 */
#include "launcher_cases.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace poyonpa::testing {

namespace {

const std::string kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const std::string kFullPath = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
const std::string kFolder = "C:\\WINDOWS\\SYSTEM";
const std::string kFolderProgram = "C:\\WINDOWS\\SYSTEM\\MSINFO32.EXE";

Value sz(std::string text)
{
    // Stores the zero with the text, as a real string value holds it, so cases about the zero can
    // store text without one instead.
    text.push_back('\0');
    return {kRegSz, std::move(text)};
}
Value typed(std::uint32_t type, std::string data) { return {type, std::move(data)}; }
Value dword(std::uint32_t v)
{
    // Little-endian byte order: 0x12345678 is stored as the bytes 78 56 34 12, which the reader
    // must turn back into "305419896".
    const char bytes[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    return {kRegDword, std::string(bytes, 4)};
}
// Exactly the buffer's size and no zero anywhere, so no stored byte can end the value inside the
// buffer.
std::string unterminated() { return std::string(kValueBufferSize, 'A'); }

// One case's registry and desktop, built the way a reader would say it.
struct Setup {
    RegistryContents registry;
    DesktopContents desktop;

    // Creates the key through map operator[] if the case has not made it yet.
    void path(const Value &v) { registry.keys[kMsinfoKey]["PATH"] = v; }
    void folder(const Value &v) { registry.keys[kLocationKey]["MSINFO"] = v; }
    // A second value that would work, to show when it is not consulted.
    void workingFolder()
    {
        // The folder is given without a trailing backslash, so the program path expected is the
        // folder plus "\MSINFO32.EXE".
        folder(sz(kFolder));
        desktop.files.push_back(kFolderProgram);
        desktop.startable.push_back(kFolderProgram);
    }
};

using Build = std::function<void(Setup &)>;

GetKeyValueCase pathCase(std::string name, const Value &v, bool result, std::string value)
{
    Setup s;
    s.path(v);
    // escapes is false: the read must return normally with result and value.
    return {std::move(name), s.registry, kMsinfoKey, "PATH", false, result, std::move(value)};
}

GetKeyValueCase escapeCase(std::string name, std::uint32_t type)
{
    Setup s;
    s.path(typed(type, unterminated()));
    // Expects UnterminatedValue to be thrown, so the result and value given here are never
    // compared.
    return {std::move(name), s.registry, kMsinfoKey, "PATH", true, false, {}};
}

std::vector<GetKeyValueCase> makeGetKeyValueCases()
{
    // Matches the text runCase puts into the value before the call, so expecting it means the call
    // left the value untouched.
    const std::string asPassed = "as passed";
    std::vector<GetKeyValueCase> cases = {
        pathCase("text", sz(kFullPath), true, kFullPath),
        pathCase("empty text", sz(""), true, ""),
        pathCase("text stored without its zero", typed(kRegSz, "C:\\a.exe"), true, "C:\\a.exe"),
        pathCase("text ends at its first zero", typed(kRegSz, std::string("C:\\a.exe\0junk", 12)), true, "C:\\a.exe"),
        pathCase("1023 characters and the zero", typed(kRegSz, std::string(1023, 'p') + '\0'), true,
                 std::string(1023, 'p')),
        pathCase("1023 characters without the zero", typed(kRegSz, std::string(1023, 'p')), true,
                 std::string(1023, 'p')),
        pathCase("text in the local code page", sz("D:\\ツール\\MSINFO32.EXE"), true, "D:\\ツール\\MSINFO32.EXE"),
        // Other types are read but leave the caller's text as it was.
        pathCase("expandable text (type 2)", typed(kRegExpandSz, std::string("%SystemRoot%\\msinfo32.exe\0", 26)), true,
                 asPassed),
        pathCase("binary (type 3)", typed(kRegBinary, "\x01\x02"), true, asPassed),
        pathCase("number 0x12345678", dword(0x12345678), true, "305419896"),
        pathCase("number 1", dword(1), true, "1"),
        pathCase("number 0", dword(0), true, "0"),
        pathCase("number with a zero low byte", dword(0x100), true, "256"),
        pathCase("largest number", dword(0xffffffffu), true, "4294967295"),
        pathCase("1024 characters and the zero", typed(kRegSz, std::string(1024, 'p') + '\0'), false, ""),
        pathCase("value larger than the buffer", typed(kRegSz, std::string(2000, 'p') + '\0'), false, ""),
        pathCase("value of 1025 bytes", typed(kRegSz, std::string(1025, 'p')), false, ""),
        // A text without its zero gets one from the ANSI call, which then
        // needs 1025 bytes: the read fails rather than filling the buffer.
        pathCase("text of 1024 characters without the zero", typed(kRegSz, unterminated()), false, ""),
        pathCase("expandable text of 1024 characters without the zero", typed(kRegExpandSz, unterminated()), false, ""),
        // Other types come as stored: 1024 bytes and no zero, no end to cut at.
        escapeCase("number fills the buffer with no zero", kRegDword),
        escapeCase("binary fills the buffer with no zero", kRegBinary),
    };

    // The key is named in the case and then filled here, because its name differs from the
    // kMsinfoKey that Setup writes to.
    GetKeyValueCase localNames{"key name in the local code page", {}, "SOFTWARE\\ぽよんぱ", "名前", false, true, "値"};
    localNames.registry.keys[localNames.keyName]["名前"] = sz("値");
    cases.push_back(localNames);

    GetKeyValueCase valueMissing{"value missing", {}, kMsinfoKey, "PATH", false, false, ""};
    // operator[] creates the key with no values, so opening succeeds and only the value lookup
    // fails.
    valueMissing.registry.keys[kMsinfoKey];
    cases.push_back(valueMissing);

    // No keys at all, so the open fails with kErrorFileNotFound.
    cases.push_back({"key missing", {}, kMsinfoKey, "PATH", false, false, ""});

    GetKeyValueCase refused = pathCase("key refused", sz(kFullPath), false, "");
    // The key exists and holds a good PATH, but FakeRegistry answers kErrorAccessDenied before any
    // value is read.
    refused.registry.refusedKeys.push_back(kMsinfoKey);
    cases.push_back(refused);
    return cases;
}

StartSysInfoCase sysCase(std::string name, const Build &build, std::vector<std::string> attempts,
                         std::vector<std::string> checked, bool message, bool consultsLocation)
{
    Setup s;
    // build may be empty, as in "no keys at all". Each build runs inside this call, while the
    // locals it captures by reference still exist.
    if (build)
        build(s);
    return {std::move(name), s.registry, s.desktop, std::move(attempts), std::move(checked), message, consultsLocation};
}

std::vector<StartSysInfoCase> makeStartSysInfoCases()
{
    const std::vector<std::string> none;
    // The doubled backslash is expected: the folder "C:\Tools\" is joined to "\MSINFO32.EXE"
    // without trimming.
    const std::string toolsProgram = "C:\\Tools\\\\MSINFO32.EXE";
    // Listed as a file only to show that the too-large folder value is never joined and tested.
    const std::string longFolderProgram = std::string(1500, 'f') + "\\MSINFO32.EXE";
    return {
        sysCase(
            "PATH starts",
            [&](Setup &s) {
                s.path(sz(kFullPath));
                s.desktop.startable.push_back(kFullPath);
                // The folder would also work, yet only PATH is started and the location key is
                // never opened.
                s.workingFolder();
            },
            {kFullPath}, none, false, false),
        sysCase(
            "PATH cannot start, location never consulted",
            [&](Setup &s) {
                s.path(sz(kFullPath));
                // PATH fails to start, and the launcher shows the message rather than falling back
                // to the working folder.
                s.workingFolder();
            },
            {kFullPath}, none, true, false),
        sysCase(
            "PATH missing, folder holds the program",
            [&](Setup &s) {
                // The MSINFO key exists with no PATH, so the folder program is tested and then
                // started.
                s.registry.keys[kMsinfoKey];
                s.workingFolder();
            },
            {kFolderProgram}, {kFolderProgram}, false, true),
        sysCase(
            "MSINFO key missing, folder with trailing backslash",
            [&](Setup &s) {
                s.folder(sz("C:\\Tools\\"));
                s.desktop.files.push_back(toolsProgram);
                s.desktop.startable.push_back(toolsProgram);
            },
            {toolsProgram}, {toolsProgram}, false, true),
        sysCase(
            "PATH too large for the buffer, folder used",
            [&](Setup &s) {
                // The PATH read fails with kErrorMoreData, and the folder is used as if PATH were
                // missing.
                s.path(typed(kRegSz, std::string(2000, 'p') + '\0'));
                s.workingFolder();
            },
            {kFolderProgram}, {kFolderProgram}, false, true),
        sysCase(
            "both values too large for the buffer",
            [&](Setup &s) {
                s.path(typed(kRegSz, std::string(1500, 'p') + '\0'));
                s.folder(typed(kRegSz, std::string(1500, 'f') + '\0'));
                s.desktop.files.push_back(longFolderProgram);
            },
            none, none, true, true),
        sysCase("no keys at all", {}, none, none, true, true),
        sysCase(
            "keys without the values",
            [&](Setup &s) {
                s.registry.keys[kMsinfoKey];
                s.registry.keys[kLocationKey];
            },
            none, none, true, true),
        sysCase(
            "keys refused",
            [&](Setup &s) {
                s.path(sz(kFullPath));
                s.desktop.startable.push_back(kFullPath);
                s.workingFolder();
                // Both keys hold values that would work, but opening either is refused, so nothing
                // is tested or started.
                s.registry.refusedKeys = {kMsinfoKey, kLocationKey};
            },
            none, none, true, true),
        sysCase(
            "folder without MSINFO32.EXE",
            [&](Setup &s) {
                s.folder(sz(kFolder));
                // Startable but not among the files, so the file test fails and the program is
                // never started.
                s.desktop.startable.push_back(kFolderProgram);
            },
            none, {kFolderProgram}, true, true),
        sysCase(
            "program in the folder cannot start",
            [&](Setup &s) {
                s.folder(sz(kFolder));
                s.desktop.files.push_back(kFolderProgram);
            },
            {kFolderProgram}, {kFolderProgram}, true, true),
        sysCase(
            "PATH of type 2 gives an empty path",
            [&](Setup &s) {
                // GetKeyValue succeeds but leaves type 2 text unwritten, so the launcher tries to
                // start the empty path it began with.
                s.path(typed(kRegExpandSz, std::string("%SystemRoot%\\msinfo32.exe\0", 26)));
                s.desktop.startable.push_back("%SystemRoot%\\msinfo32.exe");
                s.workingFolder();
            },
            {""}, none, true, false),
        sysCase(
            "PATH empty",
            [&](Setup &s) {
                s.path(sz(""));
                s.workingFolder();
            },
            {""}, none, true, false),
        sysCase(
            "PATH of 1024 characters without the zero, folder used",
            [&](Setup &s) {
                // The added zero makes the text need one byte more than the buffer holds, so the
                // read fails and the folder is used.
                s.path(typed(kRegSz, unterminated()));
                s.workingFolder();
            },
            {kFolderProgram}, {kFolderProgram}, false, true),
        sysCase(
            "PATH of type 3 fills the buffer with no zero",
            [&](Setup &s) {
                // The read ends in UnterminatedValue: nothing starts, the message shows and the
                // location key is not opened.
                s.path(typed(kRegBinary, unterminated()));
                s.workingFolder();
            },
            none, none, true, false),
        sysCase(
            "MSINFO of 1024 characters without the zero", [&](Setup &s) { s.folder(typed(kRegSz, unterminated())); },
            none, none, true, true),
        sysCase(
            "MSINFO of type 3 fills the buffer with no zero",
            [&](Setup &s) {
                s.folder(typed(kRegBinary, unterminated()));
                // The file that an unbounded read of the value would form is listed, so testing it
                // would show up in checked.
                s.desktop.files.push_back(unterminated() + "\\MSINFO32.EXE");
            },
            none, none, true, true),
        sysCase(
            "MSINFO of type 2 leaves the path empty",
            [&](Setup &s) {
                s.folder(typed(kRegExpandSz, std::string("%SystemRoot%\\system\0", 20)));
                // The folder stays empty, so only "\MSINFO32.EXE" is tested; it is not a listed
                // file and nothing starts.
                s.desktop.files.push_back("%SystemRoot%\\system\\MSINFO32.EXE");
            },
            none, {"\\MSINFO32.EXE"}, true, true),
        sysCase(
            "starter fails by throwing",
            [&](Setup &s) {
                s.path(sz(kFullPath));
                // FakeDesktop records the attempt before throwing, and the case expects the throw
                // to end in the message.
                s.desktop.throwOnStart = true;
            },
            {kFullPath}, none, true, false),
        sysCase(
            "registry fails by throwing", [&](Setup &s) { s.registry.throwOnOpen = true; }, none, none, true, false),
    };
}

bool contains(const std::vector<std::string> &list, const std::string &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Long texts are shown by their first characters and their length.
std::string shown(const std::string &text)
{
    if (text.size() <= 48)
        return '"' + text + '"';
    // A value over 48 bytes keeps its first 12 characters and its length, e.g. the long folder
    // program gives "ffffffffffff..." (1513 bytes).
    return '"' + text.substr(0, 12) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string shown(const std::vector<std::string> &list)
{
    std::string s = "[";
    for (const std::string &item : list)
        s += (s.size() > 1 ? ", " : "") + shown(item);
    return s + "]";
}

// Keys still open, closes with no matching open, and any buffer not offered at exactly
// kValueBufferSize each add a fault line.
void checkLedger(const KeyLedger &ledger, std::ostream &faults)
{
    for (const auto &[handle, key] : ledger.open)
        faults << "key left open: " << key << '\n';
    if (ledger.strayCloses != 0)
        faults << ledger.strayCloses << " close(s) of a key never opened\n";
    for (std::uint32_t offered : ledger.sizesOffered)
        if (offered != std::uint32_t(kValueBufferSize))
            faults << "offered a buffer of " << offered << " bytes\n";
}

} // namespace

const std::vector<GetKeyValueCase> &getKeyValueCases()
{
    // Built once, on the first call, and shared by every later caller.
    static const std::vector<GetKeyValueCase> cases = makeGetKeyValueCases();
    return cases;
}

const std::vector<StartSysInfoCase> &startSysInfoCases()
{
    static const std::vector<StartSysInfoCase> cases = makeStartSysInfoCases();
    return cases;
}

RegResult FakeRegistry::openKey(RegKey root, const char *subKey, RegKey *key)
{
    // Checked before the lookup, so a throwing registry fails on the first open whatever keys it
    // holds.
    if (contents_.throwOnOpen)
        throw std::runtime_error("registry broke");
    const auto it = contents_.keys.find(subKey);
    // Any root other than kLocalMachine finds no key, whatever contents the case holds.
    if (root != kLocalMachine || it == contents_.keys.end())
        return kErrorFileNotFound;
    // Refusal is checked only for keys that exist; a refused name missing from keys still gives
    // kErrorFileNotFound.
    if (contains(contents_.refusedKeys, subKey))
        return kErrorAccessDenied;
    // Handles start at 100 and count up, so an opened key is never 0.
    const RegKey handle = nextHandle_++;
    open_.emplace(handle, subKey);
    *key = handle;
    return kErrorSuccess;
}

RegResult FakeRegistry::queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                                   std::uint32_t *size)
{
    const auto handle = open_.find(key);
    if (handle == open_.end())
        return kErrorInvalidHandle;
    // The handle was opened, so its key is in keys, and operator[] adds nothing.
    const auto &values = contents_.keys[handle->second];
    const auto value = values.find(name);
    if (value == values.end())
        return kErrorFileNotFound;
    std::string bytes = value->second.data;
    // The ANSI call ends a stored text that lacks its zero with one of its
    // own, and counts it in the size it needs.
    const std::uint32_t storedType = value->second.type;
    // Only non-empty text that lacks its zero gets one added: 1024 unterminated bytes need 1025,
    // and the read fails.
    if ((storedType == kRegSz || storedType == kRegExpandSz) && !bytes.empty() && bytes.back() != '\0')
        bytes.push_back('\0');
    // When the value does not fit, type is left unset and size reports the bytes the value needs.
    if (bytes.size() > *size) {
        // What the buffer holds after this is not promised: leave rubbish.
        std::memset(data, 'X', *size);
        *size = std::uint32_t(bytes.size());
        return kErrorMoreData;
    }
    // Copies the value exactly, zero included, so any value that fits returns success with its
    // true size.
    std::memcpy(data, bytes.data(), bytes.size());
    *type = storedType;
    *size = std::uint32_t(bytes.size());
    return kErrorSuccess;
}

// Erasing a handle that is not open does nothing.
void FakeRegistry::closeKey(RegKey key) { open_.erase(key); }

bool FakeDesktop::fileExists(const std::string &path)
{
    // Recorded before answering, so every test the launcher makes shows up in checked.
    checked.push_back(path);
    return contains(contents_.files, path);
}

bool FakeDesktop::startProgram(const std::string &path)
{
    // Recorded before the throw, so a starter that throws still counts as one attempt.
    attempts.push_back(path);
    if (contents_.throwOnStart)
        throw std::runtime_error("could not start");
    return contains(contents_.startable, path);
}

RegResult KeyLedger::openKey(RegKey root, const char *subKey, RegKey *key)
{
    // Recorded before forwarding, so a key counts as asked even if opening it fails or throws.
    asked.emplace_back(subKey);
    const RegResult result = inner_.openKey(root, subKey, key);
    // Only keys that opened must be closed, so failed opens are not tracked.
    if (result == kErrorSuccess)
        open.emplace(*key, subKey);
    return result;
}

RegResult KeyLedger::queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                                std::uint32_t *size)
{
    // Read before the inner call, which replaces *size with the size that was needed or used.
    sizesOffered.push_back(*size);
    return inner_.queryValue(key, name, type, data, size);
}

void KeyLedger::closeKey(RegKey key)
{
    // Closing the zero handle of a key that never opened is allowed.
    if (key != 0 && open.erase(key) == 0)
        ++strayCloses;
    // Forwarded even for a stray close, so the inner registry sees every call.
    inner_.closeKey(key);
}

Outcome runCase(const GetKeyValueCase &c, Registry &registry)
{
    auto said = [](bool result, const std::string &value) {
        return std::string(result ? "true " : "false ") + shown(value);
    };
    Outcome o;
    o.expected = c.escapes ? "escapes" : said(c.result, c.value);
    KeyLedger ledger(registry);
    // Any value other than this after the call means GetKeyValue wrote to it.
    std::string value = "as passed";
    try {
        o.got = said(GetKeyValue(ledger, kLocalMachine, c.keyName, c.valueName, value), value);
    } catch (const UnterminatedValue &) {
        o.got = "escapes";
    }
    std::ostringstream faults;
    if (o.got != o.expected)
        faults << "expected " << o.expected << ", got " << o.got << '\n';
    // Runs after an escape as well, so a key left open by a throwing read is reported.
    checkLedger(ledger, faults);
    o.faults = faults.str();
    return o;
}

Outcome runCase(const StartSysInfoCase &c, Registry &registry)
{
    auto said = [](const std::vector<std::string> &attempts, const std::vector<std::string> &checked,
                   const std::vector<std::string> &messages) {
        return "tests " + shown(checked) + ", starts " + shown(attempts) + (messages.empty() ? "" : ", message");
    };
    KeyLedger ledger(registry);
    FakeDesktop desktop(c.desktop);
    // Runs to the end before any check, and all the results are read from the desktop and the
    // ledger afterwards.
    StartSysInfo(ledger, desktop);

    Outcome o;
    const std::vector<std::string> messages =
        c.message ? std::vector<std::string>{std::string(sysInfoUnavailableText())} : std::vector<std::string>{};
    o.expected = said(c.attempts, c.checked, messages);
    o.got = said(desktop.attempts, desktop.checked, desktop.messages);

    std::ostringstream faults;
    if (desktop.attempts != c.attempts)
        faults << "started " << shown(desktop.attempts) << ", expected " << shown(c.attempts) << '\n';
    if (desktop.checked != c.checked)
        faults << "tested " << shown(desktop.checked) << ", expected " << shown(c.checked) << '\n';
    if (desktop.messages != messages)
        faults << "showed " << shown(desktop.messages) << ", expected " << shown(messages) << '\n';
    // The MSINFO key must be the first key asked for, even in cases where opening it fails or
    // throws.
    if (ledger.asked.empty() || ledger.asked.front() != kMsinfoKey)
        faults << "the first key asked for was not " << kMsinfoKey << '\n';
    // Reports a mismatch both ways: the location key opened when it should not be, or never opened
    // when it should.
    if (contains(ledger.asked, kLocationKey) != c.consultsLocation)
        faults << (c.consultsLocation ? "never consulted " : "consulted ") << kLocationKey << '\n';
    checkLedger(ledger, faults);
    o.faults = faults.str();
    return o;
}

} // namespace poyonpa::testing
