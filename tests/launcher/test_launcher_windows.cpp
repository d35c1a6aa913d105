// The System Info launcher's table on Windows: first against the fake
// registry, then against the real one. The real values are written by the
// system's own reg.exe from a .reg file, never by the code under test; each
// case gets a key of its own, and its reads are steered below it. Every key
// the launcher opens is checked to be open for reading only, and every value
// is read into a buffer that ends at an inaccessible page, so a read that
// wrote past the 1024 bytes offered would crash the test.
//
// Prints the real registry's cases as a table, then one closing line with
// the counts. Exit status 0 when every case passed.
#include "launcher_cases.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

using namespace poyonpa;
using namespace poyonpa::testing;

namespace {

const std::string kTestRoot = "SOFTWARE\\Poyonpa Tests";

std::wstring widen(const std::string &text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

// The table is written in UTF-8; the launcher speaks the ANSI code page.
// Nothing when the text has characters that code page lacks.
std::optional<std::string> toAnsi(const std::string &utf8)
{
    const std::wstring wide = widen(utf8, CP_UTF8);
    if (wide.empty())
        return std::string();
    BOOL lossy = FALSE;
    const bool utf8Page = GetACP() == CP_UTF8; // that page takes no loss flag
    const int n =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, utf8Page ? nullptr : &lossy);
    std::string ansi(std::size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), ansi.data(), n, nullptr, nullptr);
    if (lossy)
        return std::nullopt;
    return ansi;
}

bool isText(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz; }

bool convert(std::string &text)
{
    const std::optional<std::string> ansi = toAnsi(text);
    if (ansi)
        text = *ansi;
    return ansi.has_value();
}

bool convert(std::vector<std::string> &list)
{
    for (std::string &text : list)
        if (!convert(text))
            return false;
    return true;
}

bool convert(RegistryContents &registry)
{
    RegistryContents out;
    for (const auto &[keyName, values] : registry.keys) {
        std::string key = keyName;
        if (!convert(key))
            return false;
        auto &outValues = out.keys[key];
        for (const auto &[valueName, stored] : values) {
            std::string name = valueName;
            Value value = stored;
            if (!convert(name) || (isText(value.type) && !convert(value.data)))
                return false;
            outValues[name] = value;
        }
    }
    out.refusedKeys = registry.refusedKeys;
    out.throwOnOpen = registry.throwOnOpen;
    registry = out;
    return convert(registry.refusedKeys);
}

bool convert(GetKeyValueCase &c)
{
    return convert(c.registry) && convert(c.keyName) && convert(c.valueName) && convert(c.value);
}

bool convert(StartSysInfoCase &c)
{
    return convert(c.registry) && convert(c.desktop.files) && convert(c.desktop.startable) && convert(c.attempts) &&
           convert(c.checked);
}

// --- Writing the cases' values with reg.exe ---

std::wstring quoted(const std::wstring &name)
{
    std::wstring q = L"\"";
    for (wchar_t ch : name) {
        if (ch == L'\\' || ch == L'"')
            q += L'\\';
        q += ch;
    }
    return q + L"\"";
}

// Any type as raw bytes: "hex(N):.." holds the stored bytes themselves, so a
// text can have no terminating zero, or one in its middle.
std::wstring hexValue(const Value &value)
{
    std::string bytes = value.data;
    if (isText(value.type)) {
        const std::wstring wide = widen(value.data, CP_ACP);
        bytes.assign(reinterpret_cast<const char *>(wide.data()), wide.size() * sizeof(wchar_t));
    }
    wchar_t head[16];
    std::swprintf(head, 16, L"hex(%x):", unsigned(value.type));
    std::wstring out = head;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        wchar_t byte[4];
        std::swprintf(byte, 4, L"%02x", unsigned(static_cast<unsigned char>(bytes[i])));
        out += (i ? L"," : L"");
        out += byte;
    }
    return out;
}

void appendContents(std::wstring &reg, const std::string &base, const RegistryContents &registry)
{
    reg += L"\r\n[HKEY_LOCAL_MACHINE\\" + widen(base, CP_ACP) + L"]\r\n";
    for (const auto &[key, values] : registry.keys) {
        reg += L"\r\n[HKEY_LOCAL_MACHINE\\" + widen(base + "\\" + key, CP_ACP) + L"]\r\n";
        for (const auto &[name, value] : values)
            reg += quoted(widen(name, CP_ACP)) + L"=" + hexValue(value) + L"\r\n";
    }
}

std::wstring tempFile(const wchar_t *name)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// Empty on success, else why not.
std::string importWithRegExe(const std::wstring &reg)
{
    const std::wstring path = tempFile(L"poyonpa-launcher-cases.reg");
    {
        std::ofstream file(std::filesystem::path(path), std::ios::binary);
        file.write("\xff\xfe", 2); // UTF-16LE, as regedit itself exports
        file.write(reinterpret_cast<const char *>(reg.data()), std::streamsize(reg.size() * sizeof(wchar_t)));
        if (!file)
            return "cannot write the .reg file";
    }
    std::wstring command = L"reg.exe import \"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "cannot start reg.exe (error " + std::to_string(GetLastError()) + ")";
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    DeleteFileW(path.c_str());
    return status == 0 ? std::string() : "reg.exe import failed with status " + std::to_string(status);
}

// A key that exists but lets nobody read it: an empty access list grants
// nothing. Empty on success, else why not.
std::string refuse(const std::string &key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC | KEY_WOW64_64KEY, &handle) != ERROR_SUCCESS)
        return "cannot open " + key + " to change its access list";
    SECURITY_DESCRIPTOR descriptor;
    ACL nothing;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    InitializeAcl(&nothing, sizeof nothing, ACL_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, &nothing, FALSE);
    const LONG set = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, &descriptor);
    RegCloseKey(handle);
    if (set != ERROR_SUCCESS)
        return "cannot change the access list of " + key;
    HKEY probe = nullptr;
    const LONG open = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &probe);
    if (open == ERROR_SUCCESS) {
        RegCloseKey(probe);
        return "the system does not enforce the access list of " + key;
    }
    return {};
}

// --- Wrappers around the real registry ---

// Steers the launcher's keys below HKEY_LOCAL_MACHINE to the case's own key.
class CaseRegistry final : public Registry {
public:
    CaseRegistry(Registry &inner, std::string base) : inner_(inner), base_(std::move(base)) {}

    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override
    {
        if (root != kLocalMachine)
            return kErrorFileNotFound;
        return inner_.openKey(kLocalMachine, (base_ + "\\" + subKey).c_str(), key);
    }
    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override
    {
        return inner_.queryValue(key, name, type, data, size);
    }
    void closeKey(RegKey key) override { inner_.closeKey(key); }

private:
    Registry &inner_;
    std::string base_;
};

// Checks what the real registry is asked to do: keys opened for reading
// only, and values read into no more than the buffer offered.
class GuardedRegistry final : public Registry {
public:
    explicit GuardedRegistry(Registry &inner) : inner_(inner)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        const std::size_t span = (kValueBufferSize + page_ - 1) / page_ * page_;
        area_ =
            static_cast<unsigned char *>(VirtualAlloc(nullptr, span + page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(area_ + span, page_, PAGE_NOACCESS, &old);
        guardStart_ = area_ + span;
    }
    ~GuardedRegistry() override { VirtualFree(area_, 0, MEM_RELEASE); }

    std::string faults;

    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override
    {
        const RegResult result = inner_.openKey(root, subKey, key);
        if (result == kErrorSuccess)
            checkReadOnly(reinterpret_cast<HKEY>(*key), subKey);
        return result;
    }

    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override
    {
        const std::uint32_t offered = *size;
        if (offered > kValueBufferSize) {
            faults += "offered " + std::to_string(offered) + " bytes, more than the guard holds\n";
            return inner_.queryValue(key, name, type, data, size);
        }
        // The offered bytes end where the inaccessible page begins.
        unsigned char *guarded = guardStart_ - offered;
        std::memcpy(guarded, data, offered);
        const RegResult result = inner_.queryValue(key, name, type, guarded, size);
        std::memcpy(data, guarded, offered);
        return result;
    }

    void closeKey(RegKey key) override { inner_.closeKey(key); }

private:
    void checkReadOnly(HKEY key, const char *subKey)
    {
        PUBLIC_OBJECT_BASIC_INFORMATION info{};
        ULONG length = 0;
        if (NtQueryObject(key, ObjectBasicInformation, &info, sizeof info, &length) != 0)
            faults += std::string("cannot ask what access ") + subKey + " was opened with\n";
        else if (info.GrantedAccess != KEY_QUERY_VALUE) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.GrantedAccess));
            faults += std::string(subKey) + " opened with access " + text + ", not KEY_QUERY_VALUE alone\n";
        }
        // And by deed: writing through the key must be refused.
        const LONG write =
            RegSetValueExA(key, "written by the launcher", 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2);
        if (write != ERROR_ACCESS_DENIED)
            faults +=
                std::string("a write through ") + subKey + " gave " + std::to_string(write) + ", not access denied\n";
    }

    Registry &inner_;
    std::size_t page_ = 4096;
    unsigned char *area_ = nullptr;
    unsigned char *guardStart_ = nullptr;
};

// Table cells stay on one line, in UTF-8 whatever the code page.
std::string cell(const std::string &ansi)
{
    const std::wstring wide = widen(ansi, CP_ACP);
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), n, nullptr, nullptr);
    for (char &ch : text)
        if (ch == '|' || ch == '\n')
            ch = ch == '|' ? '/' : ';';
    return text;
}

struct Tally {
    int passed = 0;
    int failed = 0;
    int notReal = 0;

    void count(const std::string &what, const std::string &name, const Outcome &o)
    {
        if (o.faults.empty()) {
            ++passed;
            return;
        }
        ++failed;
        std::cout << "FAIL " << what << ": " << cell(name) << "\n" << cell(o.faults) << "\n";
    }
};

template <class Case>
void runOnFake(const std::vector<Case> &cases, const char *what, Tally &tally)
{
    for (const Case &c : cases) {
        FakeRegistry registry(c.registry);
        tally.count(std::string(what) + ", fake registry", c.name, runCase(c, registry));
    }
}

struct RealCase {
    std::string base;
    std::string why; // not run on the real registry, because
};

template <class Case>
std::vector<std::pair<Case, RealCase>> prepareReal(const std::vector<Case> &cases, const char *prefix,
                                                   std::wstring &reg)
{
    std::vector<std::pair<Case, RealCase>> prepared;
    int n = 0;
    for (Case c : cases) {
        RealCase real{kTestRoot + "\\" + prefix + std::to_string(++n), {}};
        if (c.registry.throwOnOpen)
            real.why = "a registry that throws can only be faked";
        else if (!convert(c))
            real.why = "its texts are not in ANSI code page " + std::to_string(GetACP());
        else
            appendContents(reg, real.base, c.registry);
        prepared.emplace_back(std::move(c), std::move(real));
    }
    return prepared;
}

template <class Case>
void refuseKeys(std::vector<std::pair<Case, RealCase>> &prepared)
{
    for (auto &[c, real] : prepared)
        for (const std::string &key : c.registry.refusedKeys)
            if (real.why.empty())
                real.why = refuse(real.base + "\\" + key);
}

template <class Case>
void runOnReal(const std::vector<std::pair<Case, RealCase>> &prepared, const char *what, Tally &tally)
{
    std::cout << "\n" << what << " on the real registry\n\n| case | expected | got | result |\n|---|---|---|---|\n";
    for (const auto &[c, real] : prepared) {
        if (!real.why.empty()) {
            ++tally.notReal;
            std::cout << "| " << cell(c.name) << " | | | not run: " << real.why << " |\n";
            continue;
        }
        GuardedRegistry guarded(systemRegistry());
        CaseRegistry steered(guarded, real.base);
        Outcome o = runCase(c, steered);
        o.faults += guarded.faults;
        std::cout << "| " << cell(c.name) << " | " << cell(o.expected) << " | " << cell(o.got) << " | "
                  << (o.faults.empty() ? "ok" : "FAIL") << " |\n";
        tally.count(std::string(what) + ", real registry", c.name, o);
    }
}

} // namespace

int main()
{
    Tally tally;
    runOnFake(getKeyValueCases(), "GetKeyValue", tally);
    runOnFake(startSysInfoCases(), "StartSysInfo", tally);

    // Whatever an earlier run left goes first.
    std::wstring reg =
        L"Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_LOCAL_MACHINE\\" + widen(kTestRoot, CP_ACP) + L"]\r\n";
    auto getKeyValue = prepareReal(getKeyValueCases(), "g", reg);
    auto startSysInfo = prepareReal(startSysInfoCases(), "s", reg);
    if (const std::string failure = importWithRegExe(reg); !failure.empty()) {
        std::cout << "cannot write the cases' values: " << failure << "\n0 passed, 1 failed\n";
        return 1;
    }
    // Refusals go on after every value is in place.
    refuseKeys(getKeyValue);
    refuseKeys(startSysInfo);
    std::cout << "ANSI code page " << GetACP() << "\n";
    runOnReal(getKeyValue, "GetKeyValue", tally);
    runOnReal(startSysInfo, "StartSysInfo", tally);

    std::cout << "\nlauncher on Windows: " << tally.notReal << " case(s) on the fake registry only\n"
              << tally.passed << " passed, " << tally.failed << " failed\n";
    return tally.failed == 0 ? 0 : 1;
}
