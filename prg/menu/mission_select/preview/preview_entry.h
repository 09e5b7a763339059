// Menu::PreviewEntry: one costume or accessory of the costume preview and
// where its load stands: requested (its load set is loading), release
// pending (the same load set is still being released, so the load waits),
// loaded, and created (the preview character made, or the accessory item
// attached). Only wanted entries are shown; a costume's loaded set stays
// loaded when another costume is shown, so going back only creates the
// character again.
#pragma once
#include <cstdint>

class LoadSet;

namespace Menu {

struct PreviewEntry {
    int32_t loadSetIndex = 0;
    // Held with one reference while non-null.
    LoadSet* loadSet = nullptr;
    bool requested = false;
    bool loaded = false;
    bool created = false;
    bool releasePending = false;
    bool wanted = false;
    int32_t character = 0;
    int32_t entry = 0;
    int32_t category = 0;
    int32_t row = 0;
    // A costume's model data record for its character (game arena; goes
    // with the character).
    void* modelData = nullptr;
};

}  // namespace Menu
