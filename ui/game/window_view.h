// The match's view in the main window: what the match hands over is drawn on
// the window's picture boxes, face slots and banner, places in whole pixels,
// and its timer is the tick clock.
#pragma once

#include "match/view.h"
#include "session/view_mirror.h"

#include <array>

class QLabel;

namespace poyonpa {

class FaceSlot;
class PictureBox;
class TickClock;

class WindowView final : public View {
public:
    // The window's controls, once it has built them.
    struct Controls {
        PictureBox *arena = nullptr;
        std::array<PictureBox *, 2> powerBars{};
        std::array<FaceSlot *, kSlotCount> faceSlots{};
        QLabel *banner = nullptr;
    };
    void attach(const Controls &controls, TickClock &clock);

    float boxWidth(Box box) const override;
    float boxHeight(Box box) const override;
    void copyPicture(int from, int to) override;
    void setSlotLeft(int slot, float left) override;
    void setSlotTop(int slot, float top) override;
    void moveSlot(int slot, float left, float top) override;
    void setSlotWidth(int slot, float width) override;
    void setSlotHeight(int slot, float height) override;
    void setSlotStretch(int slot, bool on) override;
    void setBannerVisible(bool visible) override;
    void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) override;
    void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) override;
    void circle(Box box, float cx, float cy, float radius, Rgb colour) override;
    void setTimerInterval(int milliseconds) override;

    // Shows at once all that `shown` holds: the slots' pictures and places,
    // the banner and the bars. A network game draws its ticks, some of them
    // run again, into the mirror alone, and the window copies it once.
    void showMirror(const ViewMirror &shown);

private:
    PictureBox *box(Box b) const;
    FaceSlot *slot(int index) const { return controls_.faceSlots[static_cast<std::size_t>(index)]; }

    Controls controls_;
    TickClock *clock_ = nullptr;
    std::array<float, 2> barShown_{-1, -1};
};

} // namespace poyonpa
