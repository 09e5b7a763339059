#include "app/ingame/ingame_run_services.h"

#include "effect/data/effect_data_load_set.h"
#include "effect/data/effect_data_resource.h"
#include "game/story/start_point.h"
#include "layout/screen_data/mission_data_manager.h"
#include "effect/effect_manager.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"

namespace Game::IngameRun {
namespace {

// The effect manager's slot and set of the common effects.
constexpr int32_t kCommonEffectSlot = 0;
constexpr int32_t kCommonEffectSet = 0;

Sound::VoiceSystem* RunVoiceSystem()
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    return sound != nullptr ? sound->GetVoiceSystem() : nullptr;
}

// The start point that never shows an intro.
constexpr int32_t kStartPointWithoutIntro = 4;

}  // namespace

bool HasMissionIntro(int32_t startPoint)
{
    if (startPoint == kStartPointWithoutIntro)
        return false;
    const Story::StartPoint* point = Story::GetStartPoint(startPoint);
    return point != nullptr && point->sceneFlag == 0;
}

const Layout::MissionRecord& MissionOfStartPoint(int32_t startPoint)
{
    const Story::StartPoint* point = Story::GetStartPoint(startPoint);
    return Layout::MissionDataManager::GetMission(point != nullptr ? point->missionRecordIndex : -1);
}

void RegisterCommonEffects()
{
    LoadSet* set = CommonEffectBankManager::FindCommonEffectLoadSet();
    auto* data = set != nullptr ? Effect::FindEffectData(*set) : nullptr;
    if (data != nullptr)
        Effect::Manager::GetInstance()->RegisterEffectDataOnce(kCommonEffectSlot, data, kCommonEffectSet);
}

void ReleaseCommonEffects()
{
    Effect::Manager* effects = Effect::Manager::GetInstance();
    if (effects->GetEffectData(kCommonEffectSlot, kCommonEffectSet) != nullptr)
        effects->ReleaseEffectData(kCommonEffectSlot, kCommonEffectSet);
}

void LoadVoiceInformation()
{
    if (Sound::VoiceSystem* voice = RunVoiceSystem())
        voice->LoadPackIndexes();
}

bool IsVoiceInformationIdle()
{
    Sound::VoiceSystem* voice = RunVoiceSystem();
    return voice == nullptr || voice->PackIndexesReady();
}

void ReleaseVoiceInformation()
{
    if (Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance())
        sound->ReleaseStreamSet();
}

}  // namespace Game::IngameRun
