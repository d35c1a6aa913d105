// How a script line falls into words: split at spaces and tabs, up to a word
// that starts with '#' (a comment runs to the end of the line, after a
// command too). Commands and the fields of a check are both read so.
#pragma once

#include <cstddef>
#include <string_view>

namespace poyonpa {

// Calls `onWord(word)` for each word; a false from it stops the reading.
template <typename OnWord>
void forEachWord(std::string_view line, OnWord &&onWord)
{
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] == '#')
            return;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            ++pos;
        if (!onWord(line.substr(start, pos - start)))
            return;
    }
}

} // namespace poyonpa
