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
class Form2;
class Form3;
class Form4;
class vform;

class Form1 final : public QMainWindow, public View {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 721, kClientHeight = 490;

    Form1();
    ~Form1() override;

    // Start-up: hide this window, show the splash, set up the first match.
    // A splash already on the screen is taken over instead of a new one.
    void Form_Load(Form3 *shownSplash = nullptr);

    Match &match() { return match_; }
    PictureBox *arena() const { return picture1_; }
    PictureBox *powerBar(int body) const { return picture2_[static_cast<std::size_t>(body)]; }
    FaceSlot *slot(int index) const { return image1_[static_cast<std::size_t>(index)]; }
    QLabel *banner() const { return label1_; }
    QWidget *client() const { return centralWidget(); }
    Form3 *splash() const;
    Form4 *levelDialog() const;
    Form2 *rulesWindow() const;
    vform *aboutBox() const;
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
    void restart_Click();
    void owari_Click();
    void vscp_Click();
    void vsman_Click();
    void tuyosa_Click();
    void version_Click();
    void rule_Click();
    void Image1_DblClick(int index);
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
    PictureBox *picture1_ = nullptr;
    std::array<PictureBox *, 2> picture2_{};
    std::array<FaceSlot *, kSlotCount> image1_{};
    QLabel *label1_ = nullptr;

    QBasicTimer pairTimer_;

    QPointer<Form3> form3_;
    QPointer<Form4> form4_;
    QPointer<Form2> form2_;
    QPointer<vform> vform_;
};

} // namespace poyonpa
