// Small helpers of the common screen classes over the layout manager: the
// frame context their handles are set up with, and the main-layout queue
// step they share.
//
// Thread rules: update thread only.
#pragma once

namespace Graphics {
class RenderFrame;
}

namespace Layout {

class LayoutInstance;

// The manager's frame context; null without a manager.
void* LayoutFrameContext();
// Appends the instance's draw item to the frame record's layout list when
// both exist and the item could be made.
void QueueInstance(Graphics::RenderFrame* frame, const LayoutInstance* instance);

}  // namespace Layout
