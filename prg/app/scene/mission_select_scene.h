// Game::MissionSelectScene: picks a mission (a start point) from the out-game menus.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class MissionSelectScene final : public SceneState {
public:
    MissionSelectScene();
    ~MissionSelectScene() override;
    MissionSelectScene(const MissionSelectScene&) = delete;
    MissionSelectScene& operator=(const MissionSelectScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "mission select"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);
};

}  // namespace Game
