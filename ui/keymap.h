// Qt key events to the Windows virtual-key codes the match is played with.
#pragma once

class QKeyEvent;

namespace poyonpa {

// The virtual-key code of the key behind `event`, or -1 when it has none.
int virtualKeyFor(const QKeyEvent &event);

// The same from a Qt key and its keypad flag, for keys without a native code.
int virtualKeyFor(int qtKey, bool keypad);

} // namespace poyonpa
