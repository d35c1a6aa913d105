#include "controls/controls_rules.h"

#include <cstddef>

namespace poyonpa::controls {

Settled settle(const std::vector<int> &base, const std::vector<std::optional<int>> &wanted,
               const std::vector<int> &defaults, int shared)
{
    const std::size_t n = base.size();
    Settled s{std::vector<int>(n, shared), std::vector<int>(n, -1), std::vector<int>(n, -1)};
    std::vector<bool> firm(n, false), placed(n, false);
    auto holder = [&](int value, const std::vector<bool> &among) {
        if (value == shared)
            return -1;
        for (std::size_t k = 0; k < n; ++k)
            if (among[k] && s.value[k] == value)
                return int(k);
        return -1;
    };
    // What is asked for counts first; of two slots asking for one value the
    // earlier keeps it.
    for (std::size_t i = 0; i < n; ++i) {
        if (!wanted[i])
            continue;
        s.value[i] = *wanted[i];
        if (const int other = holder(*wanted[i], firm); other >= 0)
            s.lostTo[i] = other;
        else
            firm[i] = placed[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (firm[i])
            continue;
        s.value[i] = base[i];
        if (const int taker = holder(base[i], firm); taker >= 0)
            s.takenBy[i] = taker;
        else
            placed[i] = true;
    }
    // A slot whose base value went elsewhere takes its own default, else
    // the value its taker left, else any value no one has: there are as
    // many of those as such slots.
    for (std::size_t i = 0; i < n; ++i) {
        if (placed[i])
            continue;
        std::vector<int> choices{defaults[i], base[std::size_t(s.takenBy[i])]};
        choices.insert(choices.end(), base.begin(), base.end());
        choices.insert(choices.end(), defaults.begin(), defaults.end());
        for (int choice : choices)
            if (holder(choice, placed) < 0) {
                s.value[i] = choice;
                break;
            }
        placed[i] = true;
    }
    return s;
}

std::vector<int> mergeSlots(const std::vector<int> &onDisk, const std::vector<int> &started,
                            const std::vector<int> &chosen, const std::vector<int> &defaults, int shared)
{
    std::vector<std::optional<int>> changed(onDisk.size());
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (chosen[i] != started[i])
            changed[i] = chosen[i];
    return settle(onDisk, changed, defaults, shared).value;
}

int fittingZoom(int wanted, Extent window, Extent available, Extent frame)
{
    for (int zoom = wanted; zoom > 1; --zoom)
        if (zoom * window.width + frame.width <= available.width &&
            zoom * window.height + frame.height <= available.height)
            return zoom;
    return 1;
}

} // namespace poyonpa::controls
