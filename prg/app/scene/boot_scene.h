// Game::BootScene: the first scene of every run. On its first step it
// starts reading the local-light data (released with the other singletons
// at shutdown) and the post-effect parameter file (released by the
// application's teardown), and asks the voice system for the two voice
// pack indexes; until its other boot steps exist it only waits: the game
// stays in it until it is told to end.
//
// Thread rules: update thread.
#pragma once

#include "app/scene/scene_state.h"

namespace Game {

class BootScene final : public SceneState {
public:
    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "boot"; }
    // True once the voice pack indexes are in (or failed), and when the
    // game has no voice system.
    bool SoundIndexesReady() const;

private:
    bool m_indexesRequested = false;
};

}  // namespace Game
