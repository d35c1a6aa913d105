// The main window: arena, power bars, face slots, banner and menu bar. It
// shows the session's match and hands it the menus, the level dialog and
// double clicks; the keyboard (keyboard.h) hands it the keys, and the rules
// live in Match.
#pragma once

#include "keyboard.h"
#include "match/view.h"
#include "session/session.h"
#include "tick_clock.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QLabel;
class QAction;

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
    MainWindow();
    ~MainWindow() override;

    // Start-up: hide this window, show the splash, set up the first match.
    // A splash already on the screen is taken over instead of a new one.
    void startUp(Splash *shownSplash = nullptr);

    Session &session() { return session_; }
    Match &match() { return session_.match(); }
    TickClock &tickClock() { return clock_; }
    Keyboard &keyboard() { return keyboard_; }
    // Whether player input counts now: this window is active and neither a
    // menu nor the menu bar has the keyboard.
    bool takesPlayerInput() const;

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
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    PictureBox *box(Box b) const;

    Session session_{this};
    TickClock clock_{session_};
    Keyboard keyboard_{*this, session_, clock_};
    PictureBox *arena_ = nullptr;
    std::array<PictureBox *, 2> powerBars_{};
    std::array<FaceSlot *, kSlotCount> slots_{};
    QLabel *banner_ = nullptr;

    QPointer<Splash> splash_;
    QPointer<LevelDialog> levelDialog_;
    QPointer<RulesWindow> rules_;
    QPointer<AboutBox> aboutBox_;
};

} // namespace poyonpa
