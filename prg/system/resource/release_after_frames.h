// Letting go of something the frames in flight may still draw from (a
// model, a model's shape copy) whose memory belongs to the update thread's
// arenas: the carrier waits out the render side's destruction passes of the
// resource setup queue (every frame queued before has been drawn by then),
// then hands `remains` to the update side's destruction pass, whose
// destructor call lets it go.
//
// Thread rules: update thread.
#pragma once

namespace System {

class NonGraphicsResource;

// Takes `remains` as NewResource made it: destroyed by the update side once
// the render side has passed it; without memory for the carrier, by the
// update side's next pass alone. The caller has seen a published setup
// queue (without one it lets its remains go at once). Nothing for null.
void ReleaseAfterFrames(NonGraphicsResource* remains);

}  // namespace System
