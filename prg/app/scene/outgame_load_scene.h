// Game::OutgameLoadScene: loads the out-game layouts, then goes on to the title menu or mission select.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class OutgameLoadScene final : public SceneState {
public:
    OutgameLoadScene();
    ~OutgameLoadScene() override;
    OutgameLoadScene(const OutgameLoadScene&) = delete;
    OutgameLoadScene& operator=(const OutgameLoadScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "out-game load"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);
};

}  // namespace Game
