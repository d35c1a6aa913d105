// The splash: the title picture, alone on the screen for 1600 ms while the
// first match is already ticking behind it.
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace poyonpa {

class Splash final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 1600;

    explicit Splash(QWidget *parent = nullptr);

signals:
    // Time to show the main window; the splash closes itself right after.
    void timeUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void tick();

    QBasicTimer timer_;
    QPixmap picture_;
};

} // namespace poyonpa
