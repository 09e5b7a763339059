// The frame's effect recorder over the game's effect system: the end of the
// update records the frame's effect lists into the system's draw queues,
// and the render thread draws a recorded queue as one group; both under
// the effect mutex. Registered by CreateEffectSystem, removed by
// DestroyEffectSystem. Without a system nothing is recorded or drawn.
//
// Thread rules: recording on the update thread, group draws on the render
// thread, each between Lock and Unlock.
#pragma once

namespace Effect {

// Registers (true) or removes (false) the recorder.
void RegisterEffectFrameRecorder(bool registered);

}  // namespace Effect
