// The submission hooks advance the post-effect manager: each hook that shows
// the world advances it once, by its own time step (scaled, zero while
// paused, unscaled for the photo phase, running on in photo mode), before
// the frame's HDR object is filled; so a camera flash blends in and out over
// the play frames and holds still while the game is paused.
#include "app/ingame/ingame_scene_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/direction/photo_phase_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/shader/shader_manager.h"
#include "layout/layout_manager.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "support/postfx/post_effect_store.h"
#include "system/pause_manager.h"
#include "system/time_control_manager.h"

namespace {

namespace PE = Graphics::PostEffect;
using Impl = Game::IngameScene::IngameSceneImpl;

constexpr float kPostFxStep = 1.0f / 60.0f;
constexpr float kPostFxTimeScale = 0.5f;
// The in-game scene's level for the photo's camera flash.
constexpr int32_t kPostFxFlashPriority = 3;

// Takes the shader manager's jobs and runs none: the HDR objects need a
// manager, not its packages.
class PostFxIdleShaderJobs final : public Graphics::ShaderJobSink {
public:
    bool Queue(void*, const System::FileJobOperations*) override { return true; }
    void Cancel(void*, const System::FileJobOperations*) override {}
};

// Counts what the manager hands a category's object.
class PostFxRecordingObject final : public PE::UpdateObject {
public:
    void Apply(const PE::RequestRecord&) override { ++applied; }
    void Update(float step) override { steps.push_back(step); }
    void WriteParameters(Graphics::RenderFrame*, Graphics::HDRObject*) override { ++written; }

    int applied = 0;
    int written = 0;
    std::vector<float> steps;
};

// A camera flash block: curve targets (words 2, 4, 5, 6), rate (word 7),
// length (word 8).
struct PostFxFlashBlock {
    uint8_t bytes[PE::kParamBlockBytes] = {};
    explicit PostFxFlashBlock(float target)
    {
        const float words[9] = {0.0f, 0.0f, target, 0.0f, target, target, target, 30.0f, 100.0f};
        std::memcpy(bytes, words, sizeof words);
    }
};

class IngameSubmitPostEffectsTest : public testsupport::IngameSceneRig {
protected:
    void SetUp() override
    {
        IngameSceneRig::SetUp();
        Layout::LayoutManager::Create();
        Graphics::CreateShaderManager(&m_jobs);
        TimeControlManager::GetInstance()->SetTimeScale(kPostFxTimeScale);
        ASSERT_NE(MakeScene(), nullptr);
        // The update objects outlive the manager: start them at rest.
        PE::ResetAll();
    }
    void TearDown() override
    {
        PE::ReplaceUpdateObject(PE::kCategoryCameraFlash, nullptr);
        PE::ResetAll();
        DestroyScene();
        SetPaused(false);
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        TimeControlManager::GetInstance()->Reset();
        Graphics::DestroyShaderManager();
        Layout::LayoutManager::Destroy();
        IngameSceneRig::TearDown();
    }

    // One update step's frame through a hook; the flash offsets of the HDR
    // object it queued (false when it queued none).
    bool Submit(Impl::Submit hook, Impl::Step step, float (&flash)[7])
    {
        m_frame.Reset();
        m_frame.SetTimeStep(kPostFxStep);
        m_scene->m_step = step;
        (m_scene->*hook)(&m_frame);
        if (m_frame.postEffectPasses.size() != 1)
            return false;
        const auto* hdr = static_cast<const Graphics::HDRObject*>(m_frame.postEffectPasses.back());
        std::memcpy(flash, hdr->GetFlashOffsets(), sizeof flash);
        return true;
    }
    static void SetPaused(bool paused)
    {
        Game::PauseManager* pause = Game::PauseManager::GetInstance();
        if (paused != (pause->GetPauseLevel() != 0)) {
            pause->ChangePauseCount(0, paused);
            pause->Update();
        }
    }

    PostFxIdleShaderJobs m_jobs;
    testsupport::PostEffectScope m_manager;
    Graphics::RenderFrame m_frame;
};

TEST_F(IngameSubmitPostEffectsTest, EveryHookThatShowsTheWorldAdvancesThePostEffectsOnceByItsStep)
{
    struct Case {
        const char* name;
        Impl::Submit hook;
        Impl::Step step;
        bool paused;
        float dt;  // the post effects' seconds for this step
    };
    const Case cases[] = {
        {"play", &Impl::SubmitPlayFrame, &Impl::StepPlay, false, kPostFxStep * kPostFxTimeScale},
        {"play, paused", &Impl::SubmitPlayFrame, &Impl::StepPlay, true, 0.0f},
        {"photo phase: unscaled", &Impl::SubmitPhotoPhaseFrame, &Impl::StepPhotoPhase, false, kPostFxStep},
        {"photo phase, paused", &Impl::SubmitPhotoPhaseFrame, &Impl::StepPhotoPhase, true, 0.0f},
        {"photo mode runs on while paused", &Impl::SubmitPhotoModeFrame, &Impl::StepPhotoMode, true,
         kPostFxStep * kPostFxTimeScale},
        {"cutscene hook, nothing playing", &Impl::SubmitCutsceneFrame, &Impl::StepCutscene, false,
         kPostFxStep * kPostFxTimeScale},
        {"movie hook, nothing playing", &Impl::SubmitMovieFrame, &Impl::StepPlay, false,
         kPostFxStep * kPostFxTimeScale},
    };
    for (const Case& c : cases) {
        PostFxRecordingObject object;
        PE::ReplaceUpdateObject(PE::kCategoryCameraFlash, &object);
        SetPaused(c.paused);
        const PostFxFlashBlock block(1.0f);
        PE::RequestParams(PE::kCategoryCameraFlash, block.bytes, kPostFxFlashPriority, 0.0f);
        float flash[7];
        EXPECT_TRUE(Submit(c.hook, c.step, flash)) << c.name;
        // The manager's step is in thirtieths of a second.
        ASSERT_EQ(object.steps.size(), 1u) << c.name << ": one advance per update step";
        EXPECT_FLOAT_EQ(object.steps[0], 30.0f * c.dt) << c.name;
        EXPECT_EQ(object.applied, 1) << c.name << ": the new request is applied, paused or not";
        EXPECT_EQ(object.written, 1) << c.name;
        PE::ReplaceUpdateObject(PE::kCategoryCameraFlash, nullptr);
        SetPaused(false);
        m_frame.Reset();
    }
}

TEST_F(IngameSubmitPostEffectsTest, ACameraFlashBlendsInAndOutOverThePlayFramesAndHoldsWhilePaused)
{
    const PostFxFlashBlock block(1.0f);
    PE::RequestParams(PE::kCategoryCameraFlash, block.bytes, kPostFxFlashPriority, 0.0f);
    // Word 5 of the offsets is the first curve (target word 5).
    std::vector<float> shown;
    float flash[7] = {};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(Submit(&Impl::SubmitPlayFrame, &Impl::StepPlay, flash));
        shown.push_back(flash[5]);
    }
    EXPECT_GT(shown.front(), 0.0f) << "the first frame already blends in";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i], shown[i - 1]) << "rising at frame " << i;
    EXPECT_LT(shown.back(), 1.0f);

    // Paused, the frames show the flash where it stands.
    SetPaused(true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Submit(&Impl::SubmitPlayFrame, &Impl::StepPlay, flash));
        EXPECT_EQ(flash[5], shown.back()) << "paused frame " << i;
    }
    SetPaused(false);

    // It reaches its height and fades out again.
    float height = shown.back();
    int frames = 0;
    for (; frames < 240; ++frames) {
        ASSERT_TRUE(Submit(&Impl::SubmitPlayFrame, &Impl::StepPlay, flash));
        height = std::max(height, flash[5]);
        if (height >= 0.99f && flash[5] <= 0.01f)
            break;
    }
    EXPECT_GE(height, 0.99f);
    EXPECT_LE(flash[5], 0.01f) << "faded out within " << frames << " frames";
}

}  // namespace
