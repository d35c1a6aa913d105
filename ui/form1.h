// The main window: arena, power bars, face slots, banner, menu bar and the
// tick. It shows the match and feeds it events; the rules live in Match.
#pragma once

#include "match/match.h"

#include <QBasicTimer>
#include <QElapsedTimer>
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
    // A stalled machine catches up at most this many ticks at once.
    static constexpr int kMaxTicksPerEvent = 5;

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
    long long ticksRun() const { return ticksRun_; }
    // Ticks not run because the match was at rest, where each would have
    // changed nothing: game time is ticksRun() + ticksRested().
    long long ticksRested() const;
    bool resting() const { return resting_; }
    // Runs the ticks due by `nowNs` on the tick clock (at most a handful);
    // returns how many ran. The timer event calls it with the clock's reading.
    int runDueTicks(qint64 nowNs);
    // For measuring the cadence: called after every timer event that ran
    // ticks, with the tick clock's reading and how many ran.
    using TickObserver = std::function<void(qint64 nowNs, int ticks)>;
    void setTickObserver(TickObserver observer) { tickObserver_ = std::move(observer); }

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
    // Anything from outside may move a match at rest: the tick resumes.
    void wake();

    Match match_{*this};
    PictureBox *picture1_ = nullptr;
    std::array<PictureBox *, 2> picture2_{};
    std::array<FaceSlot *, kSlotCount> image1_{};
    QLabel *label1_ = nullptr;

    QBasicTimer timer1_;
    QElapsedTimer clock_;
    int interval_ = 0;
    qint64 nextTickNs_ = 0;
    long long ticksRun_ = 0;
    long long ticksRested_ = 0;
    bool resting_ = false;
    qint64 restingSinceNs_ = 0;
    std::array<unsigned char, sizeof(Match)> beforeTick_{};
    TickObserver tickObserver_;

    QPointer<Form3> form3_;
    QPointer<Form4> form4_;
    QPointer<Form2> form2_;
    QPointer<vform> vform_;
};

} // namespace poyonpa
