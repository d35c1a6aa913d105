// What of the desktop, beyond the registry, the System Info launcher needs.
// Paths are bytes in the system's ANSI code page, as the registry gives them;
// only an implementation that shows them converts them.
#pragma once

#include <string>
#include <string_view>

namespace poyonpa {

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool fileExists(const std::string &path) = 0;
    // Starts the program at path without waiting for it; false when it could
    // not be started.
    virtual bool startProgram(const std::string &path) = 0;
    // Shows text (UTF-8: the game's own words, never registry data) with an
    // OK button and returns once the user confirms.
    virtual void showMessage(std::string_view text) = 0;
};

} // namespace poyonpa
