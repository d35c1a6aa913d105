#include "ui/game/picture_box.h"

#include "ui/game/pixel_rounding.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace poyonpa {

namespace {

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

class Canvas final : public QWidget {
public:
    Canvas(const QImage &image, QWidget *parent) : QWidget(parent), image_(image)
    {
        // The drawing covers every pixel: nothing beneath needs painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect dirty = event->rect();
        p.drawImage(dirty, image_, dirty);
    }

private:
    const QImage &image_;
};

} // namespace

PictureBox::PictureBox(const QRect &outer, QColor background, QWidget *parent)
    : QWidget(parent), image_(outer.width() - 2 * kBorder, outer.height() - 2 * kBorder, QImage::Format_RGB32)
{
    setGeometry(outer);
    image_.fill(background);
    canvas_ = new Canvas(image_, this);
    canvas_->setGeometry(kBorder, kBorder, image_.width(), image_.height());
    setFocusPolicy(Qt::NoFocus);
    canvas_->setFocusPolicy(Qt::NoFocus);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // A classic sunken edge: dark above and left, light below and right.
    QPainter p(this);
    const int w = width(), h = height();
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const QColor light = palette().color(QPalette::Midlight);
    const QColor highlight = palette().color(QPalette::Light);
    // Filled one-pixel rows and columns rather than lines: a line's pen is
    // centred on the pixel's middle, and at a zoom of 2 or 3 would straddle
    // screen pixels.
    auto row = [&p](int x1, int x2, int y, const QColor &c) { p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), c); };
    auto column = [&p](int x, int y1, int y2, const QColor &c) { p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), c); };
    row(0, w - 2, 0, shadow);
    column(0, 0, h - 2, shadow);
    row(1, w - 3, 1, darkShadow);
    column(1, 1, h - 3, darkShadow);
    row(0, w - 1, h - 1, highlight);
    column(w - 1, 0, h - 1, highlight);
    row(1, w - 2, h - 2, light);
    column(w - 2, 1, h - 2, light);
}

void PictureBox::fillBox(float x1, float y1, float x2, float y2, Rgb colour)
{
    const int left = toPixels(std::min(x1, x2)), right = toPixels(std::max(x1, x2));
    const int top = toPixels(std::min(y1, y2)), bottom = toPixels(std::max(y1, y2));
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(image_.rect());
    const QRgb rgb = qRgb(colour.r, colour.g, colour.b);
    // A box that already shows this colour would look no different: no
    // painting, and nothing for the screen to redraw.
    if (box.isEmpty() || filledWith(box, rgb))
        return;
    QPainter p(&image_);
    p.fillRect(box, QColor(rgb));
    canvas_->update(box);
}

bool PictureBox::filledWith(const QRect &box, QRgb rgb) const
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x)
            if (line[x] != rgb)
                return false;
    }
    return true;
}

void PictureBox::outlineBox(float x, float y, float dx, float dy, Rgb colour)
{
    const QPoint a(toPixels(x), toPixels(y)), b(toPixels(x + dx), toPixels(y + dy));
    QPainter p(&image_);
    p.setPen(toQColor(colour));
    if (a.x() == b.x() || a.y() == b.y())
        p.drawLine(a, b);
    else
        p.drawRect(QRect(a, b).normalized().adjusted(0, 0, -1, -1));
    canvas_->update();
}

void PictureBox::circle(float cx, float cy, float radius, Rgb colour)
{
    QPainter p(&image_);
    p.setPen(toQColor(colour));
    const int r = toPixels(radius);
    p.drawEllipse(QPoint(toPixels(cx), toPixels(cy)), r, r);
    canvas_->update();
}

} // namespace poyonpa
