// What the match handed the view, as it handed it: the places in the match's
// own numbers (a window shows them in whole pixels), the pictures, the
// banner and the bars. A trace line shows it; with no window it is the view.
#pragma once

#include "match/layout.h"
#include "match/match_state.h"
#include "match/null_view.h"

#include <array>

namespace poyonpa {

struct SlotState {
    Picture picture = Picture::Red;
    float left = 0, top = 0;
    float width = kBodySize, height = kBodySize;
    bool stretch = false;
};

class ViewMirror final : public NullView {
public:
    ViewMirror();

    // The shipped layout's sizes until a script sets the arena's.
    float arenaWidth = static_cast<float>(kArenaPlace.width);
    float arenaHeight = static_cast<float>(kArenaPlace.height);
    float barWidth = static_cast<float>(kPowerBarPlaces[0].width);
    float barHeight = static_cast<float>(kPowerBarPlaces[0].height);

    std::array<SlotState, kSlotCount> faceSlots;
    bool bannerVisible = false;
    int timerInterval = 0;
    // How long each bar's power left was shown last.
    std::array<float, 2> barLength{};

    float boxWidth(Box box) const override { return box == Box::Arena ? arenaWidth : barWidth; }
    float boxHeight(Box box) const override { return box == Box::Arena ? arenaHeight : barHeight; }
    void copyPicture(int from, int to) override { faceSlots[idx(to)].picture = faceSlots[idx(from)].picture; }
    void setSlotLeft(int slot, float left) override { faceSlots[idx(slot)].left = left; }
    void setSlotTop(int slot, float top) override { faceSlots[idx(slot)].top = top; }
    void moveSlot(int slot, float left, float top) override
    {
        faceSlots[idx(slot)].left = left;
        faceSlots[idx(slot)].top = top;
    }
    void setSlotWidth(int slot, float width) override { faceSlots[idx(slot)].width = width; }
    void setSlotHeight(int slot, float height) override { faceSlots[idx(slot)].height = height; }
    void setSlotStretch(int slot, bool on) override;
    void setBannerVisible(bool visible) override { bannerVisible = visible; }
    void showPowerBar(Box bar, float length) override { barLength[bar == Box::PowerBar0 ? 0 : 1] = length; }
    void setTimerInterval(int milliseconds) override { timerInterval = milliseconds; }

private:
    static std::size_t idx(int slot) { return static_cast<std::size_t>(slot); }
};

} // namespace poyonpa
