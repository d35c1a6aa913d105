// The players' controls beyond the keyboard's defaults: own keys, pads and a
// zoom. The controls window writes them; the game only reads them, at start
// and whenever the file changes.
#pragma once

#include "controls/controls_rules.h"
#include "ui/common/language.h"
#include "ui/input/keymap.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

namespace poyonpa {

// Pads are counted in the order they were plugged in: 0 is the first pad.
inline constexpr int kNoPad = -1;

struct Controls {
    PlayerKeys keys = kMatchKeys;
    int pauseKey = kDefaultPauseKey;
    // The pad that plays each body: the first pad plays player 2 (the
    // human's side against the computer), the second player 1.
    std::array<int, 2> pad{1, 0};
    int zoom = 1;
    Language language = Language::System;
    // A host asks its router to forward its port, and this STUN server (none
    // when empty, HOST[:PORT]) where the internet sees it.
    bool askRouter = true;
    QString stunServer;

    bool operator==(const Controls &) const = default;
};

inline constexpr int kMaxZoom = controls::kMaxZoom;

// The settings file in the user's configuration folder.
QString controlsPath();

// Reads the file at `path`; no file gives the defaults and no message. Every
// value that cannot be used adds one line to `problems` and keeps its
// default; a key or pad given twice loses only the later entry, and a
// default that an entry takes moves to a free key. The file is never changed.
Controls readControls(const QString &path, QStringList *problems);

// Writes every value into the file at `path` (other entries stay), making
// its folder. False, with the reason in `error`, when it could not.
bool writeControls(const QString &path, const Controls &controls, QString *error = nullptr);

// What OK writes when the file may have changed since the window read it:
// the file's values (`onDisk`) with what the player changed from `started`
// to `chosen`. An entry whose key or pad a change takes moves to a free one.
Controls mergeControls(const Controls &onDisk, const Controls &started, const Controls &chosen);

// What the game does at start, before the application object exists: reads
// the file and reports each problem on the error output. The zoom is left
// to zoomThatFits() (zoom.h).
Controls loadControls();

// The zoom takes effect through Qt's scale factor, which must be set before
// the application object is made; a scale factor the user set wins.
void applyZoom(int zoom);

// Watches the settings file for the running game. Editors and QSettings
// replace the file rather than write into it, so its folder is watched too
// (or, while there is none, the nearest folder above it).
class ControlsWatcher final : public QObject {
    Q_OBJECT
public:
    // `now`: the controls the game plays with.
    ControlsWatcher(const QString &path, const Controls &now, QObject *parent = nullptr);

    const Controls &controls() const { return controls_; }

signals:
    // The keys or the pads in the file are no longer those played with. New
    // problems go to the error output.
    void changed(const poyonpa::Controls &controls);

private:
    void watch();
    void reread();

    QString path_;
    Controls controls_;
    QStringList problems_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace poyonpa
