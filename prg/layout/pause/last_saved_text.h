// The "last saved" block of the game-over and pause screens: where the game
// was last saved (place and room names of the save's location code) and how
// long ago (message 722 up to a minute, 723 as a "%d" minutes format up to
// an hour, 724 beyond, message 0 for no or a negative age). Without a save
// point the block is hidden and nothing written.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutObject;

struct LastSavedPanes {
    const char* block;
    const char* place;
    const char* room;
    const char* age;
};

// Writes the block for the save-data manager's last save, `now` seconds
// since 1970 (compared in 64 bits).
void WriteLastSaved(LayoutObject* handle, const LastSavedPanes& panes, int64_t now);

}  // namespace Layout
