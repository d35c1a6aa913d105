// The yardstick for the game's window: a plain Qt main window of the same
// shape (721 x 490 under a menu bar) whose precise 10 ms timer moves two
// 32 x 32 pictures about, the way any small Qt game would.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>

class QLabel;

class PlainWindow final : public QMainWindow {
    Q_OBJECT
public:
    PlainWindow();

    // Moving: the pictures cross the window and bounce off its edges.
    // Still: the timer keeps firing and puts them where they are.
    void setMoving(bool moving) { moving_ = moving; }
    // Called at every timer event with the clock's reading in ns.
    std::function<void(qint64)> onStep;

private:
    void step();

    QLabel *pictures_[2]{};
    int dx_[2]{3, -2}, dy_[2]{2, -3};
    bool moving_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};
