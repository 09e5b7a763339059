// Game::DigitalArtBookScene: the digital art book, from the title menu.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class DigitalArtBookScene final : public SceneState {
public:
    DigitalArtBookScene();
    ~DigitalArtBookScene() override;
    DigitalArtBookScene(const DigitalArtBookScene&) = delete;
    DigitalArtBookScene& operator=(const DigitalArtBookScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "digital art book"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);
};

}  // namespace Game
