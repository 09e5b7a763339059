// Game::BootScene: the first scene of every run. Until its boot steps exist
// it only waits: the game stays in it until it is told to end.
//
// Thread rules: update thread.
#pragma once

#include "app/scene_state.h"

namespace Game {

class BootScene final : public SceneState {
public:
    TransitionHolder Update(Graphics::RenderFrame* frame) override;
};

}  // namespace Game
