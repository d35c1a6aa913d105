#include "view_mirror.h"

namespace poyonpa {

ViewMirror::ViewMirror()
{
    // The pictures and places the slots have before the first reset.
    for (std::size_t s = 0; s < faceSlots.size(); ++s) {
        const SlotPlace &place = kSlotPlaces[s];
        faceSlots[s].picture = place.picture;
        faceSlots[s].left = static_cast<float>(place.left);
        faceSlots[s].top = static_cast<float>(place.top);
        faceSlots[s].stretch = place.inArena;
    }
}

void ViewMirror::setSlotStretch(int slot, bool on)
{
    SlotState &s = faceSlots[idx(slot)];
    s.stretch = on;
    if (!on)
        s.width = s.height = kBodySize;
}

} // namespace poyonpa
