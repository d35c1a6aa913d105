// One of the ten face slots: a body-sized picture, shown at its natural size or
// stretched to the slot's size, always with hard pixel edges.
#pragma once

#include "match/match_state.h"

#include <QPixmap>
#include <QWidget>

namespace poyonpa {

class FaceSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNaturalSize = kBodySize;

    FaceSlot(int index, const QPixmap &picture, QWidget *parent);

    int index() const { return index_; }
    const QPixmap &picture() const { return picture_; }
    void setPicture(const QPixmap &picture);
    bool stretch() const { return stretch_; }
    void setStretch(bool on);

    // The picture at `path`. A missing one is a plain square, never an empty
    // slot, and says so.
    static QPixmap loadPicture(const QString &path);

signals:
    void doubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int index_;
    QPixmap picture_;
    bool stretch_ = false;
};

} // namespace poyonpa
