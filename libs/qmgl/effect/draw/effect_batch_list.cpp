#include "qmgl/effect/draw/effect_batch_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/draw/effect_view_camera.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

// The group record.
constexpr uint32_t kGroupHandleAt = 0;
constexpr uint32_t kGroupPlacementsAt = 8;
constexpr uint32_t kGroupRadiusAt = 16;
constexpr uint32_t kGroupCountAt = 22;
// The draw command.
constexpr uint32_t kCommandBatchAt = 8;
constexpr uint32_t kCommandItemAt = 16;
// The placement's element [1][3]: visibility and alpha factor.
constexpr uint32_t kPlacementVisibleFloat = 7;

// (x, y, z, w) x m, row vectors.
void BatchTransform(const float v[4], const Math::Matrix44& m, float out[4])
{
    const float* r = &m.r[0].x;
    for (int c = 0; c < 4; ++c)
        out[c] = v[0] * r[c] + v[1] * r[4 + c] + v[2] * r[8 + c] + v[3] * r[12 + c];
}

Math::Matrix44 BatchMultiply(const Math::Matrix44& a, const Math::Matrix44& b)
{
    Math::Matrix44 out;
    for (int r = 0; r < 4; ++r)
        BatchTransform(&a.r[r].x, b, &out.r[r].x);
    return out;
}

Math::Matrix44 PlacementMatrix(const float* placement)
{
    Math::Matrix44 m;
    std::memcpy(static_cast<void*>(&m), placement, sizeof(m));
    return m;
}

}  // namespace

CEffectBatchList::CEffectBatchList(IMemoryAllocator* allocator, uint8_t* arena, uint64_t bytes)
    : CCommandArena(allocator, arena, bytes), m_commandCursor(arena)
{
}

CEffectBatchList* CEffectBatchList::Create(IMemoryAllocator* allocator, uint32_t size)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr || size == 0)
        return nullptr;
    void* block = allocator->AllocateCleared(sizeof(CEffectBatchList) + uint64_t{size}, &kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* arena = static_cast<uint8_t*>(block) + sizeof(CEffectBatchList);
    auto* list = new (block) CEffectBatchList(allocator, arena, size);
    list->SetReferenceCount(1);
    return list;
}

CEffectBatchList* CEffectBatchList::CreateSized(IMemoryAllocator* allocator, uint32_t entries, int32_t placements,
                                                uint32_t groups)
{
    // Computed in 64 bits: a negative placement count or a size past 2^31
    // is refused instead of wrapping into a small arena.
    if (placements < 0)
        return nullptr;
    const uint64_t size = (uint64_t{entries} + groups) * kEffectBatchEntryBytes +
                          uint64_t{static_cast<uint32_t>(placements)} * kEffectPlacementBytes;
    if (size > kEffectBatchListMaxBytes || size > UINT32_MAX)
        return nullptr;
    return Create(allocator, static_cast<uint32_t>(size));
}

bool CEffectBatchList::AddGroup(CEffectHandle* handle, const float* placements, uint16_t count, float radius)
{
    // Groups stay below the entries and commands a draw has written.
    if (m_commandCursor > FrontCursor())
        SetFrontCursor(m_commandCursor);
    uint8_t* group = TakeBackRecord();
    if (group == nullptr)
        return false;
    std::memset(group, 0, kEffectBatchGroupBytes);
    StoreField(group, kGroupHandleAt, handle);
    StoreField(group, kGroupPlacementsAt, placements);
    StoreField(group, kGroupRadiusAt, radius);
    StoreField(group, kGroupCountAt, count);
    return true;
}

bool CEffectBatchList::InsertSorted(float key, const uint8_t* group, const float* placement)
{
    uint8_t* base = ArenaStart();
    if (base + (uint64_t{m_entryCount} + 1) * kEffectBatchEntryBytes > BackEnd())
        return false;
    auto* entries = reinterpret_cast<S_EFFECT_BATCH_ENTRY*>(base);
    uint32_t at = 0;
    while (at < m_entryCount && !(entries[at].key > key))
        ++at;
    std::memmove(&entries[at + 1], &entries[at], (m_entryCount - at) * sizeof(S_EFFECT_BATCH_ENTRY));
    entries[at] = S_EFFECT_BATCH_ENTRY{key, 0, group, placement};
    ++m_entryCount;
    return true;
}

bool CEffectBatchList::AppendEntry(float key, const uint8_t* group, const float* placement)
{
    uint8_t* base = ArenaStart();
    if (base + (uint64_t{m_entryCount} + 1) * kEffectBatchEntryBytes > BackEnd())
        return false;
    auto* entries = reinterpret_cast<S_EFFECT_BATCH_ENTRY*>(base);
    // The spare word keeps the arrival order for the sort.
    entries[m_entryCount] = S_EFFECT_BATCH_ENTRY{key, m_entryCount, group, placement};
    ++m_entryCount;
    return true;
}

void CEffectBatchList::SortEntries()
{
    auto* entries = reinterpret_cast<S_EFFECT_BATCH_ENTRY*>(ArenaStart());
    std::sort(entries, entries + m_entryCount, [](const S_EFFECT_BATCH_ENTRY& a, const S_EFFECT_BATCH_ENTRY& b) {
        return a.key < b.key || (a.key == b.key && a.reserved < b.reserved);
    });
}

void CEffectBatchList::AddDrawCommand(void* batch, float depth)
{
    if (BackEnd() - m_commandCursor < static_cast<intptr_t>(kEffectBatchCommandBytes)) {
        ++m_statistics.commandsRefused;
        return;
    }
    uint8_t* command = m_commandCursor;
    std::memset(command, 0, kEffectBatchCommandBytes);
    StoreField(command, 0, kEffectBatchCommandKind);
    StoreField(command, kCommandBatchAt, batch);
    StoreField(command, kCommandItemAt, m_currentItem);
    if (m_queue != nullptr)
        m_queue->AddSortedItemTagged(command, depth, m_currentModelData);
    m_commandCursor += kEffectBatchCommandBytes;
}

void CEffectBatchList::DrawSorted(CEffectRenderQueue* queue, const CEffectViewCamera* camera)
{
    m_queue = queue;
    m_entryCount = 0;
    m_currentModelData = 0;
    m_commandCursor = ArenaStart();
    SetFrontCursor(ArenaStart());
    if (camera == nullptr)
        return;
    const Math::Matrix44& vp = camera->viewProjection;
    const Math::Matrix44& p = camera->projection;
    // Groups lie from the back end upwards, the first added highest.
    const uint32_t groups = BackRecordCount();
    for (uint32_t g = 0; g < groups; ++g) {
        const uint8_t* group = ArenaEnd() - uint64_t{g + 1} * kEffectBatchGroupBytes;
        auto* handle = LoadField<CEffectHandle*>(group, kGroupHandleAt);
        const auto* placements = LoadField<const float*>(group, kGroupPlacementsAt);
        if (handle == nullptr || placements == nullptr || handle->GetInstanceCount() == 0)
            continue;
        const float r = LoadField<float>(group, kGroupRadiusAt);
        const float rx = std::fabs(r * p.r[0].x);
        const float ry = std::fabs(r * p.r[1].y);
        const float rz = std::fabs(r * (-p.r[2].z - p.r[2].w));
        Math::Matrix44 world;
        handle->GetInstance(0)->GetMatrix(0, &world);
        const Math::Matrix44 toClip = BatchMultiply(world, vp);
        const uint16_t count = LoadField<uint16_t>(group, kGroupCountAt);
        for (uint32_t k = 0; k < count; ++k) {
            const float* placement = placements + uint64_t{k} * 16;
            if (!(placement[kPlacementVisibleFloat] > 0.0f))
                continue;
            float c[4];
            BatchTransform(placement + 12, toClip, c);
            const float w = std::fabs(c[3]);
            const bool visible = -w < c[2] + rz && c[2] - rz < w && -w < c[0] + rx && c[0] - rx < w &&
                                 -w < c[1] + ry && c[1] - ry < w;
            if (!visible)
                continue;
            if (!AppendEntry(w, group, placement)) {
                // One more visible placement than the entries hold: this
                // call draws nothing.
                ++m_statistics.entriesOverflowed;
                m_entryCount = 0;
                return;
            }
        }
    }
    SortEntries();
    m_commandCursor = ArenaStart() + uint64_t{m_entryCount} * kEffectBatchEntryBytes;
    SetFrontCursor(m_commandCursor);
    if (m_entryCount == 0)
        return;
    ++m_statistics.draws;
    DrawEntries(camera);
    SetFrontCursor(m_commandCursor);
}

void CEffectBatchList::DrawEntries(const CEffectViewCamera* camera)
{
    const S_EFFECT_BATCH_ENTRY* entries = GetEntries();
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        if (BackEnd() - m_commandCursor < static_cast<intptr_t>(kEffectBatchCommandBytes))
            break;
        auto* handle = LoadField<CEffectHandle*>(entries[i].group, kGroupHandleAt);
        m_currentModelData = reinterpret_cast<uintptr_t>(handle->GetTexturePack());
        // The placement's space becomes the camera's world space.
        CEffectViewCamera moved = *camera;
        const Math::Matrix44 placement = PlacementMatrix(entries[i].placement);
        moved.view = BatchMultiply(placement, camera->view);
        moved.rolledView = BatchMultiply(placement, camera->rolledView);
        moved.viewProjection = BatchMultiply(placement, camera->viewProjection);
        m_currentItem = entries[i].placement;
        for (uint32_t n = 0; n < handle->GetInstanceCount(); ++n)
            handle->GetInstance(n)->QueueDraw(&m_sink, &moved);
    }
    m_currentItem = nullptr;
}

void ForwardDepthSortedDraw(CEffectRenderQueue* queue, CEffectBatchList* list)
{
    list->DrawSorted(queue, &queue->GetCamera());
}

}  // namespace qmgl
