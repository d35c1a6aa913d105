/*
 * Shows a splash picture for kShowMs, or plain white if the picture fails to load. When the timer
 * fires, it emits timeUp and closes, and the close deletes the widget because of WA_DeleteOnClose.
 */
#include "form3.h"

#include <QPainter>
#include <QTimerEvent>

namespace poyonpa {

Form3::Form3(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(QStringLiteral(":/splash/splash.png"))
{
    setWindowTitle(QStringLiteral("Form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // A coarse timer may fire up to 5 % early; the splash stays its full time.
    timer1_.start(kShowMs, Qt::PreciseTimer, this);
}

void Form3::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawPixmap(rect(), picture_);
}

void Form3::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timer1_.timerId())
        timer1_timer();
    else
        QWidget::timerEvent(event);
}

void Form3::timer1_timer()
{
    // QBasicTimer keeps firing until stopped, so stopping it first limits timeUp to a single
    // emission.
    timer1_.stop();
    emit timeUp();
    close();
}

} // namespace poyonpa
