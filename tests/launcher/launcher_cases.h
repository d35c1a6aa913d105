// The System Info launcher's table of cases in plain C++, with the fakes and
// the checks it needs: run by test_sysinfo against the fake registry, and by
// the Windows launcher test against the fake and the real registry.
#pragma once

#include "launcher/sysinfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace poyonpa::testing {

struct Value {
    std::uint32_t type = kRegSz;
    std::string data;
};

// What a case puts below HKEY_LOCAL_MACHINE, as data: the fake registry is
// made from it, and the real one is written from it.
struct RegistryContents {
    std::map<std::string, std::map<std::string, Value>> keys;
    std::vector<std::string> refusedKeys; // exist, but refuse to open
    bool throwOnOpen = false;             // a registry that fails by throwing can only be faked
};

struct DesktopContents {
    std::vector<std::string> files;
    std::vector<std::string> startable;
    bool throwOnStart = false;
};

struct GetKeyValueCase {
    std::string name;
    RegistryContents registry;
    std::string keyName;
    std::string valueName;
    bool escapes = false; // ends in UnterminatedValue
    bool result = false;
    std::string value; // what KeyVal holds after; it goes in as "as passed"
};

struct StartSysInfoCase {
    std::string name;
    RegistryContents registry;
    DesktopContents desktop;
    std::vector<std::string> attempts; // what the starter was asked to start
    std::vector<std::string> checked;  // what the file test was asked about
    bool message = false;
    bool consultsLocation = false; // opened the second key at all
};

const std::vector<GetKeyValueCase> &getKeyValueCases();
const std::vector<StartSysInfoCase> &startSysInfoCases();

// Keeps to the documented contract of the registry calls.
class FakeRegistry final : public Registry {
public:
    explicit FakeRegistry(RegistryContents contents) : contents_(std::move(contents)) {}

    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override;
    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override;
    void closeKey(RegKey key) override;

private:
    RegistryContents contents_;
    std::map<RegKey, std::string> open_;
    RegKey nextHandle_ = 100;
};

class FakeDesktop final : public Desktop {
public:
    explicit FakeDesktop(DesktopContents contents = {}) : contents_(std::move(contents)) {}

    std::vector<std::string> checked;
    std::vector<std::string> attempts;
    std::vector<std::string> messages;

    bool fileExists(const std::string &path) override;
    bool startProgram(const std::string &path) override;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }

private:
    DesktopContents contents_;
};

// Watches a registry in use: which keys were asked for, what buffer sizes
// were offered, which keys are still open, and closes of keys never opened.
class KeyLedger final : public Registry {
public:
    explicit KeyLedger(Registry &inner) : inner_(inner) {}

    std::vector<std::string> asked;
    std::vector<std::uint32_t> sizesOffered;
    std::map<RegKey, std::string> open;
    int strayCloses = 0;

    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override;
    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override;
    void closeKey(RegKey key) override;

private:
    Registry &inner_;
};

struct Outcome {
    std::string expected;
    std::string got;
    std::string faults; // one line each; empty when the case passed
};

// Runs one case against a registry that holds the case's contents.
Outcome runCase(const GetKeyValueCase &c, Registry &registry);
Outcome runCase(const StartSysInfoCase &c, Registry &registry);

} // namespace poyonpa::testing
