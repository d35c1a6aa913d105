// The controls window, a program of its own beside the game (poyonpa
// --controls): each player's keys and pad, a key test and the zoom. Only OK
// writes the settings file; a running game takes up the keys and pads at
// once, the zoom at its next start.
#pragma once

#include "ui/settings/settings.h"

#include <QWidget>

#include <array>
#include <memory>
#include <set>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace poyonpa {

class ControlsWindow final : public QWidget {
    Q_OBJECT
public:
    // `problems`: what could not be used of the file the controls come from.
    ControlsWindow(const QString &path, const Controls &controls, const QStringList &problems = {},
                   QWidget *parent = nullptr);
    ~ControlsWindow() override;

    const Controls &controls() const { return controls_; }
    // The pause key's button goes as a body of its own, with one direction.
    static constexpr int kPauseSlot = 2;
    QPushButton *keyButton(int body, int direction) const;
    QPushButton *pauseButton() const { return pauseButton_; }
    QComboBox *padChoice(int body) const;
    QButtonGroup *zoomChoice() const { return zoom_; }
    QButtonGroup *languageChoice() const { return language_; } // ids: Language values
    QLabel *message() const { return message_; }
    QLabel *problems() const { return problems_; }
    QLabel *keyTest() const { return keyTest_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *defaultsButton() const { return defaults_; }

    // Why `key` cannot play `direction` for `body` (or pause, for
    // kPauseSlot), or nothing.
    static QString refusal(const Controls &controls, int body, int direction, int key);

    // Zooms above `largest` do not fit the game's screen: they cannot be
    // chosen, and say why.
    void limitZoom(int largest);

public slots:
    // The next key pressed in this window goes to that player's direction
    // (or pauses, for kPauseSlot).
    void askForKey(int body, int direction);
    // Writes the player's changes into the file as it is now and closes;
    // when the file cannot be written, says why and stays open.
    void accept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void keyPressed(int key);
    void showControls(const Controls &controls);
    void showHeld();

    QString path_;
    Controls started_; // as read: what the player changed is what differs
    Controls controls_;
    std::array<std::array<QPushButton *, kDirectionCount>, 2> keyButtons_{};
    std::array<QComboBox *, 2> pads_{};
    QPushButton *pauseButton_ = nullptr;
    QButtonGroup *zoom_ = nullptr;
    QButtonGroup *language_ = nullptr;
    QLabel *message_ = nullptr;
    QLabel *keyTest_ = nullptr;
    QLabel *problems_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *defaults_ = nullptr;
    int askingBody_ = -1, askingDirection_ = -1;
    int largestZoom_ = kMaxZoom;
    std::set<int> held_;
};

// The window for the settings file at `path`, in the game's fonts, once the
// application exists; zooms above `largestZoom` do not fit the screen, and a
// file asking for one has that among its problems.
std::unique_ptr<ControlsWindow> openControlsWindow(const QString &path, int largestZoom = kMaxZoom);
// `poyonpa --controls`: that window on its own, for the user's file.
int runControlsWindow();

} // namespace poyonpa
