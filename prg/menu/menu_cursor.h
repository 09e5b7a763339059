// Menu::MenuCursor: the one cursor of a menu list model and the events of
// its frame. A move's direction and wrap flags describe this frame's move;
// decided and cancelled stay pending (and block movement) until the screen
// acknowledges them.
#pragma once
#include <cstdint>

namespace Menu {

struct MenuCursor {
    int32_t x = 0;  // column
    int32_t y = 0;  // row
    int32_t number = 0;
    bool movedRight = false;
    bool movedLeft = false;
    bool movedUp = false;
    bool movedDown = false;
    bool wrappedX = false;
    bool wrappedY = false;
    bool decided = false;
    bool cancelled = false;
    bool changed = false;
    // Makes the next input step count as a change.
    bool forceChange = false;
    // The input step does nothing while set.
    bool inputOff = false;
    // Cells tried during one move.
    int32_t stepCount = 0;
};

}  // namespace Menu
