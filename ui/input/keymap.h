// Qt key events to the Windows virtual-key codes the match is played with.
#pragma once

#include "match/steering.h"

#include <QString>

#include <array>

class QKeyEvent;

namespace poyonpa {

// The virtual-key code of the key behind `event`, or -1 when it has none.
int virtualKeyFor(const QKeyEvent &event);

// The same from a Qt key and its keypad flag, for keys without a native code.
int virtualKeyFor(int qtKey, bool keypad);

// "up", "down", "left", "right": as the settings file and the controls
// window name them.
QString directionName(int direction);
// Two ranges of key codes: a keyboard gives virtual-key codes below
// kVirtualKeyCount, and only those can be given to a player; the match's
// key table (kKeyCodeMax) is wider, and a code past this range reaches it
// only from a script.
inline constexpr int kVirtualKeyCount = 256;

// Keys the menus need (Alt opens them, F10 walks them): never a player's.
bool keptForMenus(int code);

// The key that pauses and resumes the game unless the player chooses
// another (Pause); never a player's key.
inline constexpr int kDefaultPauseKey = 19;

// Eight different keys with codes, none of them kept for the menus.
bool playableKeys(const PlayerKeys &keys);

// Who plays with which key, as a value the keyboard is handed (unplayable
// keys count as kMatchKeys). Each pressed key is translated so that the key
// given to an action arrives as that action's match code, and a match
// code's own key, when it was given away, arrives as a code that pushes
// nothing. With kMatchKeys (the start) every code stays as it is.
class KeyBindings {
public:
    KeyBindings() : KeyBindings(kMatchKeys) {}
    explicit KeyBindings(const PlayerKeys &keys);

    const PlayerKeys &keys() const { return keys_; }
    int matchCodeFor(int virtualKey) const;

    friend bool operator==(const KeyBindings &a, const KeyBindings &b) { return a.keys_ == b.keys_; }

private:
    PlayerKeys keys_;
    // Always a permutation, so that every release lands on the code its
    // press set.
    std::array<int, kVirtualKeyCount> translation_{};
};

// A key's name as the settings file and the controls window spell it
// ("W", "Up", "Num+5"), and back; empty and -1 for keys without one.
QString keyName(int virtualKey);
int keyFromName(const QString &name);
// The same as a window shows it, in the player's language where the keys
// are labelled otherwise there (the arrows).
QString shownKeyName(int virtualKey);

} // namespace poyonpa
