#include "system/stage_area_manager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "system/bank/bank_kinds.h"
#include "system/collision_world_setup.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/milestone_report.h"
#include "system/stage_area_data.h"

namespace Game {
namespace {

// The filter value both game event groups carry.
constexpr int32_t kAreaEventFilter = 7;
// The pause counter of areas, story and zones.
constexpr int32_t kAreaPauseKind = 1;

StageAreaPauseHook g_pauseCounter = nullptr;

void ChangeAreaPause(bool raise)
{
    if (g_pauseCounter != nullptr)
        g_pauseCounter(kAreaPauseKind, raise);
}
constexpr uint32_t kBoxSide = 1;
constexpr uint32_t kProbeSide = 0;
constexpr uint64_t kAreaCategoryBits = 1;   // category 0
constexpr uint64_t kProbeCategoryBits = 2;  // category 1
constexpr const char* kEventAreaName = "event_area_";

int32_t IndexOf(uint32_t stageId)
{
    return System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(stageId);
}

bool IsLoadedInABank(uint32_t stageId)
{
    const int32_t index = IndexOf(stageId);
    return StageBankManager::GetInstance()->IsLoadsetLoaded(index, 0) ||
           BgBankManager::GetInstance()->IsLoadsetLoaded(index, 0);
}

// The identifiers not 0 of the loads, visible ones in front (each before
// those already there), the others after them in file order.
GameStage::GameStageManager::StageIdList BuildLoadList(const StageArea::LoadArray& loads, size_t count)
{
    GameStage::GameStageManager::StageIdList list;
    for (size_t i = 0; i < count; ++i) {
        const StageAreaLoad& load = loads[i];
        if (load.stageId == 0)
            continue;
        if (load.isView != 0)
            list.insert(list.begin(), load.stageId);
        else
            list.push_back(load.stageId);
    }
    return list;
}

void ShowOrHide(const StageArea::LoadArray& loads, size_t count)
{
    GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    for (size_t i = 0; i < count; ++i) {
        const StageAreaLoad& load = loads[i];
        if (load.stageId == 0)
            continue;
        if (load.isView != 0)
            GameStage::EnableStage(IndexOf(load.stageId));
        else
            stages->DisableStage(IndexOf(load.stageId));
    }
}

// The stage loads a change of area asks for: every background load and the
// counted stage loads, those with a stage.
size_t CountRequestedLoads(const StageArea& area, int32_t reserved)
{
    size_t count = 0;
    for (const StageAreaLoad& load : area.backgroundLoads)
        count += load.stageId != 0 ? 1 : 0;
    const size_t counted =
        std::min(static_cast<size_t>(StageAreaManager::kMaxReservedStageSlots - reserved), area.stageLoads.size());
    for (size_t i = 0; i < counted; ++i)
        count += area.stageLoads[i].stageId != 0 ? 1 : 0;
    return count;
}

Math::Vector4 AboveBy(const Math::Vector4& p, float up)
{
    return Math::Vector4{p.x, p.y + up, p.z, 1.0f};
}

}  // namespace

void SetStageAreaPauseHook(StageAreaPauseHook hook)
{
    g_pauseCounter = hook;
}

void StageAreaManager::ActivateStageArea::MarkTouched(qmgl::CCollisionObject* a, qmgl::CCollisionObject* b)
{
    qmgl::CCollisionObject* box = a != nullptr && a->categoryBits == kAreaCategoryBits ? a : b;
    if (box == nullptr || box->categoryBits != kAreaCategoryBits || box->userData == nullptr)
        return;
    static_cast<StageArea*>(box->userData)->touched = 1;
}

StageAreaManager* StageAreaManager::GetInstance()
{
    return System::SingletonPtr<StageAreaManager>::GetInstance();
}

StageAreaManager::~StageAreaManager()
{
    DestroyHandler();
    if (m_probe != nullptr)
        m_probe->ReleaseReference();
    m_probe = nullptr;
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
    FreeEventArea();
}

template <typename F>
void StageAreaManager::ForEachArea(F&& f) const
{
    for (StageAreaDataResource* data : m_data)
        for (StageArea* area : data->areas)
            f(area);
}

void StageAreaManager::DestroyHandler()
{
    if (m_handler == nullptr)
        return;
    m_handler->~AreaEventHandler();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(m_handler);
    m_handler = nullptr;
}

void StageAreaManager::FreeEventArea()
{
    StageArea::Destroy(m_eventArea);
    m_eventArea = nullptr;
}

void StageAreaManager::JoinGroup(qmgl::CCollisionObject* object, uint32_t side)
{
    if (m_world == nullptr || m_handler == nullptr || !m_handler->IsRegistered() || object == nullptr)
        return;
    if ((object->groupBits & (uint32_t{1} << m_handler->groupIndex)) == 0)
        m_world->AddPairEventMember(m_handler->groupIndex, object, side);
}

void StageAreaManager::Initialize()
{
    // The handler's group and the probe live in the old world: both go first.
    DestroyHandler();
    if (m_probe != nullptr) {
        if (m_world != nullptr)
            m_world->RemoveObject(m_probe);
        m_probe->ReleaseReference();
        m_probe = nullptr;
    }
    for (StageAreaDataResource* data : m_data)
        for (qmgl::CCollisionObject* box : data->boxes)
            if (box != nullptr && m_world != nullptr)
                m_world->RemoveObject(box);
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = System::CreateCollisionWorld(System::kCollisionWorldKindGame, System::CollisionWorldDescription{});

    if (m_world != nullptr) {
        qmgl::IMemoryAllocator* arena = System::get_game_allocator();
        void* memory = arena != nullptr ? arena->Allocate(sizeof(AreaEventHandler), &qmgl::kDefaultTag) : nullptr;
        if (memory != nullptr)
            m_handler = ::new (memory) AreaEventHandler(m_world, kAreaEventFilter);
        for (StageAreaDataResource* data : m_data)
            for (qmgl::CCollisionObject* box : data->boxes)
                if (box != nullptr && m_world->AddObject(box))
                    JoinGroup(box, kBoxSide);
    }

    if (qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance()) {
        m_probe = system->CreateCylinder(Math::Vector4{0, 0, 0, 0}, Math::Vector4{0, 1, 0, 0}, kProbeHalfLength, 1.0f);
        if (m_probe != nullptr) {
            m_probe->categoryBits = kProbeCategoryBits;
            m_probe->ignoreMask = kProbeCategoryBits;
            m_probe->SetExtents(Math::Vector4{1.0f, kProbeHalfLength, 1.0f, 0.0f});
            if (m_world != nullptr && m_world->AddObject(m_probe))
                JoinGroup(m_probe, kProbeSide);
        }
    }
    MakeEventArea();
}

void StageAreaManager::MakeEventArea()
{
    FreeEventArea();
    m_eventArea = StageArea::Create();
    if (m_eventArea == nullptr)
        return;
    m_eventArea->name = kEventAreaName;
    if (m_activeArea != nullptr) {
        for (const StageAreaLoad& load : m_activeArea->backgroundLoads)
            m_eventArea->AddLoad(load);
        for (const StageAreaLoad& load : m_activeArea->stageLoads)
            m_eventArea->AddLoad(load);
        return;
    }
    m_eventArea->AddLoad(StageAreaLoad{0, 1, 1, 1});
    for (int i = 0; i < 3; ++i)
        m_eventArea->AddLoad(StageAreaLoad{0, 0, 0, 1});
}

void StageAreaManager::Reset()
{
    if (m_paused != 0)
        Resume();
    m_enabled = 1;
    m_mode = kFollowPlayer;
    m_paused = 0;
    m_unusedScale = 1.0f;
    m_reservedStageSlots = 0;
    FreeEventArea();
    m_currentArea = nullptr;
    m_activeArea = nullptr;
    // The boxes leave the world before it goes; their data keeps them.
    while (!m_data.empty())
        RemoveAreaData(*m_data.begin());
    if (m_probe != nullptr) {
        if (m_world != nullptr)
            m_world->RemoveObject(m_probe);
        m_probe->ReleaseReference();
        m_probe = nullptr;
    }
    DestroyHandler();
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

void StageAreaManager::AddAreaData(StageAreaDataResource* data)
{
    if (data == nullptr || !m_data.insert(data).second)
        return;
    if (m_world == nullptr)
        return;
    for (qmgl::CCollisionObject* box : data->boxes)
        if (box != nullptr && m_world->AddObject(box))
            JoinGroup(box, kBoxSide);
}

void StageAreaManager::RemoveAreaData(StageAreaDataResource* data)
{
    auto found = m_data.find(data);
    if (found == m_data.end())
        return;
    for (StageArea* area : data->areas) {
        if (m_currentArea == area)
            m_currentArea = nullptr;
        if (m_activeArea == area)
            m_activeArea = nullptr;
    }
    for (qmgl::CCollisionObject* box : data->boxes) {
        if (box == nullptr || m_world == nullptr)
            continue;
        if (m_handler != nullptr && m_handler->IsRegistered() &&
            (box->groupBits & (uint32_t{1} << m_handler->groupIndex)) != 0)
            m_world->RemoveObjectFromEventGroup(m_handler->groupIndex, box);
        m_world->RemoveObject(box);
    }
    m_data.erase(found);
}

void StageAreaManager::Update()
{
    ForEachArea([](StageArea* area) { area->touched = 0; });
    if (m_world != nullptr) {
        m_world->Update(true, true, true, true, false, nullptr, nullptr, 0, false);
        m_world->DispatchEvents(false, nullptr);
    }
    if (m_currentArea != nullptr && (m_currentArea->touched == 0 || m_currentArea->enabled == 0)) {
        m_currentArea = nullptr;
        StageArea* first = nullptr;
        ForEachArea([&](StageArea* area) {
            if (first == nullptr && area->touched != 0 && area->enabled != 0)
                first = area;
        });
        if (first != nullptr) {
            m_currentArea = first;
            m_activeArea = first;
            if (m_mode != kEventMode)
                RequestEnteredAreaLoads(first);
        }
        return;
    }
    int32_t bar = m_currentArea != nullptr ? m_currentArea->nextZone : -1;
    bool replaced = false;
    ForEachArea([&](StageArea* area) {
        if (area->touched != 0 && area->enabled != 0 && area->nextZone > bar) {
            m_currentArea = area;
            m_activeArea = area;
            bar = area->nextZone;
            replaced = true;
        }
    });
    if (replaced && m_mode != kEventMode)
        RequestEnteredAreaLoads(m_currentArea);
}

void StageAreaManager::RequestEnteredAreaLoads(StageArea* area)
{
    System::ReportMilestone("stage areas: %s is current, loads requested for %zu stage(s)", area->name.c_str(),
                            CountRequestedLoads(*area, m_reservedStageSlots));
    RequestAreaLoads(area, 0);
}

void StageAreaManager::UpdateProbe()
{
    if (m_probe == nullptr || m_surroundings == nullptr)
        return;
    if (m_mode == kFollowCamera) {
        Math::Vector4 camera;
        if (m_surroundings->GetCameraPosition(&camera))
            m_probe->SetPosition(AboveBy(camera, kProbeHalfLength));
        return;
    }
    Math::Matrix44 matrix;
    float minY = 0.0f;
    float maxY = 0.0f;
    if (!m_surroundings->GetPlayerPose(&matrix, &minY, &maxY))
        return;
    const float half = (maxY - minY) * 0.5f;
    const Math::Vector4& origin = matrix.r[3];
    const Math::Vector4& up = matrix.r[1];
    m_probe->SetPosition(Math::Vector4{origin.x + up.x * half, origin.y + up.y * half, origin.z + up.z * half, 1.0f});
    Math::Quaternion rotation;
    Math::QuaternionFromMatrix(&rotation, matrix);
    m_probe->SetRotation(rotation);
}

void StageAreaManager::Resume()
{
    if (m_surroundings != nullptr)
        m_surroundings->HideLoading();
    ChangeAreaPause(false);
    m_paused = 0;
}

void StageAreaManager::UpdateLoadingPause()
{
    if (m_enabled == 0)
        return;
    const bool ready = AreAreaLoadsReady();
    if (m_paused == 0 && !ready) {
        if (m_surroundings != nullptr)
            m_surroundings->ShowLoading();
        ChangeAreaPause(true);
        m_paused = 1;
    } else if (m_paused != 0 && ready) {
        Resume();
    }
}

bool StageAreaManager::AreAreaLoadsReady() const
{
    const StageArea* area = GetGoverningArea();
    if (area == nullptr)
        return true;
    for (const StageAreaLoad& load : area->backgroundLoads)
        if (load.stageId != 0 && load.isView == 1 && !IsLoadedInABank(load.stageId))
            return false;
    const size_t counted = std::min(static_cast<size_t>(kMaxReservedStageSlots - m_reservedStageSlots),
                                    area->stageLoads.size());
    size_t tested = 0;
    for (const StageAreaLoad& load : area->stageLoads) {
        if (tested == counted)
            break;
        if (load.stageId == 0 || load.isView != 1)
            continue;
        ++tested;
        if (!IsLoadedInABank(load.stageId))
            return false;
    }
    return true;
}

void StageAreaManager::RequestAreaLoads(StageArea* area, int32_t stageMode)
{
    if (area == nullptr)
        return;
    GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    stages->RequestBankLoads(BuildLoadList(area->backgroundLoads, area->backgroundLoads.size()),
                             GameStage::kBackgroundBank, 0);
    ShowOrHide(area->backgroundLoads, area->backgroundLoads.size());

    const size_t counted = std::min(static_cast<size_t>(kMaxReservedStageSlots - m_reservedStageSlots),
                                    area->stageLoads.size());
    stages->RequestBankLoads(BuildLoadList(area->stageLoads, counted), GameStage::kStageBank, stageMode);
    ShowOrHide(area->stageLoads, counted);

    GameStage::GameStageManager::StageIdList registered;
    stages->GetRegisteredStages(GameStage::kStageBank, registered);
    for (uint32_t stageId : registered)
        if (!area->Lists(stageId))
            stages->DisableStage(IndexOf(stageId));
}

void StageAreaManager::RequestActiveAreaLoads()
{
    RequestAreaLoads(GetGoverningArea(), 0);
}

void StageAreaManager::SetReservedStageSlots(int32_t n)
{
    // A saved count outside 0-3 would let "3 - reserved" exceed 3.
    m_reservedStageSlots = std::clamp(n, 0, kMaxReservedStageSlots);
    RequestAreaLoads(GetGoverningArea(), 1);
}

void StageAreaManager::SelectArea(int32_t i)
{
    if (i < 0)
        return;
    int32_t position = 0;
    StageArea* chosen = nullptr;
    ForEachArea([&](StageArea* area) {
        if (position++ == i)
            chosen = area;
    });
    if (chosen == nullptr)
        return;
    m_currentArea = chosen;
    m_activeArea = chosen;
}

int32_t StageAreaManager::GetActiveAreaIndex() const
{
    int32_t position = 0;
    int32_t found = -1;
    ForEachArea([&](StageArea* area) {
        if (found < 0 && area == m_activeArea)
            found = position;
        ++position;
    });
    return m_activeArea != nullptr ? found : -1;
}

StageArea* StageAreaManager::GetGoverningArea() const
{
    return m_mode == kEventMode ? m_eventArea : m_activeArea;
}

void StageAreaManager::SetMode(int32_t mode)
{
    if (mode == m_mode)
        return;
    if (m_mode == kEventMode)
        RequestAreaLoads(m_activeArea, 0);
    m_mode = mode;
}

void StageAreaManager::SetEnabled(bool flag)
{
    const uint8_t value = flag ? 1 : 0;
    if (value == m_enabled)
        return;
    m_enabled = value;
    if (value == 0 && m_paused != 0)
        Resume();
}

void StageAreaManager::SetAreaEnabledByName(const char* name, bool flag)
{
    if (name == nullptr)
        return;
    const size_t length = std::strlen(name);
    StageArea* match = nullptr;
    ForEachArea([&](StageArea* area) {
        if (match == nullptr && area->name.size() == length && std::memcmp(area->name.data(), name, length) == 0)
            match = area;
    });
    if (match != nullptr)
        match->enabled = flag ? 1 : 0;
}

void StageAreaManager::SetProbePosition(const Math::Vector4& p)
{
    if (m_probe != nullptr)
        m_probe->SetPosition(AboveBy(p, kProbeHalfLength));
}

void StageAreaManager::ClearEventLoads()
{
    if (m_eventArea == nullptr)
        return;
    m_eventArea->backgroundLoads.clear();
    m_eventArea->stageLoads.clear();
}

void StageAreaManager::AddEventLoad(uint32_t stageId, bool isView, bool isBackground)
{
    if (m_eventArea != nullptr)
        m_eventArea->AddLoad(StageAreaLoad{stageId, static_cast<uint8_t>(isView ? 1 : 0),
                                           static_cast<uint8_t>(isBackground ? 1 : 0), 1});
}

void StageAreaManager::RequestEventAreaLoads()
{
    RequestAreaLoads(m_eventArea, 0);
}

}  // namespace Game
