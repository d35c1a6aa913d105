/*
 * Carries the match's drawing and layout calls onto the window's widgets: drawing goes to the
 * arena or one of two power bars, face slots are moved and sized in whole pixels through toPixels,
 * and the timer interval goes to the tick clock. attach() must come before any other call, since
 * every method reads the controls and clock it stores. showMirror() applies a whole ViewMirror in
 * one pass and redraws a power bar only when its length changed since the last mirror.
 */
#include "ui/game/window_view.h"

#include "ui/game/face_slot.h"
#include "ui/game/picture_box.h"
#include "ui/game/pixel_rounding.h"
#include "ui/game/tick_clock.h"

#include <QLabel>

#include <algorithm>

namespace poyonpa {

void WindowView::attach(const Controls &controls, TickClock &clock)
{
    controls_ = controls;
    clock_ = &clock;
}

// Maps the match's Box to its widget; the return after the switch catches a value outside the
// three enumerators and falls back to the arena.
PictureBox *WindowView::box(Box b) const
{
    switch (b) {
    case Box::Arena: return controls_.arena;
    case Box::PowerBar0: return controls_.powerBars[0];
    case Box::PowerBar1: return controls_.powerBars[1];
    }
    return controls_.arena;
}

float WindowView::boxWidth(Box b) const { return static_cast<float>(box(b)->width()); }
float WindowView::boxHeight(Box b) const { return static_cast<float>(box(b)->height()); }

void WindowView::copyPicture(int from, int to) { slot(to)->setPicture(slot(from)->picture()); }
void WindowView::setSlotLeft(int s, float left) { slot(s)->move(toPixels(left), slot(s)->y()); }
void WindowView::setSlotTop(int s, float top) { slot(s)->move(slot(s)->x(), toPixels(top)); }
void WindowView::moveSlot(int s, float left, float top) { slot(s)->move(toPixels(left), toPixels(top)); }

// A width that rounds below zero is clamped to 0, so -3 gives a zero-width slot; the slot's height
// stays as it was.
void WindowView::setSlotWidth(int s, float width) { slot(s)->resize(std::max(0, toPixels(width)), slot(s)->height()); }

void WindowView::setSlotHeight(int s, float height)
{
    slot(s)->resize(slot(s)->width(), std::max(0, toPixels(height)));
}

void WindowView::setSlotStretch(int s, bool on) { slot(s)->setStretch(on); }
void WindowView::setBannerVisible(bool visible) { controls_.banner->setVisible(visible); }

void WindowView::fillBox(Box b, float x1, float y1, float x2, float y2, Rgb colour)
{
    box(b)->fillBox(x1, y1, x2, y2, colour);
}

void WindowView::outlineBox(Box b, float x, float y, float dx, float dy, Rgb colour)
{
    box(b)->outlineBox(x, y, dx, dy, colour);
}

void WindowView::circle(Box b, float cx, float cy, float radius, Rgb colour) { box(b)->circle(cx, cy, radius, colour); }

// clock_ is null until attach() has run.
void WindowView::setTimerInterval(int milliseconds) { clock_->setInterval(milliseconds); }

} // namespace poyonpa

namespace poyonpa {

void WindowView::showMirror(const ViewMirror &shown)
{
    for (int s = 0; s < kSlotCount; ++s) {
        // Each slot takes its picture from the first slot among 3 to kSlotCount-1 whose starting
        // picture in kSlotPlaces matches the wanted one; if none matches, the slot keeps what it
        // shows. The cache-key check skips setPicture when both already share the same picture.
        const SlotState &want = shown.faceSlots[static_cast<std::size_t>(s)];
        // Slots 3 to 9 keep the pictures they start with: each picture is
        // taken from the one among them that starts with it.
        for (int source = 3; source < kSlotCount; ++source) {
            if (kSlotPlaces[static_cast<std::size_t>(source)].picture != want.picture)
                continue;
            if (slot(s)->picture().cacheKey() != slot(source)->picture().cacheKey())
                slot(s)->setPicture(slot(source)->picture());
            break;
        }
        slot(s)->setStretch(want.stretch);
        // One setGeometry call moves and sizes the slot together; negative sizes are clamped to 0
        // as in setSlotWidth.
        slot(s)->setGeometry(toPixels(want.left), toPixels(want.top), std::max(0, toPixels(want.width)),
                             std::max(0, toPixels(want.height)));
    }
    controls_.banner->setVisible(shown.bannerVisible);
    // barShown_ starts at -1 for both bars, so the first mirror redraws each bar unless its length
    // is exactly -1; after that a bar is redrawn only when its length differs from the last one
    // shown.
    for (std::size_t n = 0; n < 2; ++n) {
        if (shown.barLength[n] == barShown_[n])
            continue;
        barShown_[n] = shown.barLength[n];
        showPowerBar(powerBar(static_cast<int>(n)), shown.barLength[n]);
    }
}

} // namespace poyonpa
