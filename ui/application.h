// Everything main() does: the platform and screen set-up, the application
// object, the fonts, the main window.
#pragma once

namespace poyonpa {

int runGame(int argc, char **argv);

} // namespace poyonpa
