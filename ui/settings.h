// The players' controls beyond the keyboard's defaults: own keys, pads and a
// zoom. The controls window writes them; the game only reads them, at start.
#pragma once

#include "keymap.h"

#include <QString>
#include <QStringList>

#include <array>

namespace poyonpa {

// Pads are counted in the order they were plugged in: 0 is the first pad.
inline constexpr int kNoPad = -1;

struct Controls {
    PlayerKeys keys = kMatchKeys;
    // The pad that plays each body: the first pad plays player 2 (the
    // human's side against the computer), the second player 1.
    std::array<int, 2> pad{1, 0};
    int zoom = 1;

    bool operator==(const Controls &) const = default;
};

inline constexpr int kMaxZoom = 3;

// The settings file in the user's configuration folder.
QString controlsPath();

// Reads the file at `path`; no file gives the defaults and no message. Every
// value that cannot be used adds one line to `problems` and keeps its
// default. The file is never changed.
Controls readControls(const QString &path, QStringList *problems);
void writeControls(const QString &path, const Controls &controls);

// What the game does at start, before the application object exists: reads
// the file and reports each problem on the error output. The zoom is left
// to zoomThatFits() (zoom.h).
Controls loadControls();

// The zoom takes effect through Qt's scale factor, which must be set before
// the application object is made; a scale factor the user set wins.
void applyZoom(int zoom);

} // namespace poyonpa
