// Game::TitleMenuScene: the title menu, with its idle timeout to the logo loop.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class TitleMenuScene final : public SceneState {
public:
    TitleMenuScene();
    ~TitleMenuScene() override;
    TitleMenuScene(const TitleMenuScene&) = delete;
    TitleMenuScene& operator=(const TitleMenuScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "title menu"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);
};

}  // namespace Game
