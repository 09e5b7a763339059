#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"

#include <algorithm>
#include <iterator>

#include "layout/services/layout_story_services.h"
#include "system/pause_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/layout_draw_contexts.h"
#include "layout/layout_kinds.h"
#include "layout/layout_system.h"

namespace Layout {
namespace {

alignas(LayoutManager) unsigned char g_managerStorage[sizeof(LayoutManager)];
std::atomic<LayoutManager*> g_manager{nullptr};

// The pause level at which the manager's step is skipped whole.
constexpr int32_t kSkipPauseLevel = 3;
constexpr int32_t kScreenStateWaiting = 2;
// Calls of SetScreenState(2) from 0 or 1 that only count.
constexpr int32_t kScreenStateWaitCalls = 3;
// Longest screen set (set 3).
constexpr int32_t kMaxScreenSetKinds = 64;

// Draw-context kinds that narrow what is updated or drawn.
constexpr int32_t kDrawContextCommonOnly = 3;
constexpr int32_t kDrawContextMenuOnly = 4;
constexpr int32_t kDrawContextLoadingOnly = 5;
constexpr int32_t kCommonOnlyKinds[] = {6, 4, 8, 7, 23, 20, 28, 39, 40};
constexpr int32_t kMenuOnlyKinds[] = {6, 4, 8, 7, 23, 21, 28, 39, 40};
constexpr int32_t kLoadingOnlyKinds[] = {6, 8, 7, 4, 29, 30};

template <size_t N>
bool Lists(const int32_t (&kinds)[N], int32_t kind)
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

bool MayDraw(int32_t drawContextKind, int32_t kind)
{
    switch (drawContextKind) {
    case kDrawContextCommonOnly:
        return Lists(kCommonOnlyKinds, kind);
    case kDrawContextMenuOnly:
        return Lists(kMenuOnlyKinds, kind);
    case kDrawContextLoadingOnly:
        return Lists(kLoadingOnlyKinds, kind);
    default:
        return true;
    }
}

}  // namespace

LayoutManager* LayoutManager::Create()
{
    Destroy();
    auto* manager = ::new (g_managerStorage) LayoutManager();
    g_manager.store(manager, std::memory_order_release);
    return manager;
}

void LayoutManager::Destroy()
{
    LayoutManager* manager = g_manager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager != nullptr)
        manager->~LayoutManager();
}

LayoutManager* LayoutManager::GetInstance()
{
    return g_manager.load(std::memory_order_acquire);
}

LayoutManager::LayoutManager()
{
    std::fill(std::begin(m_pendingLoads), std::end(m_pendingLoads), -1);
    std::fill(std::begin(m_pendingUnloads), std::end(m_pendingUnloads), -1);
    // Without the layout arena (tools, early start-up) the lists grow on
    // first use instead.
    if (System::get_layout_allocator() != nullptr) {
        constexpr size_t kReserved = 128;
        m_groups.reserve(kReserved);
        m_unloadList.reserve(kReserved);
        m_destroyList.reserve(kReserved);
        m_loadList.reserve(kReserved);
    }
    RequestCommonTextures();
}

void LayoutManager::BeginFrame(Graphics::RenderFrame* frame)
{
    m_fieldPlayFlag = false;
    m_frameToken = frame != nullptr ? frame->GetAllocator().Allocate(1, nullptr) : nullptr;
}

void LayoutManager::Update()
{
    // The pause menu and the inventory raise kind 0 and keep animating, so
    // only level 3 stops the step.
    if (Game::PauseManager::GetInstance()->GetPauseLevel() == kSkipPauseLevel)
        return;
    UpdateMainLayouts();
    TakePendingRings();
    ProcessLists();
}

void LayoutManager::UpdateMainLayouts()
{
    // By index: a layout's Update may request work, never add a group.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const int32_t kind = m_groups[i].kind;
        if (m_drawContextKind == kDrawContextMenuOnly && !Lists(kMenuOnlyKinds, kind))
            continue;
        LayoutBase* main = FindLayout(kind);
        if (main != nullptr && main->activeFlag)
            main->Update();
    }
}

void LayoutManager::TakePendingRings()
{
    for (int32_t& slot : m_pendingUnloads) {
        if (slot == -1)
            break;
        RequestUnload(slot);
        slot = -1;
    }
    m_pendingUnloadNext = 0;
    for (int32_t& slot : m_pendingLoads) {
        if (slot == -1)
            break;
        RequestLoad(slot, false);
        slot = -1;
    }
    m_pendingLoadNext = 0;
}

void LayoutManager::ProcessLists()
{
    const LayoutSystem* system = LayoutSystem::GetInstance();
    auto busy = [system] { return system != nullptr && system->IsBusy(); };
    // Runs each entry of a list unless the render thread is busy with the
    // layouts; what waits stays, in order, for a later step.
    auto process = [&busy](auto& list, auto run) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto entry = list[i];
            if (busy())
                list[kept++] = entry;
            else
                run(entry);
        }
        list.resize(kept);
    };
    process(m_loadList, [this](const LoadRequest& request) { LoadKind(request.kind, request.counted); });
    process(m_destroyList, [this](int32_t kind) { DestroyInstance(kind, kMainLayoutKey); });
    process(m_unloadList, [this](int32_t kind) { ReleaseKind(kind, kMainLayoutKey); });
}

void LayoutManager::QueueDraw(Graphics::RenderFrame* frame)
{
    LayoutSystemLock lock;
    if (m_drawContextKind == kDrawContextMap || m_drawContextKind == kDrawContextCostume)
        InstallLayoutDrawContext(frame, m_drawContextKind);
    for (int32_t priority = 0; priority < kDrawPriorityCount; ++priority) {
        for (size_t i = 0; i < m_groups.size(); ++i) {
            // The group at hand holds its main layout: no search of the
            // groups by kind for each group and priority.
            const LayoutGroup& group = m_groups[i];
            const int32_t kind = group.kind;
            const auto found = group.instances.find(kMainLayoutKey);
            LayoutBase* main = found != group.instances.end() ? found->second : nullptr;
            if (main == nullptr || !main->visibleFlag || main->drawPriority != priority)
                continue;
            if (MayDraw(m_drawContextKind, kind))
                main->QueueDraw(frame, nullptr);
        }
    }
}

void LayoutManager::RequestLoad(int32_t kind, bool counted)
{
    if (IsValidLayoutKind(kind))
        m_loadList.push_back(LoadRequest{kind, counted});
}

void LayoutManager::RequestUnload(int32_t kind)
{
    if (IsValidLayoutKind(kind) && std::find(m_unloadList.begin(), m_unloadList.end(), kind) == m_unloadList.end())
        m_unloadList.push_back(kind);
}

void LayoutManager::RequestDestroy(int32_t kind)
{
    if (IsValidLayoutKind(kind))
        m_destroyList.push_back(kind);
}

bool LayoutManager::IsUnloadQueued(int32_t kind) const
{
    if (std::find(m_unloadList.begin(), m_unloadList.end(), kind) != m_unloadList.end())
        return true;
    return std::find(std::begin(m_pendingUnloads), std::end(m_pendingUnloads), kind) != std::end(m_pendingUnloads);
}

bool LayoutManager::PostLoad(int32_t kind)
{
    if (!IsValidLayoutKind(kind) || m_pendingLoads[m_pendingLoadNext] != -1)
        return false;
    m_pendingLoads[m_pendingLoadNext] = kind;
    m_pendingLoadNext = (m_pendingLoadNext + 1) % kPendingRingSize;
    return true;
}

bool LayoutManager::PostUnload(int32_t kind)
{
    if (!IsValidLayoutKind(kind) || m_pendingUnloads[m_pendingUnloadNext] != -1)
        return false;
    m_pendingUnloads[m_pendingUnloadNext] = kind;
    m_pendingUnloadNext = (m_pendingUnloadNext + 1) % kPendingRingSize;
    return true;
}

void LayoutManager::RequestLoadSet(int32_t set)
{
    int32_t kinds[kMaxScreenSetKinds];
    const int32_t count = GetScreenSet(set, m_missionKind, GetMissionTitleKind(), kinds, kMaxScreenSetKinds);
    for (int32_t i = 0; i < count; ++i)
        RequestLoad(kinds[i], false);
}

void LayoutManager::RequestUnloadSet(int32_t set)
{
    int32_t kinds[kMaxScreenSetKinds];
    const int32_t count = GetScreenSet(set, m_missionKind, GetMissionTitleKind(), kinds, kMaxScreenSetKinds);
    for (int32_t i = 0; i < count; ++i)
        RequestUnload(kinds[i]);
}

bool LayoutManager::IsSetLoaded(int32_t set) const
{
    int32_t kinds[kMaxScreenSetKinds];
    const int32_t count = GetScreenSet(set, m_missionKind, GetMissionTitleKind(), kinds, kMaxScreenSetKinds);
    for (int32_t i = 0; i < count; ++i)
        if (!IsLayoutLoaded(kinds[i]))
            return false;
    return true;
}

bool LayoutManager::HasVariants(int32_t kind)
{
    return FindLayoutPartList(kind) != nullptr;
}

const int32_t* LayoutManager::GetVariantList(int32_t kind)
{
    const LayoutPartList* list = FindLayoutPartList(kind);
    return list != nullptr ? list->parts : nullptr;
}

int32_t LayoutManager::GetVariantCount(int32_t kind)
{
    const LayoutPartList* list = FindLayoutPartList(kind);
    return list != nullptr ? list->count : 0;
}

int32_t LayoutManager::FindVariantIndex(int32_t kind, int32_t partKind)
{
    const LayoutPartList* list = FindLayoutPartList(kind);
    if (list == nullptr)
        return 0;
    int32_t i = 0;
    while (i < list->count && list->parts[i] != partKind)
        ++i;
    return i;
}

void LayoutManager::SetScreenState(int32_t state)
{
    if (state == kScreenStateWaiting && (m_screenState == 0 || m_screenState == 1)) {
        if (m_stateWaitCount < kScreenStateWaitCalls)
            ++m_stateWaitCount;
        else
            m_screenState = state;
        return;
    }
    m_screenState = state;
    m_stateWaitCount = 0;
}

void LayoutManager::SetMission(int32_t missionId)
{
    m_missionId = missionId;
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(missionId, &start);
    m_missionKind = point != nullptr ? point->resolvedPlayerKind : 0;
}

int32_t LayoutManager::GetMissionTitleKind() const
{
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(m_missionId, &start);
    return point != nullptr ? MissionDataManager::GetMission(point->missionRecordIndex).titlePicture : -1;
}

void CreateLayoutManager()
{
    LayoutManager::Create();
}

void ReleaseLayoutManager()
{
    LayoutManager::Destroy();
}

void BeginLayoutStep(Graphics::RenderFrame* frame)
{
    if (LayoutManager* manager = LayoutManager::GetInstance())
        manager->BeginFrame(frame);
}

void EndLayoutStep()
{
    if (LayoutManager* manager = LayoutManager::GetInstance())
        manager->Update();
}

void UpdateDrawContexts(Graphics::RenderFrame* frame)
{
    if (LayoutManager* manager = LayoutManager::GetInstance())
        manager->QueueDraw(frame);
}

void CreateInputWaitState()
{
}

void UpdateInputWait()
{
}

}  // namespace Layout
