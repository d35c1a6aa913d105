#include "application.h"

#include "centring.h"
#include "controls_window.h"
#include "fonts.h"
#include "form1.h"
#include "form3.h"
#include "gamepads.h"
#include "keymap.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QWindow>

namespace poyonpa {

QByteArray preferredPlatform(const QByteArray &chosenPlatform, const QByteArray &display)
{
#ifdef Q_OS_LINUX
    if (chosenPlatform.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb");
#else
    Q_UNUSED(chosenPlatform);
    Q_UNUSED(display);
#endif
    return {};
}

void configureApplication()
{
    // The name only; a display name would be appended to every caption.
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/poyonpa.xpm")));
    fonts::install();
}

void preparePlatform()
{
    const QByteArray platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Whole-number scale factors keep the 32 x 32 faces crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

namespace {

// Puts a window on the screen now rather than when the event loop gets to
// it: waits (briefly) for the window system to show it, then paints.
void showNow(QWidget *window)
{
    showCentred(window);
    QElapsedTimer waited;
    waited.start();
    while (window->windowHandle() && !window->windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    window->repaint();
}

} // namespace

std::unique_ptr<Form1> startWindows()
{
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    auto *splash = new Form3();
    showNow(splash);
    configureApplication();
    auto form1 = std::make_unique<Form1>();
    form1->Form_Load(splash);
    return form1;
}

int runGame(int argc, char **argv)
{
    const Controls controls = loadControls();
    preparePlatform();
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--controls")))
        return runControlsWindow(controls);
    const std::unique_ptr<Form1> form1 = startWindows();
    setPlayerKeys(controls.keys);
    Gamepads pads(*form1, controls.pad);
    return app.exec();
}

} // namespace poyonpa
