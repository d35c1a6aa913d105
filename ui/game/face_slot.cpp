#include "ui/game/face_slot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

namespace poyonpa {

FaceSlot::FaceSlot(int index, const QPixmap &picture, QWidget *parent)
    : QWidget(parent), index_(index), picture_(picture)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kNaturalSize, kNaturalSize);
}

QPixmap FaceSlot::loadPicture(const QString &path)
{
    QPixmap pixmap(path);
    if (pixmap.isNull()) {
        qWarning("poyonpa: the picture %s is missing; a plain square stands in", qPrintable(path));
        pixmap = QPixmap(kNaturalSize, kNaturalSize);
        pixmap.fill(Qt::magenta);
    }
    return pixmap;
}

void FaceSlot::setPicture(const QPixmap &picture)
{
    // The tick puts the same face back every 10 ms; repaint only on a change.
    if (picture.cacheKey() == picture_.cacheKey())
        return;
    picture_ = picture;
    update();
}

void FaceSlot::setStretch(bool on)
{
    if (!on)
        resize(kNaturalSize, kNaturalSize); // repaints itself if the size changed
    // Each reset turns stretch off again: only a change is worth a repaint.
    if (on == stretch_)
        return;
    stretch_ = on;
    update();
}

void FaceSlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No smoothing anywhere: pixel art scales by repeating pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (stretch_)
        p.drawPixmap(rect(), picture_);
    else
        p.drawPixmap(QRect(0, 0, kNaturalSize, kNaturalSize), picture_);
}

void FaceSlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked(index_);
    event->accept();
}

} // namespace poyonpa
