// What every window of the game shares: the application's name, its icon
// and the game's fonts.
#pragma once

namespace poyonpa {

// The name only, with the menu entry's desktop file name: enough for the
// first window, before the fonts.
void nameApplication();

// Name, icon and fonts. Needs the application object.
void configureApplication();

} // namespace poyonpa
