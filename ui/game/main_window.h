// The main window: arena, power bars, face slots, banner, menu bar and the
// side windows. Its screen shows the session's match; it hands the session
// the menus, the level dialog and double clicks, and the keyboard hands it
// the keys. The rules live in Match.
#pragma once

#include "session/session.h"
#include "ui/game/caption.h"
#include "ui/game/keyboard.h"
#include "ui/game/tick_clock.h"
#include "ui/game/window_view.h"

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

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Start-up: hide this window, show the splash, set up the first match.
    // A splash already on the screen is taken over instead of a new one.
    void startUp(Splash *shownSplash = nullptr);

    Session &session() { return session_; }
    WindowView &view() { return view_; }
    Match &match() { return session_.match(); }
    TickClock &tickClock() { return clock_; }
    Keyboard &keyboard() { return keyboard_; }
    // The window's title and each feature's note after it.
    Caption &caption() { return caption_; }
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
    // The menu bar's titles, in order.
    static QStringList menuTitles();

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
    // The Pause key's second effect: the match stops or goes on, and the
    // caption says so.
    void togglePause();

signals:
    // The window is on the screen, after the splash.
    void cameUp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();

    WindowView view_;
    Session session_{&view_};
    TickClock clock_{session_};
    Keyboard keyboard_{*this, session_, clock_};
    PictureBox *arena_ = nullptr;
    std::array<PictureBox *, 2> powerBars_{};
    std::array<FaceSlot *, kSlotCount> slots_{};
    QLabel *banner_ = nullptr;
    Caption caption_{*this};

    QPointer<Splash> splash_;
    QPointer<LevelDialog> levelDialog_;
    QPointer<RulesWindow> rules_;
    QPointer<AboutBox> aboutBox_;
};

} // namespace poyonpa
