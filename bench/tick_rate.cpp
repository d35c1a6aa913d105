// Measures how many ticks per second the real main window runs, driven by its
// own timer. Prints figures; asserts nothing.
//   tick_rate [SECONDS]   (QT_QPA_PLATFORM=offscreen works without a display)
#include "fonts.h"
#include "form1.h"
#include "form3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    poyonpa::fonts::install();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    poyonpa::Form1 window;
    window.Form_Load();
    window.showCentred();
    // Hold a key so the bodies move and collide while we count.
    window.match().form_keydown(poyonpa::vk::Right, 0);
    window.match().form_keydown(poyonpa::vk::D, 0);

    QElapsedTimer clock;
    long long startTicks = 0;
    QTimer::singleShot(500, [&] { // let start-up settle
        clock.start();
        startTicks = window.ticksRun();
    });
    QTimer::singleShot(500 + static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    app.exec();

    const double elapsed = clock.nsecsElapsed() / 1e9;
    const long long ticks = window.ticksRun() - startTicks;
    std::printf("ticks=%lld seconds=%.3f rate=%.2f ticks/s\n", ticks, elapsed, ticks / elapsed);
    return 0;
}
