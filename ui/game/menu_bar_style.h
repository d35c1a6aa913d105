// The main window's menu bar in the application's style, except that Alt
// alone walks the menu bar only where the style shows the walk. Windows
// highlights the title it reaches; Fusion walks it without a trace on the
// screen, and the players' arrows would vanish into it.
#pragma once

#include <QProxyStyle>

#include <optional>

namespace poyonpa {

class MenuBarStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // A fresh instance of the style named `styleName`, as QStyleFactory knows it.
    explicit MenuBarStyle(const QString &styleName);

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;

private:
    bool showsHighlightedTitle(const QWidget *menuBar) const;

    mutable std::optional<bool> showsHighlight_;
};

} // namespace poyonpa
