// Game::NewGameScene: the new-game screens before the first mission.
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
};

}  // namespace Game
