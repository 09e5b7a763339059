// The built-in default effect shader: what the effect draw context draws a
// slot with when the caller names no effect shader. It needs no shader
// file: its three programs (one vertex program, a modulating and a
// screen-blending pixel program) are compiled containers carried as
// constant data. It draws textured, vertex-coloured particles with distance
// fog for techniques 0, 1, 6, 7 and 8; batches of every other technique are
// skipped.
//
// Fog (from the environment record's first two rows: colour, mode, near n,
// far e; r = 1 / (e - n), the largest float when e <= n; K = log2(0.05)):
//   mode 0       no fog                    bFog0 0, bFog1 0, vFog (0, 0)
//   mode 1       linear, 1 at n, 0 at e    bFog0 0, bFog1 1, vFog (-r, r e)
//   mode 3       2^(x w^2 + y), 0.05 at e  bFog0 1, bFog1 1, vFog (K / (e^2 - n^2), -n^2 x)
//   other modes  2^(x w + y), 0.05 at e    bFog0 1, bFog1 0, vFog (K r, -K n r)
//
// Lifecycle: constructed (no programs) -> Initialize (three programs, six
// constant handles) -> per draw BeginDraw, per batch SelectDrawRoutine /
// DrawBatch / EndBatch, EndDraw -> ReleaseResources (may be initialised
// again; harmless twice). Its lifetime is the draw context's: AddRef and
// Release count nothing.
//
// Thread rules: the render thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/effect/shader/effect_shader_interface.h"

namespace qmgl {

class CPixelProgram;
class CVertexProgram;

enum class EffectDefaultProgram : uint8_t { kVertex, kModulate, kScreen };

struct S_EFFECT_SHADER_BYTES {
    const uint8_t* bytes;
    size_t size;
};

// The compiled container of one of the three programs.
S_EFFECT_SHADER_BYTES GetEffectDefaultProgram(EffectDefaultProgram program);

// log2(0.05): the exponent at which the exponential fog forms reach 5 %.
float EffectFogExponent();

class CEffectDefaultShader final : public IEffectShader, public IEffectDefaultShader {
public:
    enum class Routine : uint8_t { kNothing, kSimple, kStateSetting };

    CEffectDefaultShader() = default;
    ~CEffectDefaultShader() override = default;
    CEffectDefaultShader(const CEffectDefaultShader&) = delete;
    CEffectDefaultShader& operator=(const CEffectDefaultShader&) = delete;

    // --- lifecycle ------------------------------------------------------------------------
    // Creates each missing program, stopping with false at the first failure
    // (what was made stays); then finds the six constants.
    bool Initialize(CGraphicsDevice* device) override;
    // Unbinds the programs the device has recorded as current, then releases
    // all three.
    void ReleaseResources(CGraphicsDevice* device) override;
    IEffectShader* AsEffectShader() override { return this; }

    // --- the effect interface -------------------------------------------------------------
    // False when not initialised or without a device.
    bool BeginDraw(CEffectDrawContext* context, const float* view, const float* environment, const void* lights,
                   void* attachment, uint32_t multiViewMask) override;
    void EndDraw(CEffectDrawContext*) override {}
    void SelectDrawRoutine(CEffectDrawContext* context, int32_t technique) override;
    // With a multi-view mask: stencil testing off and the three stencil
    // operations back to 0 (each only when set).
    void EndBatch(CEffectDrawContext* context) override;
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    void DrawBatch(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch) override;

    // --- state, for the draw code and tests ------------------------------------------------
    CVertexProgram* GetVertexProgram() const { return m_vertex; }
    CPixelProgram* GetModulateProgram() const { return m_modulate; }
    CPixelProgram* GetScreenProgram() const { return m_screen; }
    Routine GetRoutine() const { return m_routine; }
    bool GetFogEnabled(uint32_t which) const { return (which == 0 ? m_fog0 : m_fog1) != 0; }
    const float* GetFogVector() const { return m_fogVector; }
    const float* GetFogColour() const { return m_fogColour; }
    const float* GetViewProjection() const { return m_viewProjection; }
    bool IsFogColourSuppressed() const { return m_fogSuppressed != 0; }
    uint32_t GetMultiViewMask() const { return m_multiViewMask; }
    uint32_t GetStencilReference() const { return m_stencilReference; }
    uint32_t GetConstantHandle(uint32_t index) const { return index < 6 ? m_handles[index] : 0; }

private:
    // Constant handles: mLC, bFog0, bFog1, vFog (vertex), clFog (modulate, screen).
    enum Handle : uint32_t { kHandleLC, kHandleFog0, kHandleFog1, kHandleFogVector, kHandleClModulate, kHandleClScreen };

    void UploadVertexConstants(CGraphicsDevice* device) const;
    void UploadFogColour(CGraphicsDevice* device, CPixelProgram* program) const;
    // Pixel slot 0 from the batch's list (else the white texture) and the
    // draw blend table's entry for all targets.
    static void BindTextureAndBlend(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);
    void DrawSimple(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);
    void DrawStateSetting(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);

    Routine m_routine = Routine::kNothing;
    CVertexProgram* m_vertex = nullptr;
    CPixelProgram* m_modulate = nullptr;
    CPixelProgram* m_screen = nullptr;
    uint32_t m_handles[6] = {};
    uint8_t m_fogSuppressed = 0;
    uint8_t m_fog0 = 0;
    uint8_t m_fog1 = 0;
    float m_fogVector[2] = {};
    float m_fogColour[4] = {};
    float m_viewProjection[16] = {};
    uint32_t m_multiViewMask = 0;
    uint32_t m_stencilReference = 0;
};

}  // namespace qmgl
