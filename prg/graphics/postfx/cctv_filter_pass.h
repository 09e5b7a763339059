// Graphics::CCTVFilterPass: the renderer's surveillance-camera filter. It
// owns a 4096 x 1 texture of 16-bit noise drawn from the shared random state
// and the six tuning vectors the frame's HDR object hands it, and draws the
// frame's CCTV noise filter shader in four passes over the colour target
// through the renderer's CCTV work targets:
//
//   pass 0: work 0 from the colour target   pass 2: work 2 from work 0
//   pass 1: work 1 from work 0              pass 3: the colour target from work 2
//
// A pass whose target cannot be pushed is skipped.
//
// Thread rules: render thread (construction on the thread that owns the
// renderer's device).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CTexture;
}

namespace Graphics {

class RenderFrame;
class Renderer;

// Texels of the noise texture.
constexpr int32_t kCctvNoiseTexels = 4096;
constexpr uint32_t kCctvVectorCount = 6;
constexpr int32_t kCctvPassCount = 4;

// The texel a noise step stores: (state >> 16) x (65537 / 2^32) x 65536 in
// single precision, truncated and kept to 16 bits. It equals state >> 16
// below 65408, is one more from there, and 65535 wraps to 0.
uint16_t CctvNoiseTexel(uint32_t state);

class CCTVFilterPass {
public:
    // Makes the noise texture on the renderer's device (none without one).
    explicit CCTVFilterPass(Renderer* renderer);
    ~CCTVFilterPass();
    CCTVFilterPass(const CCTVFilterPass&) = delete;
    CCTVFilterPass& operator=(const CCTVFilterPass&) = delete;

    // V0, V3, V4 and V5; indices outside 0-5 are ignored.
    void SetVector(uint32_t index, const Math::Vector4& value);
    // V1 and V2 travel together.
    void SetVectors12(const Math::Vector4& v1, const Math::Vector4& v2);
    const Math::Vector4& GetVector(uint32_t index) const { return m_vectors[index < kCctvVectorCount ? index : 0]; }

    // After the HDR object has stored the vectors.
    void Draw(Renderer* renderer, RenderFrame* frame);

    qmgl::CTexture* GetNoiseTexture() const { return m_noise; }
    // Passes drawn by the last Draw (pushed and shaded).
    int32_t GetDrawnPasses() const { return m_drawnPasses; }

private:
    void MakeNoise(Renderer* renderer);

    qmgl::CTexture* m_noise = nullptr;  // one reference
    Math::Vector4 m_vectors[kCctvVectorCount] = {};
    int32_t m_drawnPasses = 0;
};

}  // namespace Graphics
