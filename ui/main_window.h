// The main window: arena, power bars, face slots, banner, menu bar and the
// tick. It shows the match and feeds it events; the rules live in Match.
#pragma once

#include "match/input.h"
#include "match/match.h"
#include "sim_view.h"
#include "tick_clock.h"

#include <QBasicTimer>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QLabel;
class QAction;
class QMenu;

namespace poyonpa {

class PictureBox;
class FaceSlot;
class RulesWindow;
class Splash;
class LevelDialog;
class AboutBox;

class MainWindow final : public QMainWindow, public View {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 721, kClientHeight = 490;

    MainWindow();
    ~MainWindow() override;

    // Start-up: hide this window, show the splash, set up the first match.
    // A splash already on the screen is taken over instead of a new one.
    void startUp(Splash *shownSplash = nullptr);

    Match &match() { return match_; }
    PictureBox *arena() const { return arena_; }
    PictureBox *powerBar(int body) const { return powerBars_[static_cast<std::size_t>(body)]; }
    FaceSlot *slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
    QLabel *banner() const { return banner_; }
    QWidget *client() const { return centralWidget(); }
    Splash *splash() const;
    LevelDialog *levelDialog() const;
    RulesWindow *rulesWindow() const;
    AboutBox *aboutBox() const;
    QAction *action(const char *name) const;
    TickClock &tickClock() { return clock_; }

    // The one road from outside into the match: wakes the tick, tells the
    // observer (a recording) and hands the input over.
    void applyInput(const Input &input);
    // Inputs from the players (keys, menus, the dialog, double clicks);
    // while they are locked out (a replay runs) they do nothing.
    void playerInput(const Input &input);
    void setPlayersLockedOut(bool lockedOut) { playersLockedOut_ = lockedOut; }
    using InputObserver = std::function<void(long long gameTime, const Input &input)>;
    void setInputObserver(InputObserver observer) { inputObserver_ = std::move(observer); }
    // The state a trace line shows, at the current game time: the match and
    // what the window was handed to show.
    std::string traceLine() const;
    const SimView &shown() const { return shown_; }
    // A release is waiting for the press that would make it a repeat.
    bool awaitingPairedPress() const { return pairTimer_.isActive(); }

    // A key of the match pressed or let go, as the key filter hands it on:
    // for input that is not the keyboard's (pads). A match at rest wakes.
    void keyDown(int code);
    void keyUp(int code);
    // Whether player input counts now: this window is active and neither a
    // menu nor the menu bar has the keyboard.
    bool takesPlayerInput() const;

    // View
    float boxWidth(Box box) const override;
    float boxHeight(Box box) const override;
    void copyPicture(int from, int to) override;
    void setSlotLeft(int slot, float left) override;
    void setSlotTop(int slot, float top) override;
    void setSlotWidth(int slot, float width) override;
    void setSlotHeight(int slot, float height) override;
    void setSlotStretch(int slot, bool on) override;
    void setBannerVisible(bool visible) override;
    void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) override;
    void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) override;
    void circle(Box box, float cx, float cy, float radius, Rgb colour) override;
    void setTimerInterval(int milliseconds) override;

public slots:
    void restart();
    void quit();
    void playAgainstComputer();
    void playTwoPlayers();
    void openLevelDialog();
    void openAboutBox();
    void openRules();
    void doubleClickSlot(int index);
    void showCentred();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    PictureBox *box(Box b) const;
    void releaseHeldKeys();
    // X repeats a held key as a release and a press with one time stamp,
    // and Qt does not always see the pair. After a release the ticks wait
    // for the next key event (a couple of milliseconds at most), so that no
    // tick falls between the two halves and finds a held key let go.
    void awaitPairedPress();
    void endPairing();

    Match match_{*this};
    TickClock clock_{match_};
    // What the match handed the window, as it handed it: the window shows
    // places in whole pixels, a trace line in the match's own numbers.
    SimView shown_;
    InputObserver inputObserver_;
    bool playersLockedOut_ = false;
    PictureBox *arena_ = nullptr;
    std::array<PictureBox *, 2> powerBars_{};
    std::array<FaceSlot *, kSlotCount> slots_{};
    QLabel *banner_ = nullptr;

    QBasicTimer pairTimer_;

    QPointer<Splash> splash_;
    QPointer<LevelDialog> levelDialog_;
    QPointer<RulesWindow> rules_;
    QPointer<AboutBox> aboutBox_;
};

} // namespace poyonpa
