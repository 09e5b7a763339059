// The boot scene over the real loaders and managers and an empty content
// tree: every file the boot asks for is missing, so each wait ends on a
// failed file, as on a machine without the game's content.
#include "app/scene/boot_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene/scene_flow.h"
#include "system/singleton_ptr.h"
#include "game/environment/light/local_light_loading.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "host/audio/device_system.h"
#include "graphics/shader/shader_manager.h"
#include "layout/text/font_system.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "character/option/option_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "sound/sound_managers.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"
#include "support/save/save_folder_scope.h"
#include "system/bank/bank_kinds.h"
#include "system/save/save_data_manager.h"

namespace {

using Game::BootScene;

// Updates the boot gets before the test gives up on a wait.
constexpr int kUpdateLimit = 200;

class BootSceneTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        Game::SceneFlow::ResetSceneFlow();
        Game::SceneFlow::SetOutgameDestination(Game::SceneFlow::kDestinationMissionSelect);
        Menu::OptionManager::GetInstance()->SetTextLanguage(1);
        saveData = System::SaveDataManager::Create();
        saveData->SetRunWorkersInline(true);
        Layout::LayoutManager::Create();
        // The layout system's first stage asks for the fonts; without a
        // layout system the rig asks for them in its place.
        Font::FontSystem::GetInstance()->LoadAll();
    }

    void TearDown() override
    {
        Layout::LayoutManager::Destroy();
        Graphics::DestroyShaderManager();
        System::InvalidateAllSingletons();
        saveData->Release();
        LayoutLoaderFixture::TearDown();
    }

    // One update step of the application as far as the boot needs it: the
    // sound-effect banks, the save request, the layout frame around the
    // scene, then the loaders and the render side's set-up passes.
    Game::TransitionHolder Tick()
    {
        Layout::BeginLayoutStep(nullptr);
        Sound::UpdateSeResources();
        saveData->UpdateRequest();
        const Game::TransitionHolder next = boot.Update(nullptr);
        Layout::EndLayoutStep();
        LoadAndSetUp();
        ++updates;
        return next;
    }

    // Ticks until the boot returns a transition; its update number, or -1.
    int TickUntilTransition(Game::TransitionHolder* out)
    {
        for (int n = 0; n < kUpdateLimit; ++n) {
            *out = Tick();
            if (out->transition != nullptr)
                return updates;
        }
        return -1;
    }

    static void Free(Game::TransitionHolder holder) { Game::DestroyAndFree(holder.transition, holder.allocator); }

    testsupport::SaveFolderScope folder;
    System::SaveDataManager* saveData = nullptr;
    BootScene boot;
    int updates = 0;
};

TEST_F(BootSceneTest, TheWaitTakesTwoUpdatesAndEachStepMovesOnTheUpdateAfterItIsDone)
{
    Tick();
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexWaitFrame);
    EXPECT_EQ(boot.GetStepState(), BootScene::kStepStarted);
    Tick();
    EXPECT_EQ(boot.GetStepState(), BootScene::kStepDone);
    EXPECT_EQ(saveData->GetRequestState(), System::SaveDataManager::kStateIdle) << "no load in updates 1-2";
    // Update 3 leaves the wait and starts the load in the same update.
    Tick();
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexLoadSaveData);
    EXPECT_EQ(boot.GetLoadResult(), BootScene::kLoadStarted);
    EXPECT_NE(saveData->GetRequestState(), System::SaveDataManager::kStateIdle) << "the load starts in update 3";

    // The step index moves only on the update after the one that found done.
    int doneAt = -1;
    for (int n = 0; n < kUpdateLimit && doneAt < 0; ++n) {
        Tick();
        if (boot.GetStepState() == BootScene::kStepDone)
            doneAt = updates;
    }
    ASSERT_GT(doneAt, 0);
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexLoadSaveData);
    Tick();
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexShowStartupLayout);
    EXPECT_EQ(boot.GetStepState(), BootScene::kStepStarted) << "the next step's first call ran";
    EXPECT_TRUE(Layout::LayoutManager::GetInstance()->GetLoadListSize() > 0 ||
                Layout::LayoutManager::GetInstance()->FindGroup(BootScene::GetStartupLayoutKind()) != nullptr)
        << "and requested the start-up layout";
}

TEST_F(BootSceneTest, AFirstRunWithoutASaveFileEndsItsLoadFailedAndTheBootGoesOn)
{
    bool sawFailed = false;
    for (int n = 0; n < kUpdateLimit && boot.GetStepIndex() <= BootScene::kStepIndexLoadSaveData; ++n) {
        Tick();
        sawFailed = sawFailed || saveData->GetRequestState() == System::SaveDataManager::kStateFailed;
    }
    EXPECT_TRUE(sawFailed);
    EXPECT_EQ(saveData->GetFirstOutcome(), System::SaveDataManager::kStateFailed);
    EXPECT_EQ(boot.GetLoadResult(), BootScene::kLoadFinished);
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexShowStartupLayout);
}

TEST_F(BootSceneTest, TheBootEndsInTheOutgameLoadBoundForTheTitleMenuWithTheCommonBanksSetUp)
{
    Game::TransitionHolder next;
    const int at = TickUntilTransition(&next);
    ASSERT_GT(at, 0) << "every wait ends over missing files";
    ASSERT_NE(next.transition, nullptr);
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), Game::SceneFlow::kDestinationTitleMenu);
    EXPECT_TRUE(boot.IsLayoutSystemReady());
    EXPECT_TRUE(boot.IsStartupLayoutStarted());
    EXPECT_TRUE(boot.IsStartupLayoutFinished()) << "a start-up layout whose file failed counts as finished";

    // The transition builds the out-game load scene.
    Game::SceneHolder holder;
    next.transition->CreateNextScene(&holder);
    ASSERT_NE(holder.scene, nullptr);
    EXPECT_EQ(std::string(holder.scene->GetName()), "out-game load");
    holder.Clear();
    Free(next);

    struct BankCase {
        const char* name;
        Game::BankManager* bank;
        uint64_t budget;
        int32_t slots;
    };
    const BankCase banks[] = {
        {"common", Game::CommonBankManager::GetInstance(), 0xA00000, 1},
        {"common effect", Game::CommonEffectBankManager::GetInstance(), 0xC00000, 1},
    };
    for (const BankCase& c : banks) {
        EXPECT_EQ(c.bank->GetState(), Game::BankManager::kActive) << c.name;
        EXPECT_EQ(c.bank->GetBudget(), c.budget) << c.name;
        EXPECT_EQ(c.bank->GetSlotCount(), c.slots) << c.name;
        EXPECT_TRUE(c.bank->HasQueuedCommands()) << c.name << ": its common sets are queued";
    }
    EXPECT_EQ(Game::CommonBankManager::kLayout.slotSize, 0x200000u);
    EXPECT_EQ(Game::CommonEffectBankManager::kLayout.slotSize, 0u);
    EXPECT_TRUE(Graphics::HasShaderManager()) << "the shader package loader is started";
}

TEST_F(BootSceneTest, TheSystemStepAsksForTheParameterFileTheLocalLightsAndTheVoiceIndexes)
{
    // A sound system on the memory sink, so that the voice system exists.
    host::audio::ResetAudioSystem();
    host::audio::SetSinkKind(host::audio::SinkKind::Memory);
    Sound::InitializeSoundSystem();
    Sound::VoiceSystem* voice = Sound::SoundSystem::GetInstance()->GetVoiceSystem();
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(boot.SoundIndexesReady()) << "nothing asked for yet";
    EXPECT_EQ(Graphics::PostEffect::GetParameterResource(), nullptr);
    EXPECT_EQ(Game::Light::GetLocalLightData(), nullptr);

    for (int n = 0; n < kUpdateLimit && voice->GetIndexPhase() == 0; ++n) {
        EXPECT_EQ(Graphics::PostEffect::GetParameterResource(), nullptr) << "not before the system step";
        Tick();
    }
    EXPECT_EQ(boot.GetStepIndex(), BootScene::kStepIndexInitializeSystems);
    EXPECT_EQ(voice->GetIndexPhase(), 1) << "both voice pack indexes are asked for";
    EXPECT_NE(Graphics::PostEffect::GetParameterResource(), nullptr) << "with the post-effect parameter file";
    EXPECT_NE(Game::Light::GetLocalLightData(), nullptr) << "and the local lights";

    Game::Light::ReleaseLocalLightData();
    Graphics::PostEffect::ReleaseParameterFile();
    Sound::ShutdownSoundSystem();
    System::SingletonPtr<Sound::SoundSystem>::Holder().Handle(System::SingletonInvalidateEvent{});
    host::audio::ResetAudioSystem();
}

TEST_F(BootSceneTest, TheStartupLayoutIsKind32OnlyForEnglishWithoutTheRegionalVariant)
{
    // The rig's platform has no regional variant.
    struct Case {
        uint16_t language;
        int32_t kind;
    };
    const Case cases[] = {{0, 31}, {1, 32}, {2, 31}, {4, 31}, {5, 31}};
    for (const Case& c : cases) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        EXPECT_EQ(BootScene::GetStartupLayoutKind(), c.kind) << c.language;
    }
    // The boot requests the kind it then waits for.
    Menu::OptionManager::GetInstance()->SetTextLanguage(1);
    for (int n = 0; n < kUpdateLimit && boot.GetStepIndex() < BootScene::kStepIndexShowStartupLayout; ++n)
        Tick();
    Tick();
    EXPECT_NE(Layout::LayoutManager::GetInstance()->FindGroup(32), nullptr);
    EXPECT_EQ(Layout::LayoutManager::GetInstance()->FindGroup(31), nullptr);
}

TEST(BootSceneStatus, LayoutSystemCodesZeroAndFailuresBelowMinusTenThousandAreReady)
{
    struct Case {
        int32_t code;
        bool ready;
    };
    const Case cases[] = {{0, true}, {-10001, true}, {-13003, true}, {-10000, false}, {1, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BootScene::IsLayoutSystemSettled(c.code), c.ready) << c.code;
}

}  // namespace
