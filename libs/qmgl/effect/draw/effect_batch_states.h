// The device states a draw of effect batches changes, and the small state
// steps both batch walks (recorded batches, GPU particle emitters) and the
// effect shader's draw bracket share. Internal to the effect draw files.
#pragma once
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/shader/effect_shader_interface.h"

namespace qmgl::batch_states {

constexpr uint32_t kNoCulling = 1;
constexpr uint32_t kSortedBlendCode = 6;
constexpr uint32_t kSpriteStride = 32, kSpriteWideStride = 64, kInstanceStride = 64;

inline void RecordWord(CGraphicsDevice* device, uint32_t opcode, uint32_t argument)
{
    const uint32_t word = MakeCommand(opcode, argument);
    device->RecordStateCommand(&word, 1);
}

inline void SetDepthWrites(CGraphicsDevice* device, bool on) { RecordWord(device, DL_SET_DEPTH_WRITE, on ? 1 : 0); }
inline void SetBlendTarget0(CGraphicsDevice* device, bool on)
{
    RecordWord(device, DL_SET_BLEND_ENABLE, on ? 0x100 : 0);
}
inline void SetNoCulling(CGraphicsDevice* device) { RecordWord(device, DL_SET_CULL_MODE, kNoCulling); }

inline void UnbindStream(CGraphicsDevice* device, uint32_t slot)
{
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING bound = device->GetRecordedVertexStream(slot);
    if (bound.buffer != nullptr || bound.stride != 0 || bound.offset != 0)
        device->RestoreVertexStream(slot, CGraphicsDevice::S_VERTEX_STREAM_BINDING{});
}

// The six states a slot draw changes, as the device has them recorded.
struct SavedStates {
    uint32_t alphaFunction, alphaReference, cull, blendFunction;
    bool alphaTest, depthWrite, blend0;

    explicit SavedStates(const CGraphicsDevice* device)
        : alphaFunction(device->GetAlphaFunction()),
          alphaReference(device->GetAlphaReference()),
          cull(device->GetCullMode()),
          blendFunction(device->GetBlendFunction(0)),
          alphaTest(device->IsAlphaTestEnabled()),
          depthWrite(device->IsDepthWriteEnabled()),
          blend0(device->IsBlendEnabled(0))
    {
    }
    void Restore(CGraphicsDevice* device) const
    {
        SetDepthWrites(device, depthWrite);
        SetBlendTarget0(device, blend0);
        RecordWord(device, DL_SET_ALPHA_TEST, alphaTest ? 1 : 0);
        device->SetReferencePair(alphaFunction, alphaReference);
        SetEffectBlendFunction(device, blendFunction);
        RecordWord(device, DL_SET_CULL_MODE, cull);
    }
};

// The shader bracket of one draw: BeginDraw with the override or the slot's
// camera, the slot's environment and the multi-view mask when the slot's
// flag is set; on success `body` and EndDraw.
template <typename Body>
void DrawInShaderBracket(CEffectDrawContext* context, const S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader,
                         const void* lights, void* attachment, const float* cameraOverride, Body body)
{
    const uint32_t mask = slot->queueFlag != 0 ? slot->multiViewMask : 0;
    if (shader != nullptr &&
        shader->BeginDraw(context, cameraOverride != nullptr ? cameraOverride : slot->camera, slot->environment,
                          lights, attachment, mask)) {
        body();
        shader->EndDraw(context);
    }
}

}  // namespace qmgl::batch_states
