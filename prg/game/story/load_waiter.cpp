#include "game/story/load_waiter.h"

#include "game/cutscene/cutscene_services.h"
#include "system/pause_manager.h"
#include "game/story/story_bank_queries.h"
#include "layout/common/layout_common_loading_simple.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_set.h"
#include "system/bank/character_bank_manager.h"
#include "system/bank/load_groups.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game::Story {
namespace {

LoadWaiterServices g_defaultWaiterServices;

// Whether the cutscene manager is between its request and its playing
// states (2 to 7).
bool IsCutsceneManagerBusy()
{
    return GetIngameCutscenes().IsLoading();
}

bool IsPreRenderManagerIdle()
{
    return GetIngameMovies().IsIdle();
}

int32_t CharacterLoadSet(int32_t characterId)
{
    return System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(characterId);
}

}  // namespace

void LoadWaiterServices::ShowIndicator()
{
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->ShowLoading();
}

void LoadWaiterServices::HideIndicator()
{
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->Hide(false);
}

LoadWaiter::LoadWaiter() : m_services(&g_defaultWaiterServices) {}

LoadWaiter* LoadWaiter::GetInstance() { return System::SingletonPtr<LoadWaiter>::GetInstance(); }

void LoadWaiter::SetServices(LoadWaiterServices* services)
{
    m_services = services != nullptr ? services : &g_defaultWaiterServices;
}

void LoadWaiter::Init()
{
    m_bits = 0;
    m_shown = false;
    m_loadSet = kNoId;
    m_loadGroup = kNoId;
    m_cutscene = kNoId;
    m_preRender = kNoId;
    m_bankSet = 0;
}

bool LoadWaiter::IsLoadingRunning()
{
    return !IsCharacterBankSetReady(GetCharacterBankSetId()) ||
           CharacterBankManager::GetInstance()->HasQueuedCommands() ||
           StageBankManager::GetInstance()->HasQueuedCommands() || BgBankManager::GetInstance()->HasQueuedCommands();
}

bool LoadWaiter::IsLoadSetAvailable(int32_t loadSet) { return IsLoadSetInAnyBank(loadSet) || !IsLoadingRunning(); }

bool LoadWaiter::IsCharacterAvailable(int32_t characterId) { return IsLoadSetAvailable(CharacterLoadSet(characterId)); }

bool LoadWaiter::IsLoadGroupAvailable(int32_t groupId)
{
    System::LoadsetList list;
    System::AppendLoadsetGroup(groupId, list);
    return IsLoadSetListInAnyBank(list) || !IsLoadingRunning();
}

bool LoadWaiter::IsCutsceneReady(int32_t cutsceneId) { return GetIngameCutscenes().IsEventReady(cutsceneId); }

bool LoadWaiter::IsPreRenderReady(int32_t movieId)
{
    return GetIngameMovies().IsPreparedFor(movieId);
}

bool LoadWaiter::IsBankSetReady(int32_t bankSetId)
{
    return IsCharacterBankSetReady(static_cast<uint16_t>(bankSetId));
}

bool LoadWaiter::SetBit(uint32_t bit)
{
    if ((m_bits & bit) == 0) {
        PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseCounter, true);
        if (m_bits == 0) {
            m_services->ShowIndicator();
            m_shown = true;
        }
        m_bits |= bit;
    }
    return true;
}

void LoadWaiter::ClearBit(uint32_t bit)
{
    m_bits &= ~bit;
    PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseCounter, false);
    if (m_bits == 0) {
        m_services->HideIndicator();
        m_shown = false;
    }
}

bool LoadWaiter::WaitForCharacter(int32_t characterId)
{
    if (!IsLoadingRunning())
        return false;
    m_loadSet = CharacterLoadSet(characterId);
    if (IsLoadSetAvailable(m_loadSet))
        return false;
    return SetBit(kWaitCharacter);
}

bool LoadWaiter::WaitForLoadGroup(int32_t groupId)
{
    if (!IsLoadingRunning())
        return false;
    m_loadGroup = groupId;
    if (IsLoadGroupAvailable(groupId))
        return false;
    return SetBit(kWaitLoadGroup);
}

bool LoadWaiter::WaitForCutscene(int32_t cutsceneId)
{
    if (!IsCutsceneManagerBusy())
        return false;
    m_cutscene = cutsceneId;
    if (IsCutsceneReady(cutsceneId))
        return false;
    return SetBit(kWaitCutscene);
}

bool LoadWaiter::WaitForPreRender(int32_t movieId)
{
    if (IsPreRenderManagerIdle())
        return false;
    m_preRender = movieId;
    if (IsPreRenderReady(movieId))
        return false;
    return SetBit(kWaitPreRender);
}

bool LoadWaiter::WaitForBankSet(int32_t bankSetId)
{
    if (!IsLoadingRunning())
        return false;
    m_bankSet = bankSetId;
    if (IsBankSetReady(bankSetId))
        return false;
    return SetBit(kWaitBankSet);
}

bool LoadWaiter::IsThere(uint32_t bit) const
{
    switch (bit) {
    case kWaitCharacter:
        return IsLoadSetAvailable(m_loadSet);
    case kWaitLoadGroup:
        return IsLoadGroupAvailable(m_loadGroup);
    case kWaitCutscene:
        return IsCutsceneReady(m_cutscene);
    case kWaitPreRender:
        return IsPreRenderReady(m_preRender);
    case kWaitBankSet:
        return IsBankSetReady(m_bankSet);
    default:
        return false;
    }
}

void LoadWaiter::Update()
{
    for (uint32_t bit = kWaitCharacter; bit <= kWaitBankSet; bit <<= 1)
        if ((m_bits & bit) != 0 && IsThere(bit))
            ClearBit(bit);
}

void LoadWaiter::CancelAll()
{
    if (m_shown) {
        m_services->HideIndicator();
        m_shown = false;
    }
    for (uint32_t bit = kWaitCharacter; bit <= kWaitBankSet; bit <<= 1)
        if ((m_bits & bit) != 0)
            ClearBit(bit);
}

}  // namespace Game::Story
