#include "system/game_stage_manager.h"

#include <algorithm>
#include <new>

#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Game {
namespace GameStage {
namespace {

// The character-body category the push-normal handler watches.
constexpr int32_t kPushCategory = 7;
// The categories kept in the handler's group, in the order they are added.
constexpr uint32_t kGroupCategories[] = {1, 0, 7};

uint32_t StageIdOf(int32_t index)
{
    return System::LoadSetIdHelper::GetInstance()->GetStageId(index);
}

int32_t IndexOf(uint32_t stageId)
{
    return System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(stageId);
}

StageRegistryServices g_registry;

bool StageExists(uint32_t stageId)
{
    return g_registry.exists != nullptr && g_registry.exists(stageId);
}

bool StageIsActive(uint32_t stageId)
{
    return g_registry.isActive != nullptr && g_registry.isActive(stageId);
}

void ActivateLiveStage(uint32_t stageId)
{
    if (g_registry.activate != nullptr)
        g_registry.activate(stageId);
}

void DeactivateLiveStage(uint32_t stageId)
{
    if (g_registry.deactivate != nullptr)
        g_registry.deactivate(stageId);
}

}  // namespace

void SetStageRegistryServices(const StageRegistryServices& services)
{
    g_registry = services;
}

const StageRegistryServices& GetStageRegistryServices()
{
    return g_registry;
}

GameStageManager* GameStageManager::GetInstance()
{
    return System::SingletonPtr<GameStageManager>::GetInstance();
}

GameStageManager::~GameStageManager()
{
    DestroyHandler();
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

BankManager* GameStageManager::BankOf(int32_t bank)
{
    if (bank == kBackgroundBank)
        return BgBankManager::GetInstance();
    if (bank == kStageBank)
        return StageBankManager::GetInstance();
    return nullptr;
}

void GameStageManager::DestroyHandler()
{
    if (m_handler == nullptr)
        return;
    m_handler->~PushNormalHandler();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(m_handler);
    m_handler = nullptr;
}

void GameStageManager::SetCollisionWorld(qmgl::CCollisionWorld* world)
{
    if (world != nullptr)
        world->AddReference();
    if (m_world != nullptr && m_world != world)
        DestroyHandler();  // its group lives in the old world
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = world;
    if (world == nullptr)
        return;
    DestroyHandler();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(PushNormalHandler), &qmgl::kDefaultTag) : nullptr;
    if (memory != nullptr)
        m_handler = ::new (memory) PushNormalHandler(world, kPushCategory);
}

void GameStageManager::RemovePushCategories()
{
    if (m_world == nullptr || m_handler == nullptr || !m_handler->IsRegistered())
        return;
    for (uint32_t category : kGroupCategories)
        m_world->RemovePartyEventCategory(m_handler->groupIndex, category);
}

void GameStageManager::AddPushCategories()
{
    if (m_world == nullptr || m_handler == nullptr || !m_handler->IsRegistered())
        return;
    for (uint32_t category : kGroupCategories)
        m_world->AddPartyEventCategory(m_handler->groupIndex, category);
}

void GameStageManager::RefreshPushCategories()
{
    AddPushCategories();
}

void GameStageManager::StepWorld()
{
    if (m_world == nullptr)
        return;
    m_world->Update(true, true, true, true, false, nullptr, nullptr, 0, false);
    m_world->DispatchEvents(false, nullptr);
}

GameStageManager::RegisteredStage* GameStageManager::RegisterStage(int32_t index, int32_t bank)
{
    auto found = m_stages.find(index);
    if (found != m_stages.end())
        return &found->second;
    RegisteredStage entry;
    entry.bank = bank;
    return &m_stages.emplace(index, entry).first->second;
}

const GameStageManager::RegisteredStage* GameStageManager::FindRegistered(int32_t index) const
{
    auto found = m_stages.find(index);
    return found != m_stages.end() ? &found->second : nullptr;
}

void GameStageManager::RestoreStages(const StageSaveRecord records[kStageSaveRecordCount])
{
    for (int32_t i = 0; i < kStageSaveRecordCount; ++i) {
        if (records[i].loadSetIndex == System::kNoLoadSet)
            continue;
        RegisterStage(records[i].loadSetIndex, records[i].bank);
        SetStageEnabled(records[i].loadSetIndex, records[i].enabled != 0);
    }
}

void GameStageManager::SaveStages(StageSaveRecord records[kStageSaveRecordCount]) const
{
    for (int32_t i = 0; i < kStageSaveRecordCount; ++i)
        records[i] = StageSaveRecord{};
    int32_t n = 0;
    for (const auto& [index, entry] : m_stages) {
        if (n == kStageSaveRecordCount)
            break;
        records[n++] = StageSaveRecord{index, entry.bank, entry.enabled != 0 ? 1 : 0};
    }
}

bool GameStageManager::ActivateStage(uint32_t stageId)
{
    if (!StageExists(stageId) || StageIsActive(stageId))
        return false;
    RemovePushCategories();
    ActivateLiveStage(stageId);
    AddPushCategories();
    return true;
}

bool GameStageManager::DeactivateStage(uint32_t stageId)
{
    if (!StageExists(stageId) || !StageIsActive(stageId))
        return false;
    RemovePushCategories();
    DeactivateLiveStage(stageId);
    AddPushCategories();
    StepWorld();
    return true;
}

void GameStageManager::DisableStage(int32_t index)
{
    auto found = m_stages.find(index);
    if (found == m_stages.end())
        return;
    found->second.enabled = 0;
    DeactivateStage(StageIdOf(index));
}

void GameStageManager::DisableAllStages()
{
    for (auto& entry : m_stages)
        DisableStage(entry.first);
}

void GameStageManager::SetStageEnabled(int32_t index, bool enable)
{
    auto found = m_stages.find(index);
    if (found == m_stages.end())
        return;
    found->second.enabled = enable ? 1 : 0;
    if (const uint32_t stageId = StageIdOf(index); StageExists(stageId)) {
        if (enable)
            ActivateStage(stageId);
        else
            DeactivateStage(stageId);
        return;
    }
    if (enable)
        TryCreatePending(index, found->second);
}

bool GameStageManager::TryCreatePending(int32_t index, RegisteredStage& entry)
{
    BankManager* bank = BankOf(entry.bank);
    if (bank == nullptr || !bank->IsCommandDone(entry.commandNumber))
        return false;
    entry.commandNumber = 0;
    if (!CreateStage(index))
        return false;
    AddPushCategories();
    return true;
}

void GameStageManager::UpdatePendingStages()
{
    for (auto& [index, entry] : m_stages) {
        if (entry.enabled != 0 && !StageExists(StageIdOf(index)))
            TryCreatePending(index, entry);
    }
}

bool GameStageManager::CreateStage(int32_t index)
{
    LoadSet* set = System::FindLiveLoadSet(index);
    if (set == nullptr || !set->IsReady())
        return false;
    RemovePushCategories();
    const uint32_t stageId = StageIdOf(index);
    if (g_registry.create == nullptr || !g_registry.create(stageId, *set, m_world)) {
        AddPushCategories();
        return false;
    }
    ActivateLiveStage(stageId);
    // A stage's areas go on at creation when it belongs to the zone group
    // in place or being moved to (sub-zones and zones 6-9 share groups).
    const int32_t group = System::LoadSetIdHelper::GetInstance()->GetStageGroup(index);
    if (group >= 0 && g_registry.isZoneGroup != nullptr && g_registry.isZoneGroup(group) &&
        m_areaSwitch != nullptr)
        m_areaSwitch->SwitchOn(*set, stageId);
    return true;
}

void GameStageManager::SwitchAreas(int32_t index, bool on)
{
    LoadSet* set = System::FindLiveLoadSet(index);
    const uint32_t stageId = StageIdOf(index);
    if (set == nullptr || m_areaSwitch == nullptr)
        return;
    if (on && StageExists(stageId))
        m_areaSwitch->SwitchOn(*set, stageId);
    else if (!on)
        m_areaSwitch->SwitchOff(*set);
}

void GameStageManager::ApplyAreaData()
{
    for (const auto& [index, entry] : m_stages) {
        if (System::FindLiveLoadSet(index) != nullptr && StageExists(StageIdOf(index)))
            SwitchAreas(index, entry.enabled != 0);
    }
}

void GameStageManager::RequestBankLoads(const StageIdList& stageIds, int32_t bank, int32_t mode)
{
    BankManager* manager = BankOf(bank);
    if (manager == nullptr)
        return;
    struct Working {
        int32_t index;
        uint8_t enabled;
    };
    std::vector<Working> working;
    for (const auto& [index, entry] : m_stages) {
        if (entry.bank == bank)
            working.push_back({index, entry.enabled});
    }
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    std::vector<int32_t> toLoad;
    for (uint32_t id : stageIds) {
        const int32_t index = IndexOf(id);
        // A stage without a load set has nothing to load.
        if (index == System::kNoLoadSet || manager->IsLoadsetRequested(index, 0))
            continue;
        if (bank == kStageBank && ids->GetStageFlag(index) != 0)
            continue;
        toLoad.push_back(index);
    }
    int32_t releases = mode == 1 ? static_cast<int32_t>(working.size())
                                 : static_cast<int32_t>(toLoad.size()) - manager->CountFreeSlots();
    // More free slots than new loads releases nothing (not a negative count).
    releases = std::max(releases, 0);
    for (int32_t pass = 0; pass < releases && !working.empty(); ++pass) {
        std::stable_sort(working.begin(), working.end(),
                         [](const Working& a, const Working& b) { return a.enabled < b.enabled; });
        auto victim = working.end();
        for (auto it = working.begin(); it != working.end(); ++it) {
            const uint32_t id = StageIdOf(it->index);
            if (std::find(stageIds.begin(), stageIds.end(), id) == stageIds.end()) {
                victim = it;
                break;
            }
        }
        if (victim == working.end())
            continue;
        const int32_t index = victim->index;
        RemoveStage(index);
        m_stages.erase(index);
        manager->ReleaseLoadset(index, 0);
        working.erase(victim);
    }
    for (int32_t index : toLoad) {
        const uint32_t command = manager->LoadLoadsetToSlot(index, -1, 1, 0);
        if (!IsRegistered(index)) {
            RegisteredStage* entry = RegisterStage(index, bank);
            entry->commandNumber = command;
        }
    }
}

void GameStageManager::GetRegisteredStages(int32_t bank, StageIdList& out) const
{
    for (const auto& [index, entry] : m_stages) {
        if (entry.bank == bank)
            out.push_back(StageIdOf(index));
    }
}

void GameStageManager::GetFlaggedStagesOfZone(int32_t zone, StageIdList& out) const
{
    if (zone == 0)
        return;
    out.clear();
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (int32_t index = 0; index < System::kLoadSetCount; ++index) {
        if (ids->GetStageGroup(index) == zone && ids->GetStageFlag(index) != 0)
            out.push_back(ids->GetStageId(index));
    }
}

int32_t GameStageManager::GetStageZoneOf(uint32_t stageId) const
{
    return System::LoadSetIdHelper::GetInstance()->GetStageGroup(IndexOf(stageId));
}

void GameStageManager::RemoveStage(int32_t index)
{
    const uint32_t stageId = StageIdOf(index);
    if (!StageExists(stageId))
        return;
    RemovePushCategories();
    DeactivateLiveStage(stageId);
    AddPushCategories();
    if (g_registry.destroy != nullptr)
        g_registry.destroy(stageId);
    if (LoadSet* set = System::FindLiveLoadSet(index); set != nullptr && m_areaSwitch != nullptr)
        m_areaSwitch->SwitchOff(*set);
    StepWorld();
}

void GameStageManager::RemoveAllStages()
{
    for (const auto& entry : m_stages)
        RemoveStage(entry.first);
    m_stages.clear();
}

void GameStageManager::Finalize()
{
    RemoveAllStages();
    DestroyHandler();
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

void EnableStage(int32_t index)
{
    GameStageManager::GetInstance()->SetStageEnabled(index, true);
}

}  // namespace GameStage
}  // namespace Game
