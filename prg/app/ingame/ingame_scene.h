// Game::IngameScene: the scene that runs the game itself: begins a run at the current start point, loads it, plays it and ends it.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class IngameScene final : public SceneState {
public:
    IngameScene();
    ~IngameScene() override;
    IngameScene(const IngameScene&) = delete;
    IngameScene& operator=(const IngameScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "in-game"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    class IngameSceneImpl;
    // Null when it could not be allocated.
    IngameSceneImpl* GetImpl() const { return m_impl; }

private:
    IngameSceneImpl* m_impl = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace Game
