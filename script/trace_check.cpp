/*
 * Checks a trace line against the fields a check expects. Both are split into name=value words,
 * and each expected field is looked up by name in the trace line. The first field whose value
 * differs is kept while the rest are still checked, so a field no trace line has, or one named
 * twice, makes the check Malformed even after a difference.
 */
#include "trace_check.h"

#include "words.h"

#include <vector>

namespace poyonpa {

namespace {

// Views into the split line, valid only while that line is.
struct Field {
    std::string_view name, value;
};

// The "name=value" words of a line. False on a word without '=' or with an
// empty name.
bool splitFields(std::string_view line, std::vector<Field> &fields)
{
    fields.clear();
    bool wellFormed = true;
    forEachWord(line, [&](std::string_view word) {
        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return wellFormed = false;
        fields.push_back({word.substr(0, eq), word.substr(eq + 1)});
        return true;
    });
    return wellFormed;
}

} // namespace

TraceComparison compareTrace(std::string_view expected, std::string_view actual, TraceMismatch &mismatch,
                             std::string &error)
{
    std::vector<Field> want, have;
    if (!splitFields(expected, want) || want.empty()) {
        error = "a check holds fields name=value";
        return TraceComparison::Malformed;
    }
    // The trace line's own form is not checked: a word without '=' only ends its field list early.
    splitFields(actual, have);
    if (want.front().name != "tick") {
        error = "a check starts with its tick=";
        return TraceComparison::Malformed;
    }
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
        // `seen` marks trace fields already matched, so a name given twice in the check is caught
        // here.
        if (seen[k]) {
            error = "field " + std::string(field.name) + " twice";
            return TraceComparison::Malformed;
        }
        seen[k] = true;
        if (!differs && have[k].value != field.value) {
            differs = &field;
            differsHere = &have[k];
        }
    }
    if (!differs)
        return TraceComparison::Same;
    // For the check "tick=5 x=3" against "tick=5 x=4 y=1", this gives tick 5, field x, expected 3
    // and actual 4. The tick comes from the check, so when the tick itself differs, the message
    // names the check's tick.
    mismatch.tick = std::string(want.front().value);
    mismatch.field = std::string(differs->name);
    mismatch.expected = std::string(differs->value);
    mismatch.actual = std::string(differsHere->value);
    return TraceComparison::Differs;
}

std::string checkFailure(const TraceMismatch &mismatch)
{
    return "check failed at tick " + mismatch.tick + ": " + mismatch.field + " is " + mismatch.actual +
           ", the check says " + mismatch.expected;
}

} // namespace poyonpa
