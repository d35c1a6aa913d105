#include "application.h"

#include "fonts.h"
#include "form1.h"

#include <QApplication>
#include <QIcon>

namespace poyonpa {

namespace {

// Windows place themselves (the centred main window, the About box at its
// fixed spot) only where the platform lets them. Native Wayland does not, so
// unless the user chose a platform, take X11 when an X server is there.
void preferPlacingPlatform()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
}

} // namespace

int runGame(int argc, char **argv)
{
    preferPlacingPlatform();
    // Whole-number scale factors keep the 32 x 32 faces crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    // The name only; a display name would be appended to every caption.
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/poyonpa.xpm")));
    fonts::install();

    Form1 form1;
    form1.Form_Load();
    return app.exec();
}

} // namespace poyonpa
