// Graphics::RainRenderer: the rain renderer as the frame pipeline drives it;
// the environment's particle rain is the one there is. It is attached to the game renderer while a stage has rain
// (null otherwise); every frame the pipeline hands it the frame's rain
// shader and then the frame's rain state before anything draws. In the
// frame's "Rain" step it waits for its simulation, draws its seven steps
// (each one pass of the rain shader into its own targets, in the order
// below), takes the flashlight's camera record before the drops and
// dispatches the next frame's work; the water's ripple step draws its
// ripples.
//
// Thread rules: render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CShader;
class CTexture;
}  // namespace qmgl

namespace Graphics {

class RenderFrame;

// The camera record the drops are drawn with: a matrix and an optional
// list of values (none: null and 0) with its current index; the value
// drawn with is the one at the index, 0 when the index is outside the list.
struct RainCameraRecord {
    Math::Matrix44 matrix{};
    const float* values = nullptr;
    uint32_t valueCount = 0;
    uint32_t index = 0;
};

class RainRenderer {
public:
    virtual ~RainRenderer() = default;
    // The rain shader of the frame (null: none this frame).
    virtual void SetShader(qmgl::CShader* shader) = 0;
    // The frame's rain state; null applies an empty state and marks the
    // renderer empty for this frame.
    virtual void ApplyState(const void* state) = 0;

    // Blocks until the simulation jobs submitted last frame are done.
    virtual void WaitSimulation() = 0;
    // The seven steps of the "Rain" step, in the frame's order: rain shader
    // passes 5, 2, 3, 4, 7, 6 and 0.
    virtual void ResetRipples() = 0;
    virtual void WriteSplashState() = 0;
    virtual void SpreadSplashState() = 0;
    virtual void ResolveSplashState() = 0;
    virtual void AgeRipples() = 0;
    virtual void SpawnRipples() = 0;
    // The last step draws the drops (and their splashes); returns the drops
    // drawn, 0 when it drew none.
    virtual uint32_t DrawDrops() = 0;
    // Rain shader pass 8, the water's ripple step.
    virtual void DrawRipples() = 0;
    // The record the next DrawDrops draws with; copied.
    virtual void SetCameraRecord(const RainCameraRecord& record) = 0;
    // Starts the next frame's simulation for `frame`.
    virtual void Dispatch(RenderFrame* frame) = 0;
    // Splash targets 0-2 and ripple targets 0-1 (null outside).
    virtual qmgl::CTexture* GetSplashTarget(int32_t i) const = 0;
    virtual qmgl::CTexture* GetRippleTarget(int32_t i) const = 0;
};

}  // namespace Graphics
