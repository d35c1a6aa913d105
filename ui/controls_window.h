// The controls window, a program of its own beside the game (poyonpa
// --controls): each player's keys and pad, a key test and the zoom. Only OK
// writes the settings file; the game reads it at its next start.
#pragma once

#include "settings.h"

#include <QWidget>

#include <array>
#include <set>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace poyonpa {

class ControlsWindow final : public QWidget {
    Q_OBJECT
public:
    ControlsWindow(const QString &path, const Controls &controls, QWidget *parent = nullptr);
    ~ControlsWindow() override;

    const Controls &controls() const { return controls_; }
    QPushButton *keyButton(int body, int direction) const;
    QComboBox *padChoice(int body) const;
    QButtonGroup *zoomChoice() const { return zoom_; }
    QLabel *message() const { return message_; }
    QLabel *keyTest() const { return keyTest_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *defaultsButton() const { return defaults_; }

    // Why `key` cannot play `direction` for `body`, or nothing.
    static QString refusal(const Controls &controls, int body, int direction, int key);

    // Zooms above `largest` do not fit the game's screen: they cannot be
    // chosen, and say why.
    void limitZoom(int largest);

public slots:
    // The next key pressed in this window goes to that player's direction.
    void askForKey(int body, int direction);
    void accept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void keyPressed(int key);
    void showControls(const Controls &controls);
    void showHeld();

    QString path_;
    Controls controls_;
    std::array<std::array<QPushButton *, kDirectionCount>, 2> keyButtons_{};
    std::array<QComboBox *, 2> pads_{};
    QButtonGroup *zoom_ = nullptr;
    QLabel *message_ = nullptr;
    QLabel *keyTest_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *defaults_ = nullptr;
    int askingBody_ = -1, askingDirection_ = -1;
    std::set<int> held_;
};

// `poyonpa --controls`: the window on its own, once the application exists.
int runControlsWindow(const Controls &controls);

} // namespace poyonpa
