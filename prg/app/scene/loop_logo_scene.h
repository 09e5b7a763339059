// Game::LoopLogoScene: the logo shown when the title menu is left idle.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class LoopLogoScene final : public SceneState {
public:
    LoopLogoScene();
    ~LoopLogoScene() override;
    LoopLogoScene(const LoopLogoScene&) = delete;
    LoopLogoScene& operator=(const LoopLogoScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "logo loop"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);
};

}  // namespace Game
