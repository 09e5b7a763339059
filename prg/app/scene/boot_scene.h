// Game::BootScene: the first scene of every run, built by the application.
// It runs four boot steps, one at a time, each once per update step until
// it reports done: two updates of nothing; the user save data loaded and
// the key configuration applied; the start-up layout (company logo)
// loaded; then the system data requested (messages, layout screen sets 0
// and 1, system sound-effect banks, the voice pack and music indexes, the
// post-effect parameter file, the shader packages, the character model
// information, the local-light data, the common banks), waited for, the
// start-up layout played to its end, and the out-game load scene (bound
// for the title menu) returned.
//
// The step that reports done is left on the next update, which already runs
// the next step; every step runs at least twice. A manager that does not
// exist is not waited on. Nothing here reads the frame record.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "app/scene/scene_state.h"

namespace Layout {
class LayoutCompanyLogo;
}

namespace Game {

class BootScene final : public SceneState {
public:
    using Step = TransitionHolder (BootScene::*)();

    // Step states.
    static constexpr int32_t kStepNotStarted = 0;
    static constexpr int32_t kStepStarted = 1;
    static constexpr int32_t kStepDone = 2;
    // Results of the load step.
    static constexpr int32_t kLoadNotStarted = 0;
    static constexpr int32_t kLoadStarted = 3;
    static constexpr int32_t kLoadFinished = 4;
    // Step indexes of the table.
    static constexpr int32_t kStepIndexWaitFrame = 0;
    static constexpr int32_t kStepIndexLoadSaveData = 1;
    static constexpr int32_t kStepIndexShowStartupLayout = 2;
    static constexpr int32_t kStepIndexInitializeSystems = 3;

    BootScene() = default;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "boot"; }

    TransitionHolder StepWaitFrame();
    TransitionHolder StepLoadSaveData();
    TransitionHolder StepShowStartupLayout();
    TransitionHolder StepInitializeSystems();

    // True once the voice pack indexes and the music indexes are in (or
    // failed), and when the game has no sound system.
    bool SoundIndexesReady() const;
    // Whether a layout-system status lets the boot go on: complete (0) or
    // failed (-10001 and below), so that an error there does not stop it.
    static bool IsLayoutSystemSettled(int32_t statusCode);
    // The start-up layout kind: 32 for English text without the regional
    // title variant, else 31.
    static int32_t GetStartupLayoutKind();

    // For tests and the log.
    int32_t GetStepIndex() const { return m_stepIndex; }
    int32_t GetStepState() const { return m_stepState; }
    // Read from the step state: started while the load step waits, finished
    // from the update that found the load done.
    int32_t GetLoadResult() const;
    bool IsLayoutSystemReady() const { return m_layoutSystemReady; }
    bool IsStartupLayoutStarted() const { return m_layoutStarted; }
    bool IsStartupLayoutFinished() const { return m_layoutFinished; }

private:
    static const Step kSteps[];

    void RequestSystemData();
    bool IsSystemDataReady() const;
    void StartStartupLayout();
    bool HasStartupLayoutFinished() const;

    int32_t m_stepState = kStepNotStarted;
    int32_t m_stepIndex = kStepIndexWaitFrame;
    bool m_layoutSystemReady = false;
    Layout::LayoutCompanyLogo* m_startupLayout = nullptr;
    bool m_layoutFinished = false;
    bool m_layoutStarted = false;
};

}  // namespace Game
