// The main window's layout as far as the match can tell: the boxes it draws
// on and what the face slots hold before the first reset. The windows build
// themselves from it and the headless runner starts from it, so a trace
// recorded by the runner is a trace of the real window.
#pragma once

#include "view.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace poyonpa {

// Outer place of a box in the window's client area, border included.
struct BoxPlace {
    int left, top, width, height;
};

// The main window's client area, below its menu bar.
inline constexpr int kClientWidth = 721, kClientHeight = 490;
// The win banner's place inside the arena's border.
inline constexpr BoxPlace kBannerPlace{216, 104, 433, 129};

inline constexpr BoxPlace kArenaPlace{8, 56, 705, 433};
inline constexpr std::array<BoxPlace, 2> kPowerBarPlaces{{{80, 8, 233, 33}, {448, 8, 233, 33}}};

constexpr BoxPlace boxPlace(Box box)
{
    switch (box) {
    case Box::Arena: return kArenaPlace;
    case Box::PowerBar0: return kPowerBarPlaces[0];
    case Box::PowerBar1: return kPowerBarPlaces[1];
    }
    return kArenaPlace;
}

// The pictures the face slots start with. A name is also the picture's file
// name under assets/faces/.
enum class Picture : std::uint8_t { Red, Blue, RedHurt, BlueHurt, Pc0, Pc1, Pc2 };
inline constexpr int kPictureCount = static_cast<int>(Picture::Pc2) + 1;

constexpr std::string_view pictureName(Picture picture)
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
    return "?";
}

// Where a face slot sits before the first reset and what it shows. Slots in
// the arena count from inside its border and are stretched to their size.
struct SlotPlace {
    Picture picture;
    int left, top;
    bool inArena, shown;
};

inline constexpr std::array<SlotPlace, kSlotCount> kSlotPlaces{{
    {Picture::Red, 104, 80, true, true},
    {Picture::Blue, 240, 96, true, true},
    {Picture::Red, 32, 8, false, true},
    {Picture::Blue, 400, 8, false, true},
    {Picture::RedHurt, 32, 56, false, false},
    {Picture::BlueHurt, 80, 56, false, false},
    {Picture::Red, 360, 8, false, false},
    {Picture::Pc0, 328, 8, false, false},
    {Picture::Pc1, 312, 16, false, false},
    {Picture::Pc2, 304, 24, false, false},
}};

} // namespace poyonpa
