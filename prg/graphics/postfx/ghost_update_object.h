// The ghost category's update object: 32 ghost slots, each bound to one
// object key (tag 1 a character, tag 5 a cutscene event object) by the
// first request naming it. A slot blends between parameter sets, animates
// a scroll and a stepped value, writes the HDR object's per-ghost entries
// and stores its index and two vectors in the bound object's models, which
// the game's services name (GameGraphicsServices::characterModels and
// eventObjectModels); a slot whose object is not found is freed.
//
// A model's ghost fields, as the ghost shaders read them: values[0] the
// slot index (the shader adds 1), parameters vector A (texture scale:
// near, middle, far depth scales), colour vector B (g19, g23, g27, 0).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CModelObject;
}

namespace Graphics::PostEffect {

// 1 + the index of the slot bound to the key, or 0.
int32_t GhostSlotNumber(const uint64_t* key);
// Slot n - 1's index and vectors into the model's ghost fields; n 0 or no
// model: nothing.
void ApplyGhostSlotToModel(int32_t slotNumber, qmgl::CModelObject* model);

}  // namespace Graphics::PostEffect
