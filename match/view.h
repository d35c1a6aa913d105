// The window operations the match needs, and nothing more. The engine reaches
// the screen only through this interface, so it runs the same behind the Qt
// windows, the headless runner and the test fakes.
#pragma once

#include <cstdint>

namespace poyonpa {

// The three picture boxes the match draws on: the arena and the two power bars.
enum class Box : std::uint8_t { Arena, PowerBar0, PowerBar1 };

constexpr Box powerBar(int body) { return body == 0 ? Box::PowerBar0 : Box::PowerBar1; }

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Face slots 0..9: 0 and 1 are the bodies, 2 and 3 the icons beside the power
// bars (and the bodies' normal faces), 4 and 5 the hurt faces, 6 player 1's
// standard face, 7..9 the computer faces of levels 0..2.
inline constexpr int kSlotCount = 10;

class View {
public:
    virtual ~View() = default;

    // Outer size of a box, border included, in window pixels. Read afresh by
    // every reset and drawing, and once at the start of each tick (nothing in
    // a tick can resize a box): the match keeps no copy from one to the next.
    virtual float boxWidth(Box box) const = 0;
    virtual float boxHeight(Box box) const = 0;

    // Slot `to` shows the picture that slot `from` shows.
    virtual void copyPicture(int from, int to) = 0;
    virtual void setSlotLeft(int slot, float left) = 0;
    virtual void setSlotTop(int slot, float top) = 0;
    // Both at once, for a body that moved both ways: by default the top,
    // then the left.
    virtual void moveSlot(int slot, float left, float top);
    virtual void setSlotWidth(int slot, float width) = 0;
    virtual void setSlotHeight(int slot, float height) = 0;
    // Off returns the slot to its picture's natural 32 x 32; on scales the
    // picture to whatever size the slot has.
    virtual void setSlotStretch(int slot, bool on) = 0;

    virtual void setBannerVisible(bool visible) = 0;

    // Drawing in the box's own coordinates (origin inside its border), clipped.
    // A box keeps what is drawn on it: the match draws only what changed.
    virtual void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) = 0;
    // Outline from (x, y) to (x + dx, y + dy); dx == 0 draws a vertical line.
    virtual void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) = 0;
    virtual void circle(Box box, float cx, float cy, float radius, Rgb colour) = 0;
    // Power bar `bar` shows `length` of power left; by default it is drawn
    // with two fills (drawPowerBar below).
    virtual void showPowerBar(Box bar, float length);

    // Tick interval in milliseconds; 0 stops the tick.
    virtual void setTimerInterval(int milliseconds) = 0;
};

// A power bar shows the power left from its left edge in one colour and
// the power spent after it in the other.
inline constexpr Rgb kPowerLeftColour = rgb(0, 255, 0);
inline constexpr Rgb kPowerSpentColour = rgb(0, 0, 0);

// Draws power bar `bar`, its power left `length` long.
inline void drawPowerBar(View &view, Box bar, float length)
{
    const float height = view.boxHeight(bar);
    view.fillBox(bar, 0, 0, length, height, kPowerLeftColour);
    view.fillBox(bar, length, 0, view.boxWidth(bar), height, kPowerSpentColour);
}

} // namespace poyonpa
