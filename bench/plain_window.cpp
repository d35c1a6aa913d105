/*
 * Builds a plain Qt window with three menus, a 721 x 490 client area and two painted circles, then
 * a precise 10 ms timer calls step(), which hands onStep the clock's reading and, while moving,
 * shifts each circle and bounces it off the edges.
 */
#include "plain_window.h"

#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

PlainWindow::PlainWindow()
{
    setWindowTitle(QStringLiteral("plain"));
    for (const char *title : {"Game", "Player", "Help"}) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("One"));
        menu->addAction(QStringLiteral("Two"));
    }
    auto *client = new QWidget(this);
    client->setFixedSize(721, 490);
    setCentralWidget(client);
    const QColor colours[2] = {Qt::red, Qt::blue};
    for (int n = 0; n < 2; ++n) {
        QPixmap face(32, 32);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setBrush(colours[n]);
        p.drawEllipse(1, 1, 30, 30);
        p.end();
        pictures_[n] = new QLabel(client);
        pictures_[n]->setPixmap(face);
        pictures_[n]->setGeometry(100 + 400 * n, 100 + 200 * n, 32, 32);
    }
    // A precise timer keeps the 10 ms interval to the millisecond, where Qt's default coarse timer
    // may let it drift by a few percent.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    clock_.start();
    timer_.start();
}

void PlainWindow::step()
{
    if (onStep)
        onStep(clock_.nsecsElapsed());
    for (int n = 0; n < 2; ++n) {
        QPoint at = pictures_[n]->pos();
        if (moving_) {
            at += QPoint(dx_[n], dy_[n]);
            // The edge step is still taken: x = 688 plus dx 3 gives 691, past 689, so dx becomes
            // -3 yet the circle stands at 691 for one step.
            if (at.x() < 0 || at.x() > 721 - 32)
                dx_[n] = -dx_[n];
            if (at.y() < 0 || at.y() > 490 - 32)
                dy_[n] = -dy_[n];
        }
        // Moved even when still, so a still window does the same widget work at each timer event.
        pictures_[n]->move(at);
    }
}
