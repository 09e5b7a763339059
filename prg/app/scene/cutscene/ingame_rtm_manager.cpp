#include "app/scene/cutscene/ingame_rtm_manager.h"

#include <algorithm>
#include <new>

#include "app/scene/cutscene/game_rtm_services.h"
#include "effect/data/effect_data_resource.h"
#include "character/environment/area_states.h"
#include "game/environment/light/light_area_data.h"
#include "rtm/rtm_event_player.h"
#include "rtm/rtm_resources.h"
#include "system/resource/file/file_data_resource.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/character_bank_manager.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/milestone_report.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

// The prepare step the player is asked to run when asked whether it is ready.
constexpr float kPrepareStep = 1.0f / 60.0f;
// Fades around an event, in frames.
constexpr int32_t kFadeFrames = 12;
// The post-effect request an event cancels.
constexpr int32_t kEventPostEffectPriority = 10;

IngameRtmServices& DefaultRtmServices()
{
    static GameRtmServices services;
    return services;
}

uint32_t SlotOf(uint64_t entry)
{
    return static_cast<uint32_t>(entry & 0xFFFFFFFFu);
}

uint32_t CountOf(uint64_t entry)
{
    return static_cast<uint32_t>(entry >> 32);
}

// An event's loads into the character bank are no ghost's.
constexpr uint32_t kEventCharacterInstance = 0;

template <class T>
T* FromChain(LoadSet* set, int32_t slot)
{
    return set != nullptr ? set->FindInChain<T>(slot) : nullptr;
}

bool HoldsRegisteredStage(const System::LoadsetList& ids)
{
    const GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    return std::any_of(ids.begin(), ids.end(), [stages](int32_t index) { return stages->IsRegistered(index); });
}

}  // namespace

IngameRtmManager* IngameRtmManager::GetInstance()
{
    return System::SingletonPtr<IngameRtmManager>::GetInstance();
}

IngameRtmManager::IngameRtmManager() : m_services(&DefaultRtmServices())
{
    m_saved.Clear();
}

IngameRtmManager::~IngameRtmManager()
{
    DestroyPlayer();
}

void IngameRtmManager::SetServices(IngameRtmServices* services)
{
    m_services = services != nullptr ? services : &DefaultRtmServices();
}

void IngameRtmManager::DestroyPlayer()
{
    if (m_player == nullptr)
        return;
    qmgl::IMemoryAllocator* arena = m_player->GetArena();
    m_player->~RtmEventPlayer();
    if (arena != nullptr)
        arena->Free(m_player);
    m_player = nullptr;
}

void IngameRtmManager::ResetEvent()
{
    m_ring.Reset();
    m_eventId = kNoEvent;
    m_loadCommand = 0;
    m_playRequested = 0;
    m_skipRequested = 0;
    m_loadingShown = 0;
    m_lightReported = 0;
    m_saved.Clear();
    m_stageSlots.clear();
    m_characterSlots.clear();
}

void IngameRtmManager::CreatePlayer()
{
    DestroyPlayer();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(Rtm::RtmEventPlayer), &qmgl::kDefaultTag) : nullptr;
    if (memory != nullptr)
        m_player = ::new (memory) Rtm::RtmEventPlayer(arena);
    ResetEvent();
}

void IngameRtmManager::PushState(int32_t state)
{
    m_ring.Push(state);
}

bool IngameRtmManager::PlayerReady()
{
    return m_player != nullptr && m_player->Update(kPrepareStep);
}

void IngameRtmManager::ShowLoading()
{
    m_services->ShowLoading();
    m_loadingShown = 1;
}

void IngameRtmManager::HideLoading()
{
    m_services->HideLoading();
    m_loadingShown = 0;
}

void IngameRtmManager::RequestEvent(int32_t eventId)
{
    if (eventId == kMarkedEvent)
        m_services->SetStoryEvent66Mark();
    if (GetState() < kRequested) {
        SetStageSlotCount(1);
        if (GetState() < kRequested) {
            m_eventId = eventId;
            PushState(kRequested);
        }
    }
    m_playRequested = 1;
    const int32_t state = GetState();
    if (!((state == kWaitPlayRequest || state == kPrepare) && PlayerReady()))
        ShowLoading();
}

void IngameRtmManager::PreloadEvent(int32_t eventId)
{
    const int32_t state = GetState();
    if (state != kInitial && state != kIdle)
        return;
    m_eventId = eventId;
    PushState(kRequested);
}

bool IngameRtmManager::IsEventReady(int32_t eventId)
{
    const int32_t state = GetState();
    return eventId == m_eventId && (state == kWaitPlayRequest || state == kPrepare) && PlayerReady();
}

bool IngameRtmManager::IsLoading() const
{
    const int32_t state = GetState();
    return state >= kRequested && state <= kPrepare;
}

bool IngameRtmManager::IsBusy() const
{
    const int32_t state = GetState();
    return state >= kRequested && (m_playRequested != 0 || (state >= kPrepare && state <= kWaitAreaRefresh));
}

bool IngameRtmManager::IsPlaying() const
{
    const int32_t state = GetState();
    return state >= kRequested && (m_playRequested != 0 || (state >= kPlay && state <= kWaitAreaRefresh));
}

void IngameRtmManager::RequestSkip()
{
    if (IsPlaying())
        m_skipRequested = 1;
}

void IngameRtmManager::CancelEvent()
{
    const int32_t state = GetState();
    if (state >= kRequested && state <= kStart)
        PushState(kStop);
}

void IngameRtmManager::ReleaseEventBanks()
{
    for (size_t i = 0; i < m_stageSlots.size(); ++i)
        ReleaseStageBank(static_cast<int32_t>(i));
    for (size_t i = 0; i < m_characterSlots.size(); ++i)
        ReleaseCharacterBank(static_cast<int32_t>(i));
    if (m_eventId != kNoEvent)
        RtmBankManager::GetInstance()->ReleaseLoadset(m_eventId, 0);
}

void IngameRtmManager::Abort()
{
    if (GetState() >= kRequested) {
        ReleaseEventBanks();
        m_services->LeaveEventSound();
        m_services->SetEffectEventPause(false);
    }
    DestroyPlayer();
    ResetEvent();
}

void IngameRtmManager::Draw(void* frameRecord)
{
    if (m_player != nullptr)
        m_player->QueueDraw(frameRecord);
}

void IngameRtmManager::ApplyLightArea(Graphics::RenderFrame* frame)
{
    const LightArea::LightAreaState* state = m_player != nullptr ? m_player->GetLightAreaState() : nullptr;
    if (state == nullptr)
        return;
    state->Apply(frame);
    if (frame != nullptr && state->slots[0] != nullptr && m_lightReported == 0) {
        System::ReportMilestone("cutscene: event %d lights its frames", static_cast<int>(m_eventId));
        m_lightReported = 1;
    }
}

void IngameRtmManager::EventHook()
{
    if (m_player != nullptr)
        m_player->ApplyPostEffects();
}

void IngameRtmManager::Update(float dt, bool flag)
{
    // Each state ends in a push or a stop; the ring has four entries and a
    // pass visits at most the fourteen states once.
    for (int guard = 0; guard < 32; ++guard) {
        const int32_t state = GetState();
        if (state <= kIdle || state > kRestore)
            return;
        if (!Step(state, dt, flag))
            return;
    }
}

bool IngameRtmManager::Step(int32_t state, float dt, bool flag)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    switch (state) {
    case kRequested:
        PushState(kIssueLoads);
        return true;
    case kIssueLoads: {
        if (m_characterSlots.empty() && m_stageSlots.empty())
            return false;  // no slot lent yet: try again next update
        RtmBankManager::GetInstance()->LoadLoadsetToSlot(m_eventId, -1, 1, 0);
        System::LoadsetList related;
        for (int32_t index : {ids->GetCutsceneEffectPackSet(m_eventId), ids->GetCutsceneMotionPackSet(m_eventId)})
            if (index != System::kNoLoadSet)
                related.push_back(index);
        if (!m_characterSlots.empty())
            m_loadCommand = CharacterBankManager::GetInstance()->LoadLoadsetListToSlot(
                related, static_cast<int32_t>(SlotOf(m_characterSlots[0])),
                static_cast<int32_t>(CountOf(m_characterSlots[0])), kEventCharacterInstance);
        else
            m_loadCommand = StageBankManager::GetInstance()->LoadLoadsetListToSlot(
                related, static_cast<int32_t>(SlotOf(m_stageSlots[0])), 1, 0);
        PushState(m_loadCommand != 0 ? kWaitLoads : kStop);
        return true;
    }
    case kWaitLoads: {
        if (!RtmBankManager::GetInstance()->IsLoadsetLoaded(m_eventId, 0) ||
            !StageBankManager::GetInstance()->IsCommandDone(m_loadCommand) ||
            !CharacterBankManager::GetInstance()->IsCommandDone(m_loadCommand))
            return false;
        if (m_player != nullptr) {
            LoadSet* event = System::FindLiveLoadSet(m_eventId);
            LoadSet* effects = System::FindLiveLoadSet(ids->GetCutsceneEffectPackSet(m_eventId));
            LoadSet* motions = System::FindLiveLoadSet(ids->GetCutsceneMotionPackSet(m_eventId));
            m_player->SetResources(
                FromChain<Rtm::RtmEventBodyResource>(event, System::kSlotCutsceneData),
                FromChain<Rtm::RtmAppScriptResource>(event, System::kSlotCutsceneScript),
                FromChain<Rtm::RtmAppScriptResource>(event, System::kSlotCutsceneProgram),
                FromChain<LightArea::LightAreaDataResource>(event, System::kSlotLightAreaData),
                FromChain<Rtm::RtmAppScriptResource>(event, System::kSlotCutsceneCollisionScript),
                FromChain<Rtm::RtmLoadListResource>(event, System::kSlotCutsceneLoadList),
                FromChain<Effect::EffectDataResource>(effects, System::kSlotEffectData),
                FromChain<Rtm::RtmMotionPackResource>(motions, System::kSlotCutsceneMotionPack),
                m_services->GetEventBgmId(m_eventId));
        }
        PushState(kOpen);
        return true;
    }
    case kOpen:
        if (m_player != nullptr)
            m_player->UpdateLoading();
        PushState(kWaitPlayRequest);
        return true;
    case kWaitPlayRequest:
        if (m_playRequested == 0)
            return false;
        m_playRequested = 0;
        m_saved.Capture();
        PushState(PlayerReady() ? kStart : kPrepare);
        return true;
    case kPrepare:
        if (!PlayerReady())
            return false;
        HideLoading();
        PushState(kStart);
        return true;
    case kStart:
        if (m_loadingShown != 0)
            HideLoading();
        m_services->ReleaseMovie(m_eventId);
        m_services->MarkCollectionObtained(m_eventId);
        m_services->MarkEventWatched(m_eventId);
        m_services->SetEffectEventPause(true);
        m_services->CancelPostEffect(kEventPostEffectPriority);
        m_services->CloseSubtitle();
        m_services->StartFadeIn(kFadeFrames);
        m_services->EnterEventSound();
        PushState(kPlay);
        return true;
    case kPlay: {
        const bool finished = m_player != nullptr && m_player->IsFinished();
        if (!finished && m_skipRequested == 0) {
            if (m_player != nullptr)
                m_player->Advance(dt, flag);
            return false;
        }
        // A skipped event cuts straight back: no black fade-out.
        if (finished)
            m_services->StartBlackFadeOut(kFadeFrames);
        m_services->LeaveEventSound();
        m_services->SetEffectEventPause(false);
        PushState(kStop);
        return true;
    }
    case kStop:
        if (m_player != nullptr)
            m_player->End();
        ReleaseEventBanks();
        PushState(kStartAreaRefresh);
        return true;
    case kStartAreaRefresh:
        if (StageAreaManager::GetInstance()->AreAreaLoadsReady()) {
            PushState(kRestore);
            return true;
        }
        StageAreaManager::GetInstance()->RequestActiveAreaLoads();
        ShowLoading();
        PushState(kWaitAreaRefresh);
        return true;
    case kWaitAreaRefresh:
        if (!StageAreaManager::GetInstance()->AreAreaLoadsReady())
            return false;
        HideLoading();
        PushState(kRestore);
        return true;
    case kRestore:
        m_saved.Apply();
        m_eventId = kNoEvent;
        m_playRequested = 0;
        m_skipRequested = 0;
        m_loadingShown = 0;
        m_lightReported = 0;
        m_saved.Clear();
        PushState(kIdle);
        return true;
    default:
        return false;
    }
}

void IngameRtmManager::SetStageSlotCount(int32_t n)
{
    StageAreaManager::GetInstance()->SetReservedStageSlots(n);
    if (n <= 0) {
        m_stageSlots.clear();
        return;
    }
    const BankManager* bank = StageBankManager::GetInstance();
    for (int32_t slot = 0; slot < bank->GetSlotCount() && static_cast<int32_t>(m_stageSlots.size()) < n; ++slot)
        if (bank->IsSlotFree(slot) && !HasStageSlot(slot))
            m_stageSlots.push_back(static_cast<uint32_t>(slot));
    while (static_cast<int32_t>(m_stageSlots.size()) > n)
        m_stageSlots.pop_back();
}

void IngameRtmManager::AddCharacterSlot(int32_t slot, uint32_t slotCount)
{
    const uint64_t entry = (uint64_t{std::max(slotCount, 1u)} << 32) | static_cast<uint32_t>(slot);
    for (uint64_t existing : m_characterSlots)
        if (SlotOf(existing) == static_cast<uint32_t>(slot))
            return;
    m_characterSlots.push_back(entry);
}

bool IngameRtmManager::HasStageSlot(int32_t slot) const
{
    return std::any_of(m_stageSlots.begin(), m_stageSlots.end(),
                       [slot](uint64_t entry) { return SlotOf(entry) == static_cast<uint32_t>(slot); });
}

int32_t IngameRtmManager::StageSlotOf(int32_t entry) const
{
    if (entry < 0 || entry >= static_cast<int32_t>(m_stageSlots.size()))
        return -1;
    return static_cast<int32_t>(SlotOf(m_stageSlots[static_cast<size_t>(entry)]));
}

int32_t IngameRtmManager::CharacterSlotOf(int32_t entry) const
{
    if (entry < 0 || entry >= static_cast<int32_t>(m_characterSlots.size()))
        return -1;
    return static_cast<int32_t>(SlotOf(m_characterSlots[static_cast<size_t>(entry)]));
}

uint32_t IngameRtmManager::LoadToCharacterBank(const System::LoadsetList& list, int32_t entry)
{
    const int32_t slot = CharacterSlotOf(entry);
    if (slot < 0)
        return 0;
    return CharacterBankManager::GetInstance()->LoadLoadsetListToSlot(
        list, slot, static_cast<int32_t>(CountOf(m_characterSlots[static_cast<size_t>(entry)])),
        kEventCharacterInstance);
}

uint32_t IngameRtmManager::LoadToStageBank(const System::LoadsetList& list, int32_t entry)
{
    const int32_t slot = StageSlotOf(entry);
    return slot < 0 ? 0 : StageBankManager::GetInstance()->LoadLoadsetListToSlot(list, slot, 1, 0);
}

void IngameRtmManager::GetStageBankLoadsets(int32_t entry, System::LoadsetList& out) const
{
    const int32_t slot = StageSlotOf(entry);
    if (slot >= 0)
        StageBankManager::GetInstance()->CopySlotIds(slot, out);
}

void IngameRtmManager::GetCharacterBankLoadsets(int32_t entry, System::LoadsetList& out) const
{
    const int32_t slot = CharacterSlotOf(entry);
    if (slot >= 0)
        CharacterBankManager::GetInstance()->CopySlotIds(slot, out);
}

uint32_t IngameRtmManager::ReleaseStageBank(int32_t entry)
{
    const int32_t slot = StageSlotOf(entry);
    if (slot < 0)
        return 0;
    System::LoadsetList held;
    StageBankManager::GetInstance()->CopySlotIds(slot, held);
    if (held.empty() || HoldsRegisteredStage(held))
        return 0;
    return StageBankManager::GetInstance()->ReleaseSlot(slot);
}

uint32_t IngameRtmManager::ReleaseCharacterBank(int32_t entry)
{
    const int32_t slot = CharacterSlotOf(entry);
    return slot < 0 ? 0 : CharacterBankManager::GetInstance()->ReleaseSlot(slot);
}

}  // namespace Game
