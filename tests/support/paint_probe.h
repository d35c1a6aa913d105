// What the window tests share: looking at the colours a widget really paints,
// and system colours unlike any fixed one.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

namespace poyonpa::testing {

// The pixel of the painted widget that differs most from its background.
inline QColor strongestInk(QWidget *w, const QColor &background)
{
    const QImage image = w->grab().toImage();
    QColor best = background;
    int bestDistance = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue());
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}

inline bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// System colours unlike any fixed one, so that following the system and
// keeping a fixed colour can be told apart.
class UnusualSystemColours {
public:
    UnusualSystemColours() : saved_(QApplication::palette())
    {
        QPalette p = saved_;
        p.setColor(QPalette::Button, QColor(200, 224, 200));
        p.setColor(QPalette::ButtonText, QColor(0, 0, 160));
        p.setColor(QPalette::Window, QColor(240, 200, 200)); // not the button face
        QApplication::setPalette(p);
    }
    ~UnusualSystemColours() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

} // namespace poyonpa::testing
