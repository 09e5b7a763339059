// The game's hold on the engine effect system and the effect mutex: the
// system is created with the renderer at start-up and destroyed at
// shutdown; the mutex serialises every call into the engine effect system
// that creates handles, advances instances or submits a frame's effects.
//
// Thread rules: create and destroy on the render thread while the
// application is built and torn down; the getters from any thread.
#pragma once
#include <mutex>

namespace Graphics {
class Renderer;
}
namespace qmgl {
class CEffectSystem;
}

namespace Effect {

// Releases any previous system and creates one on the renderer's device
// (none without a renderer or device).
void CreateEffectSystem(Graphics::Renderer* renderer);
void DestroyEffectSystem();
// The renderer of the live system, or null when none exists.
Graphics::Renderer* GetEffectSystemRenderer();
// The engine effect system, or null.
qmgl::CEffectSystem* GetEffectSystem();
std::mutex& GetEffectMutex();
// Tests and tools: installs a system made elsewhere (one reference taken;
// null releases the current one).
void SetEffectSystem(qmgl::CEffectSystem* system);

}  // namespace Effect
