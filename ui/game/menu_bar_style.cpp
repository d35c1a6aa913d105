/*
 * A proxy style that keeps the base style in every respect but one: Alt-alone menu bar walking
 * stays on only where the style draws a reached title differently from an unreached one. The
 * answer comes from painting a sample title both ways into images and comparing them, and it is
 * cached in a mutable optional because styleHint is const.
 */
#include "ui/game/menu_bar_style.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace poyonpa {

MenuBarStyle::MenuBarStyle(const QString &styleName) : QProxyStyle(styleName) {}

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    const int value = QProxyStyle::styleHint(hint, option, widget, returnData);
    // The hint changes only when the base style allows walking and a widget is given to paint
    // with; otherwise the base value stands.
    if (hint == SH_MenuBar_AltKeyNavigation && value && widget)
        return showsHighlightedTitle(widget);
    return value;
}

bool MenuBarStyle::showsHighlightedTitle(const QWidget *menuBar) const
{
    // The first menu bar to ask decides for every later one.
    if (showsHighlight_)
        return *showsHighlight_;
    // Draw a title as the keyboard reaches it and as it sits unreached: the
    // style shows the walk if the two differ.
    QStyleOptionMenuItem title;
    title.initFrom(menuBar);
    title.state |= State_HasFocus;
    title.menuItemType = QStyleOptionMenuItem::Normal;
    title.text = QStringLiteral("M");
    title.rect = title.menuRect = QRect(0, 0, 40, 24);
    auto drawn = [&](bool reached) {
        QStyleOptionMenuItem o = title;
        o.state.setFlag(State_Selected, reached);
        QImage image(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        baseStyle()->drawControl(CE_MenuBarItem, &o, &painter, menuBar);
        return image;
    };
    // QImage equality compares pixels, so any visible difference counts as showing the walk.
    showsHighlight_ = drawn(true) != drawn(false);
    return *showsHighlight_;
}

} // namespace poyonpa
