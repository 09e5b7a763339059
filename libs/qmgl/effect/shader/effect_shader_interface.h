// The interfaces the effect draw code drives a shader through: the effect
// shader interface (what a draw of a queue slot calls, in the order
// BeginDraw, per batch PrepareBatch / SelectDrawRoutine / DrawBatch /
// EndBatch, then EndDraw) and the draw context's part in the lifecycle of
// its default shader.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CEffectDrawContext;
class CGraphicsDevice;
class CQMGLEffectShader;
struct S_EFFECT_DRAW_BATCH;

// A draw routine: draws one batch with the shader between SelectDrawRoutine
// and EndBatch.
using EffectDrawRoutine = void (*)(CQMGLEffectShader* shader, CEffectDrawContext* context,
                                   const S_EFFECT_DRAW_BATCH* batch);

// What the effect system calls on a shader it draws particle batches with.
class IEffectShader {
public:
    virtual ~IEffectShader() = default;
    // Begins the draw of one frame slot: the view record (21 rows of four
    // floats), the environment record (six rows of four floats), the light
    // set, the model attachment or null, the multi-view mask.
    virtual bool BeginDraw(CEffectDrawContext* context, const float* view, const float* environment,
                           const void* lights, void* attachment, uint32_t multiViewMask) = 0;
    virtual void EndDraw(CEffectDrawContext* context) = 0;
    // Stores the draw routine for the batch's technique.
    virtual void SelectDrawRoutine(CEffectDrawContext* context, int32_t technique) = 0;
    virtual void EndBatch(CEffectDrawContext* context) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    // True when anything of the shader's state changed for the batch.
    virtual bool PrepareBatch(const S_EFFECT_DRAW_BATCH*, const void*, uint32_t) { return false; }
    virtual bool UsesSecondVertexStream() const { return false; }
    // Runs the routine the last SelectDrawRoutine stored for one batch.
    virtual void DrawBatch(CEffectDrawContext*, const S_EFFECT_DRAW_BATCH*) {}

    EffectDrawRoutine GetDrawRoutine() const { return m_drawRoutine; }

protected:
    EffectDrawRoutine m_drawRoutine = nullptr;
};

// The built-in default effect shader's part in the draw context's lifecycle.
class IEffectDefaultShader {
public:
    virtual ~IEffectDefaultShader() = default;
    virtual bool Initialize(CGraphicsDevice* device) = 0;
    virtual void ReleaseResources(CGraphicsDevice* device) = 0;
    // The end of the context's lifetime: an owner-made shader gives itself
    // back here (the context's Destroy calls it once; the built-in one stays).
    virtual void Destroy() {}
    // The shader the context draws with when a draw names none (null: none).
    virtual IEffectShader* AsEffectShader() { return nullptr; }
};

}  // namespace qmgl
