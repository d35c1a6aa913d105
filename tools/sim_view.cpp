/*
 * Names pictures for trace text, and keeps what the drawing calls hand the view instead of drawing
 * it: each slot's picture and place, and the lengths of the two power bars.
 */
#include "sim_view.h"

namespace poyonpa {

std::string_view pictureName(Picture picture)
{
    switch (picture) {
    case Picture::Red: return "red";
    case Picture::Blue: return "blue";
    case Picture::RedHurt: return "redhurt";
    case Picture::BlueHurt: return "bluehurt";
    case Picture::Pc0: return "pc0";
    case Picture::Pc1: return "pc1";
    case Picture::Pc2: return "pc2";
    }
    // Reached only for a value outside the listed pictures.
    return "?";
}

SimView::SimView()
{
    // The pictures and places the slots have before the first reset.
    constexpr std::array<Picture, kSlotCount> pictures{Picture::Red, Picture::Blue, Picture::Red,
                                                       Picture::Blue, Picture::RedHurt, Picture::BlueHurt,
                                                       Picture::Red, Picture::Pc0, Picture::Pc1, Picture::Pc2};
    for (std::size_t s = 0; s < faceSlots.size(); ++s)
        faceSlots[s].picture = pictures[s];
    faceSlots[0].left = 104, faceSlots[0].top = 80, faceSlots[0].stretch = true;
    faceSlots[1].left = 240, faceSlots[1].top = 96, faceSlots[1].stretch = true;
}

void SimView::setSlotStretch(int slot, bool on)
{
    SlotState &s = faceSlots[idx(slot)];
    s.stretch = on;
    // Turning stretch off puts the slot back to 32 by 32.
    if (!on)
        s.width = s.height = 32;
}

// Only green boxes other than the arena count. PowerBar0 sets the first length and any other bar
// sets the second, both taken from the right edge x2.
void SimView::fillBox(Box box, float, float, float x2, float, Rgb colour)
{
    // A bar's length is where its green part ends.
    if (box != Box::Arena && colour == rgb(0, 255, 0))
        barLength[box == Box::PowerBar0 ? 0 : 1] = x2;
}

} // namespace poyonpa
