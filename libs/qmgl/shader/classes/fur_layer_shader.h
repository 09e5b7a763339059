// Fur shells lit per layer: CFurLayerShader drives the layer colours
// ("curDif", "curAmb", "curSpc") and offsets ("vOfSc") from the material's
// root colours to "EndDif" / "EndAmb", with optional base passes and an
// optional target ring that the shells draw into and read from.
//
// Passes: BeginPasses answers 65,535; BeginPass refuses pass base-pass
// count + nLayer, which ends the caller's loop. Pass i uses file pass
// min(i, base-pass count). The "Dir" accessory chooses the layout: with
// Type 2 the ring pass is 0 and there is one base pass (two with DrawBase);
// with DrawBase alone one base pass; with neither none. EndPasses puts back
// the device states the shells changed (blend enable, depth write, stencil
// write mask) and lets the ring go.
//
// A ring with no entries counts as no ring, so no index is ever taken
// modulo zero. The fade threshold is shared by every instance (0: off).
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CRenderTarget;
class CShaderAccessoryCreator;
class CTextureObject;

const S_SHADER_PARAMETER_TABLE* GetFurLayerParameterTable();

// A ring of render targets the shells draw into in turn.
struct S_FUR_RING_ENTRY {
    CTextureObject* texture;  // read by the next shell
    CRenderTarget* view;      // drawn into
};
class CFurTargetRing : public CResource {
public:
    uint32_t m_count = 0;
    uint32_t m_current = 0;
    S_FUR_RING_ENTRY* m_entries = nullptr;
};

// The creators of the "Dir" and "BlendColor" accessories (made on first request).
CShaderAccessoryCreator* GetFurDirCreator();
CShaderAccessoryCreator* GetFurBlendColorCreator();

class CFurLayerShader : public CShader {
public:
    CFurLayerShader();
    void Destroy() override;
    int32_t BeginPasses() override;
    void EndPasses() override;
    bool BeginPass(int32_t pass) override;
    void EndPass() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool DrivesLayerLighting() const override { return true; }

    // One reference on the ring; the previous one is released.
    void SetRing(CFurTargetRing* ring);
    static float GetFadeThreshold();
    static void SetFadeThreshold(float threshold);
    // Back to 0 (off), for tests.
    static void ResetFadeThreshold() { SetFadeThreshold(0.0f); }

    int32_t GetRingPass() const { return m_ringPass; }
    int32_t GetBasePassCount() const { return m_basePassCount; }
    int32_t GetBasePassSelector() const { return m_baseSelector; }
    int32_t GetProtocolPass() const { return m_pass; }
    bool HasBlendColour() const { return m_blendColour != 0; }
    CFurTargetRing* GetRing() const { return m_ring; }

private:
    int32_t LayerCount() const;
    // Pushes the ring's previous entry unless the device draws into the current one.
    bool RingStep();
    bool HasRing() const { return m_ring != nullptr && m_ring->m_count > 0 && m_ringPass >= 0; }

    int32_t m_pass = -1;
    CFurTargetRing* m_ring = nullptr;
    int32_t m_ringPass = -1;
    int32_t m_baseSelector = 0;
    uint8_t m_basePassCount = 0;
    int32_t m_layers = 0;
    uint8_t m_savedBlend = 0;
    uint8_t m_blendColour = 0;
    uint8_t m_savedDepthWrite = 0;
    int32_t m_savedStencilMask = 0;
};

}  // namespace qmgl
