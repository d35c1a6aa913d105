#include "view.h"

namespace poyonpa {

// Out of line, so that a tick calling these through a view makes one plain
// virtual call rather than first testing for the default.
void View::moveSlot(int slot, float left, float top)
{
    setSlotTop(slot, top);
    setSlotLeft(slot, left);
}

void View::showPowerBar(Box bar, float length) { drawPowerBar(*this, bar, length); }

} // namespace poyonpa
