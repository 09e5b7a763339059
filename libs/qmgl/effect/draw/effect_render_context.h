// qmgl::CEffectRenderContext: the effect system's render context. It
// carries what the frame renderer's passes set on it: the blend table its
// effect items draw with. Update side only, while its frame record is the
// update thread's.
#pragma once
#include <cstdint>

#include "qmgl/effect/draw/blend_table.h"

namespace qmgl {

class CEffectRenderContext {
public:
    // The whole blend table starts as the default table.
    CEffectRenderContext();

    // Words 0-13 become the default words 0-13; word 14 is left alone.
    void ResetBlendTable();
    // Words 0-13 become the default words 0-13 re-packed so that the target's
    // alpha is only scaled (ToDestinationAlphaBlend); word 14 is left alone.
    void ResetBlendTableDestAlpha();

    // Blend word `index` (0-14); 0 outside the table.
    uint32_t GetBlendWord(int32_t index) const;
    void SetBlendWord(int32_t index, uint32_t word);

private:
    S_BLEND_TABLE m_blendTable;
};

}  // namespace qmgl
