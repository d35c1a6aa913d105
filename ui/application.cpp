#include "application.h"

#include "auto_repeat.h"
#include "centring.h"
#include "fonts.h"
#include "form1.h"
#include "form3.h"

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

namespace {

// The name only; a display name would be appended to every caption. The
// desktop file name is the menu entry's, so that docks and task bars match
// the running game with its entry (Wayland's app id, X's desktop-file hint).
void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.poyonpa.Poyonpa"));
}

// The 32 x 32 picture itself, and the larger sizes the icon theme has, so
// that a task bar at a high scale need not blow up the small one.
QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/icon/poyonpa.xpm"));
    for (int size : {64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/hicolor/%1x%1/apps/org.poyonpa.Poyonpa.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void configureApplication()
{
    nameApplication();
    QApplication::setWindowIcon(programIcon());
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
    nameApplication();
    makeAutoRepeatDetectable();
    auto *splash = new Form3();
    showNow(splash);
    configureApplication();
    auto form1 = std::make_unique<Form1>();
    form1->Form_Load(splash);
    return form1;
}

int runGame(int argc, char **argv)
{
    preparePlatform();
    QApplication app(argc, argv);
    const std::unique_ptr<Form1> form1 = startWindows();
    return app.exec();
}

} // namespace poyonpa
