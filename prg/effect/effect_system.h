// The game's hold on the engine effect system: created with the renderer at
// start-up and destroyed at shutdown. What exists so far is the holder.
//
// Thread rules: render thread, while the application is built and torn down.
#pragma once

namespace Graphics {
class Renderer;
}

namespace Effect {

// Releases any previous system and creates one for the renderer.
void CreateEffectSystem(Graphics::Renderer* renderer);
void DestroyEffectSystem();
// The renderer of the live system, or null when none exists.
Graphics::Renderer* GetEffectSystemRenderer();

}  // namespace Effect
