#include "ui/game/splash.h"

#include <QPainter>
#include <QTimerEvent>

namespace poyonpa {

Splash::Splash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(QStringLiteral(":/splash/splash.png"))
{
    setWindowTitle(QStringLiteral("Form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(picture_.deviceIndependentSize().toSize()); // the picture's own size
    // A coarse timer may fire up to 5 % early; the splash stays its full time.
    timer_.start(kShowMs, Qt::PreciseTimer, this);
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawPixmap(rect(), picture_);
}

void Splash::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timer_.timerId())
        tick();
    else
        QWidget::timerEvent(event);
}

void Splash::tick()
{
    timer_.stop();
    emit timeUp();
    close();
}

} // namespace poyonpa
