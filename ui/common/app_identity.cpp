#include "ui/common/app_identity.h"

#include "game_info.h"
#include "ui/common/fonts.h"

#include <QApplication>
#include <QIcon>

namespace poyonpa {

namespace {

// The small picture itself, and the larger sizes the icon theme has, so
// that a task bar at a high scale need not blow up the small one.
QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/icon/poyonpa.xpm"));
    for (std::size_t k = 1; k < kIconSizes.size(); ++k) {
        const int size = kIconSizes[k];
        icon.addFile(QStringLiteral(":/icon/hicolor/%1x%1/apps/org.poyonpa.Poyonpa.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

// The name only; a display name would be appended to every caption. The
// desktop file name is the menu entry's, so that docks and task bars match
// the running game with its entry (Wayland's app id, X's desktop-file hint).
void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.poyonpa.Poyonpa"));
}

void configureApplication()
{
    nameApplication();
    QApplication::setWindowIcon(programIcon());
    fonts::install();
}

} // namespace poyonpa
