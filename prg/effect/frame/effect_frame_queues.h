// The frame record's queues that effects fill during the draw job: six
// lists of effect handles, each drawn by one pass, and the effect record
// queue (the frame's pending point lights).
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}

namespace Effect {

enum EffectQueue : int32_t {
    kMainEffectQueue = 0,         // "Effect" pass
    kCameraFixedEffectQueue = 1,  // "Effect 2D" pass
    kHeightmapEffectQueue = 2,    // "Ripple Effect" pass
    kGhostEffectQueue = 3,        // "Ghost Mask 2nd" pass
    kSecondEffectQueue = 4,       // "Shrink Effect" pass
    kMirrorEffectQueue = 5,       // mirror pass
};

// Appends the handle (a qmgl::CEffectHandle) to the queue, which holds a
// reference until the frame records or drops it; nothing for a null frame
// or handle.
void PushEffectHandle(Graphics::RenderFrame* frame, EffectQueue queue, void* handle);
// Appends an 80-byte record (four vectors, then a word that is always 0).
void PushEffectRecord(Graphics::RenderFrame* frame, const float record[16]);

}  // namespace Effect
