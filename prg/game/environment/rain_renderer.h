// Game::RainRenderer: the environment's rain renderer as the frame pipeline
// drives it. It is attached to the game renderer while a stage has rain
// (null otherwise); every frame the pipeline hands it the frame's rain
// shader and then the frame's rain state before anything draws.
//
// Thread rules: render thread.
#pragma once

namespace qmgl {
class CShader;
}

namespace Game {

class RainRenderer {
public:
    virtual ~RainRenderer() = default;
    // The rain shader of the frame (null: none this frame).
    virtual void SetShader(qmgl::CShader* shader) = 0;
    // The frame's rain state; null applies an empty state and marks the
    // renderer empty for this frame.
    virtual void ApplyState(const void* state) = 0;
};

}  // namespace Game
