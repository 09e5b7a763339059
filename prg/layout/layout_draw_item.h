// Layout::LayoutDrawItem: what a visible layout puts into the frame
// record's layout list for the render thread's 2D pass. It begins with the
// frame record's own layout entry (the screen layout, and the photo-mode
// copy request as its image flag), so the list holds it as that entry.
// Items come from the frame record's bump allocator and live one frame.
//
// Thread rules: made on the update thread while it owns the frame record;
// read by the render thread after the hand-off.
#pragma once
#include <cstdint>

#include "graphics/frame/frame_items.h"

namespace Graphics {
class RenderFrame;
}

namespace Layout {

struct LayoutDrawItem : Graphics::LayoutEntry {
    // `layout` is the screen layout (not counted); `wantsImage` the
    // photo-mode filter's request for a copy of the picture.
    bool mapOnly = false;      // drawn only by the map pass
    bool mapMask = false;      // receives the map texture in the map context
    bool mapAlso = false;      // drawn by the map pass as well as the main pass
    bool costumeFlag = false;  // set by the costume select layout
    void* texture = nullptr;   // the costume context binds it
};

// Appends an item to the frame record's layout list; false without one.
bool QueueLayoutDrawItem(Graphics::RenderFrame* frame, LayoutDrawItem* item);

}  // namespace Layout
