// Game::LoopLogoScene: the company logo shown when the title menu was left
// idle: it loads the logo layout (kind 31, or 32 for English text without
// the regional title variant) and the out-game layouts, plays the logo
// from its logo panel and, once it has finished, goes back through the
// out-game load scene to the title. A logo that does not exist, or whose
// file failed, counts as finished.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/scene/scene_state.h"

namespace Layout {
class LayoutCompanyLogo;
}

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

    // The logo layout kind of the current text language and platform.
    static int32_t LogoKind();

    // Tests: the entry of the step table that runs next (0 load, 1 play,
    // 2 the end, which stays), and the play step's marks.
    int32_t GetStepIndex() const { return m_stepIndex; }
    bool IsStarted() const { return m_started != 0; }
    bool IsFinished() const { return m_finished != 0; }

private:
    TransitionHolder StepLoadLogo();
    TransitionHolder StepPlayLogo();

    // 2 or more: the current table step is done.
    int32_t m_stepCount = 0;
    int32_t m_stepIndex = 0;
    Layout::LayoutCompanyLogo* m_logo = nullptr;
    uint8_t m_finished = 0;
    uint8_t m_started = 0;
};

}  // namespace Game
