// A picture box: a sunken 2-pixel border around a drawing area that keeps
// what is drawn on it. Children placed in canvas() count from the drawing
// area's corner, and are clipped by it.
#pragma once

#include "match/view.h"

#include <QImage>
#include <QWidget>

namespace poyonpa {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 2;

    PictureBox(const QRect &outer, QColor background, QWidget *parent);

    QWidget *canvas() const { return canvas_; }
    const QImage &drawing() const { return image_; }

    void fillBox(float x1, float y1, float x2, float y2, Rgb colour);
    void outlineBox(float x, float y, float dx, float dy, Rgb colour);
    void circle(float cx, float cy, float radius, Rgb colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool filledWith(const QRect &box, QRgb rgb) const;

    QWidget *canvas_;
    QImage image_;
};

} // namespace poyonpa
