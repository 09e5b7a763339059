// Game::TitleMenuScene: the title menu over the title movie, with its idle
// timeout to the logo loop. Its implementation (the menu machine with the
// title state and the seven option pages, the step, the release messages
// and the idle clock) comes from the game arena; without it the scene ends.
//
// The idle clock reads wall-clock seconds, not the frame's time step; tests
// set it with SetClock.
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

    // Seconds on the idle clock; null restores the engine timer.
    using Clock = float (*)();
    static void SetClock(Clock clock);

    class TitleMenuSceneImpl;
    // Null when it could not be allocated.
    TitleMenuSceneImpl* GetImpl() const { return m_impl; }

private:
    TitleMenuSceneImpl* m_impl = nullptr;
};

}  // namespace Game
