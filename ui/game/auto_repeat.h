// The X server's auto-repeat, told to repeat a held key as presses alone.
#pragma once

namespace poyonpa {

// Asks the X server to repeat a held key as presses without the releases in
// between, so that a held key is never seen let go. Returns whether the
// server agreed; off X (Wayland, Windows, offscreen) there is nothing to do
// and it returns false.
bool makeAutoRepeatDetectable();

} // namespace poyonpa
