// Game::OutgameLoadScene: loads the out-game layouts (screen set 2) under
// the common loading screen and waits for the common banks, then goes to
// the title menu (destination 0) or mission select (1); any other
// destination keeps it waiting.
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

    using Step = TransitionHolder (OutgameLoadScene::*)();
    // Tests: the step that runs next (null: the scene ends).
    Step GetStep() const { return m_step; }
    TransitionHolder StepBeginOutgameLoad();
    TransitionHolder StepWaitOutgameLayouts();
    TransitionHolder StepWaitLoaded();

private:
    Step m_step;
};

}  // namespace Game
