#include "ui/game/main_window_size.h"

#include "match/layout.h"
#include "ui/common/window_flags.h"
#include "ui/game/main_window.h"
#include "ui/game/menu_bar_style.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QVBoxLayout>

namespace poyonpa {

MainWindowSize measureMainWindow()
{
    // A bare window of the main window's flags, laid out as QMainWindow
    // lays it out: the menu bar with the same titles (their glyphs set its
    // height) over the fixed client area. Unshown, it stands where the main
    // window would, so it names the same screen.
    QWidget window(nullptr, fixedSizeWindowFlags(Qt::Window));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(&window);
    auto *style = new MenuBarStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    for (const QString &title : MainWindow::menuTitles())
        bar->addMenu(title);
    layout->setMenuBar(bar);
    auto *client = new QWidget(&window);
    client->setFixedSize(kClientWidth, kClientHeight);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();
    return {window.size(), window.screen()};
}

} // namespace poyonpa
