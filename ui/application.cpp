#include "application.h"

#include "fonts.h"
#include "form1.h"

#include <QApplication>
#include <QIcon>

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

int runGame(int argc, char **argv)
{
    const QByteArray platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Whole-number scale factors keep the 32 x 32 faces crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    configureApplication();

    Form1 form1;
    form1.Form_Load();
    return app.exec();
}

} // namespace poyonpa
