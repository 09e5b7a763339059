// Game::NewGameScene: the screens before the first mission of a new game:
// the first brightness setting (skipped once the brightness has been
// confirmed), then the new-game text; 30 updates after the text has gone
// the in-game scene follows. Its implementation (the menu machine and the
// new-game state) comes from the game arena; without it the scene ends.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class NewGameScene final : public SceneState {
public:
    NewGameScene();
    ~NewGameScene() override;
    NewGameScene(const NewGameScene&) = delete;
    NewGameScene& operator=(const NewGameScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "new game"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    class NewGameSceneImpl;
    // Null when it could not be allocated.
    NewGameSceneImpl* GetImpl() const { return m_impl; }

private:
    NewGameSceneImpl* m_impl = nullptr;
};

}  // namespace Game
