#include "app/scene/boot_scene.h"

#include "app/platform/platform.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "character/model/character_model_info.h"
#include "game/environment/light/local_light_loading.h"
#include "game/story/story_manager.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "graphics/shader/shader_manager.h"
#include "layout/text/font_system.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "layout/title/layout_company_logo.h"
#include "character/option/option_manager.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/sound_aliases.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"
#include "system/bank/bank_kinds.h"
#include "system/input/input.h"
#include "system/memory/arenas.h"
#include "system/save/save_data_manager.h"

namespace Game {
namespace {

// The layout screen sets the boot loads: the common ones.
constexpr int32_t kBootLayoutSets[] = {0, 1};
// The key configuration is bound to the player's pad.
constexpr uint32_t kKeyConfigurationPad = 0;

Sound::VoiceSystem* BootVoiceSystem()
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    return sound != nullptr ? sound->GetVoiceSystem() : nullptr;
}

Sound::BgmStreamControl* BootBgmStreams()
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    return sound != nullptr ? sound->GetBgmStreamControl() : nullptr;
}

// A bank that is not active yet gets its layout and its common sets.
void InitializeCommonBanks()
{
    CommonBankManager* common = CommonBankManager::GetInstance();
    if (common->GetState() != BankManager::kActive) {
        common->Initialize();
        common->LoadCommonSets();
    }
    CommonEffectBankManager* effects = CommonEffectBankManager::GetInstance();
    if (effects->GetState() != BankManager::kActive) {
        effects->Initialize();
        effects->LoadCommonEffectSet();
    }
}

}  // namespace

const BootScene::Step BootScene::kSteps[] = {
    &BootScene::StepWaitFrame,
    &BootScene::StepLoadSaveData,
    &BootScene::StepShowStartupLayout,
    &BootScene::StepInitializeSystems,
    nullptr,
};

TransitionHolder BootScene::Update(Graphics::RenderFrame* /*frame*/)
{
    if (m_stepState >= kStepDone) {
        ++m_stepIndex;
        m_stepState = kStepNotStarted;
    }
    const Step step = kSteps[m_stepIndex];
    if (step == nullptr)
        return {};
    return (this->*step)();
}

TransitionHolder BootScene::StepWaitFrame()
{
    m_stepState = m_stepState != kStepNotStarted ? kStepDone : kStepStarted;
    return {};
}

TransitionHolder BootScene::StepLoadSaveData()
{
    System::SaveDataManager* saveData = System::SaveDataManager::GetInstance();
    if (m_stepState == kStepNotStarted) {
        Story::StoryManager::GetInstance();
        System::SaveDataManager::ClearTransferBuffer();
        if (saveData != nullptr)
            saveData->StartUserLoad();
        m_stepState = kStepStarted;
        return {};
    }
    // A first run has no save file: its load ends failed, which is not busy
    // for the boot, and the game goes on with the defaults.
    const bool busy = saveData != nullptr && saveData->IsBusy() &&
                      saveData->GetRequestState() != System::SaveDataManager::kStateFailed;
    if (!busy) {
        System::Input::ApplyKeyConfiguration(kKeyConfigurationPad);
        m_stepState = kStepDone;
    }
    return {};
}

int32_t BootScene::GetLoadResult() const
{
    if (m_stepIndex > kStepIndexLoadSaveData)
        return kLoadFinished;
    if (m_stepIndex < kStepIndexLoadSaveData || m_stepState == kStepNotStarted)
        return kLoadNotStarted;
    return m_stepState == kStepStarted ? kLoadStarted : kLoadFinished;
}

int32_t BootScene::GetStartupLayoutKind()
{
    return Layout::CompanyLogoKind(System::IsRegionalTitleVariant(),
                                   Menu::OptionManager::GetInstance()->GetTextLanguage());
}

TransitionHolder BootScene::StepShowStartupLayout()
{
    const int32_t kind = GetStartupLayoutKind();
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (m_stepState == kStepNotStarted) {
        if (layouts != nullptr)
            layouts->RequestLoad(kind, false);
        m_stepState = kStepStarted;
    } else if (layouts == nullptr || layouts->IsLayoutLoaded(kind)) {
        m_stepState = kStepDone;
    }
    return {};
}

bool BootScene::IsLayoutSystemSettled(int32_t statusCode)
{
    const Layout::LayoutSystem::ReturnValue status(statusCode);
    return status.IsSuccess() || status.IsError();
}

TransitionHolder BootScene::StepInitializeSystems()
{
    if (m_stepState == kStepNotStarted) {
        if (!m_layoutSystemReady) {
            Layout::LayoutSystem* system = Layout::LayoutSystem::GetInstance();
            if (system == nullptr || IsLayoutSystemSettled(system->Initialize().code))
                m_layoutSystemReady = true;
            return {};
        }
        RequestSystemData();
        m_stepState = kStepStarted;
        return {};
    }
    // This step never reports done: it ends the boot with the transition.
    if (!IsSystemDataReady())
        return {};
    if (!m_layoutStarted)
        StartStartupLayout();
    if (HasStartupLayoutFinished())
        m_layoutFinished = true;
    if (!m_layoutFinished)
        return {};
    SceneFlow::SetOutgameDestination(SceneFlow::kDestinationTitleMenu);
    return OutgameLoadScene::MakeTransition(System::get_game_allocator());
}

void BootScene::RequestSystemData()
{
    Message::MsgManager::GetInstance()->LoadCommonFiles();
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        for (int32_t set : kBootLayoutSets)
            layouts->RequestLoadSet(set);
    }
    Sound::LoadSystemSeBanks();
    // The common voice data: both voice pack indexes and the music indexes.
    if (Sound::VoiceSystem* voice = BootVoiceSystem())
        voice->LoadPackIndexes();
    if (Sound::BgmStreamControl* bgm = BootBgmStreams())
        bgm->LoadIndexes();
    Graphics::PostEffect::LoadParameterFile();
    Graphics::CreateShaderPackageLoader();
    Character::LoadCharacterModelInfo();
    Light::LoadLocalLightData();
    InitializeCommonBanks();
}

bool BootScene::SoundIndexesReady() const
{
    const Sound::VoiceSystem* voice = BootVoiceSystem();
    const Sound::BgmStreamControl* bgm = BootBgmStreams();
    return (voice == nullptr || voice->PackIndexesReady()) && (bgm == nullptr || bgm->IsLoaded());
}

bool BootScene::IsSystemDataReady() const
{
    if (!Message::MsgManager::GetInstance()->AreCommonFilesReady())
        return false;
    if (!Font::FontSystem::GetInstance()->IsReady())
        return false;
    if (const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        for (int32_t set : kBootLayoutSets) {
            if (!layouts->IsSetLoaded(set))
                return false;
        }
    }
    return Sound::AreSystemSeBanksLoaded() && SoundIndexesReady();
}

void BootScene::StartStartupLayout()
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        layouts->CreateCommonLayouts();
        m_startupLayout = layouts->GetLayout<Layout::LayoutCompanyLogo>(GetStartupLayoutKind());
    }
    if (m_startupLayout != nullptr)
        m_startupLayout->Start();
    m_layoutStarted = true;
}

bool BootScene::HasStartupLayoutFinished() const
{
    // A start-up layout that does not exist, or whose file failed (it has
    // no layout, so it would never play), counts as finished instead of
    // holding the boot for ever.
    const Layout::LayoutInstance* instance =
        m_startupLayout != nullptr ? m_startupLayout->GetLayoutInstance() : nullptr;
    if (instance == nullptr || instance->GetLayout() == nullptr)
        return true;
    return m_startupLayout->finished;
}

}  // namespace Game
