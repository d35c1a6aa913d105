/*
 * Centres a window on its screen's free area by its whole frame, then once more when the frame
 * size changes. showCentred settles the layout, centres, leaves a one-shot FrameWatch on the
 * window and shows it.
 */
#include "ui/common/centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace poyonpa {

namespace {

QSize placedAs(const QWidget *window) { return window->frameGeometry().size(); }

void centre(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), placedAs(window));
    frame.moveCenter(screen->availableGeometry().center());
    // A window's position is its frame's corner.
    window->move(frame.topLeft());
}

// Centres the window again when its frame turns up, then lets go.
class FrameWatch final : public QObject {
public:
    explicit FrameWatch(QWidget *window) : QObject(window), window_(window), size_(placedAs(window)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a changed frame size counts, so a move that keeps the size does not pull the window
        // back.
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            placedAs(window_) != size_) {
            window_->removeEventFilter(this);
            // Deferred, since this object is still running its own filter.
            deleteLater();
            centre(window_);
        }
        // Never swallows the event: the window still gets its move or resize.
        return false;
    }

private:
    QWidget *window_;
    QSize size_;
};

} // namespace

void showCentred(QWidget *window)
{
    // Activated first so that the size used for centring is the laid-out one.
    if (QLayout *layout = window->layout())
        layout->activate();
    centre(window);
    window->installEventFilter(new FrameWatch(window));
    window->show();
}

} // namespace poyonpa
