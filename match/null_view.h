// A view that shows nothing: the sizes of the shipped layout, and every
// drawing and placing thrown away. Fakes and benchmarks build on it and
// override only what they watch.
#pragma once

#include "layout.h"
#include "view.h"

namespace poyonpa {

class NullView : public View {
public:
    float boxWidth(Box box) const override { return static_cast<float>(boxPlace(box).width); }
    float boxHeight(Box box) const override { return static_cast<float>(boxPlace(box).height); }
    void copyPicture(int, int) override {}
    void setSlotLeft(int, float) override {}
    void setSlotTop(int, float) override {}
    void setSlotWidth(int, float) override {}
    void setSlotHeight(int, float) override {}
    void setSlotStretch(int, bool) override {}
    void setBannerVisible(bool) override {}
    void fillBox(Box, float, float, float, float, Rgb) override {}
    void outlineBox(Box, float, float, float, float, Rgb) override {}
    void circle(Box, float, float, float, Rgb) override {}
    void setTimerInterval(int) override {}
};

} // namespace poyonpa
