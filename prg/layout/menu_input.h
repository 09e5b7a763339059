// What a menu cursor reads from pad 0 in one frame. Directions come from
// the repeat state of the direction actions (set on the press and again at
// the pad's repeat interval while held) and from the left stick's repeat;
// decide, cancel and the fresh-press test from the pressed-this-frame
// state. Every action is read only while the input locks let it through.
//
//   right 12 / stick right   left 11 / stick left
//   up     9 / stick up      down 10 / stick down
//   decide 40                cancel 41
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Menu {

// Where the directions come from.
enum MenuInputSource : int32_t {
    kInputButtonsAndStick = 0,  // every screen's choice
    kInputButtonsOnly = 1,
    kInputStickOnly = 2,
};

constexpr int32_t kActionMenuUp = 9;
constexpr int32_t kActionMenuDown = 10;
constexpr int32_t kActionMenuLeft = 11;
constexpr int32_t kActionMenuRight = 12;
constexpr int32_t kActionMenuDecide = 40;
constexpr int32_t kActionMenuCancel = 41;

struct MenuInput {
    bool right = false;
    bool left = false;
    bool up = false;
    bool down = false;
    // A horizontal (11, 12) or vertical (9, 10) direction button went down
    // this very frame; the stick never counts.
    bool freshHorizontal = false;
    bool freshVertical = false;
    bool decide = false;
    bool cancel = false;
};

// Pad 0 as the source allows (values above 2 read no direction); nothing
// without a pad.
MenuInput ReadMenuInput(int32_t source);

}  // namespace Menu
