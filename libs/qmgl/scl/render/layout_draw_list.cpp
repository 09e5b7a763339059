#include "qmgl/scl/render/layout_draw_list.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl::scl {

namespace {

constexpr uint64_t kBumpAlignment = 16;

uint64_t AlignUp16(uint64_t value) { return (value + kBumpAlignment - 1) & ~(kBumpAlignment - 1); }

// Mask sources (quads of the mask-writer style) and numbered primitives
// share the list's mask numbers.
bool IsMaskSource(IDrawItem* item)
{
    IQuadDrawItem* quad = item->AsQuad();
    return quad != nullptr && quad->GetQuadKind() == kQuadMaskWriter;
}

bool IsNumberedPrimitive(const IDrawItem* item)
{
    return item->GetDrawKind() == kDrawKindCommandList && item->IsMasked();
}

}  // namespace

S_TEXT_RUN_RECORD* CopyTextRecord(S_TEXT_RUN_RECORD* destination, const S_TEXT_RUN_RECORD* source)
{
    *destination = *source;
    return destination;
}

S_TEXT_STYLE* CopyTextStyle(S_TEXT_STYLE* destination, const S_TEXT_STYLE* source)
{
    *destination = *source;
    return destination;
}

CLayoutDrawList* CLayoutDrawList::Create(IMemoryAllocator* allocator, CAllocatorHolder* holder,
                                         CLayoutDisplay* owner, const S_DRAW_LIST_SETUP& setup)
{
    if (allocator == nullptr || holder == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CLayoutDrawList), alignof(CLayoutDrawList), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* list = new (memory) CLayoutDrawList(allocator, holder, owner, setup);
    list->SetReferenceCount(1);
    if (!list->AllocateStorage()) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

CLayoutDrawList::CLayoutDrawList(IMemoryAllocator* allocator, CAllocatorHolder* holder, CLayoutDisplay* owner,
                                 const S_DRAW_LIST_SETUP& setup)
    : m_allocator(allocator), m_holder(holder), m_owner(owner), m_setup(setup)
{
    CAllocatorHolder::Retain(holder);
    m_batches.SetAllocator(holder);
    m_collection.SetAllocator(holder);
    m_textRecords.SetAllocator(holder);
}

bool CLayoutDrawList::AllocateStorage()
{
    if (m_setup.nodeCount != 0) {
        const uint64_t bytes = uint64_t{m_setup.nodeCount} * sizeof(S_DRAW_LIST_NODE);
        m_nodeBlock = m_allocator->AllocateAligned(bytes, alignof(S_DRAW_LIST_NODE), &kLayoutTag);
        if (m_nodeBlock == nullptr)
            return false;
        m_nodes.Attach(static_cast<S_DRAW_LIST_NODE*>(m_nodeBlock), m_setup.nodeCount);
    }
    if (m_setup.batching != 0) {
        m_batches.Reserve(kBatchReserve);
        if (m_batches.GetCapacity() < kBatchReserve)
            return false;
    }
    m_collection.Reserve(kCollectionReserve);
    m_textRecords.Reserve(m_setup.recordReserve);
    if (m_collection.GetCapacity() < kCollectionReserve || m_textRecords.GetCapacity() < m_setup.recordReserve)
        return false;
    const uint64_t bumpBytes = m_setup.snapshotBytes + m_setup.extraBytes;
    if (bumpBytes != 0) {
        m_bump.base = static_cast<uint8_t*>(m_allocator->AllocateAligned(bumpBytes, kBumpAlignment, &kLayoutTag));
        if (m_bump.base == nullptr)
            return false;
        m_bump.size = bumpBytes;
        m_copyItems = m_setup.snapshotBytes != 0 ? 1 : 0;
    }
    if (m_setup.textureSlots != 0) {
        m_textures = static_cast<const void**>(
            m_allocator->AllocateCleared(uint64_t{m_setup.textureSlots} * sizeof(void*), &kLayoutTag));
        if (m_textures == nullptr)
            return false;
    }
    return true;
}

CLayoutDrawList::~CLayoutDrawList() { ReleaseAll(); }

void CLayoutDrawList::ReleaseAll()
{
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
    if (m_indexBuffer != nullptr)
        m_indexBuffer->ReleaseReference();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_nodes.Release();
    m_batches.Release();
    m_collection.Release();
    m_textRecords.Release();
    if (m_allocator != nullptr) {
        if (m_bump.base != nullptr)
            m_allocator->Free(m_bump.base);
        if (m_nodeBlock != nullptr)
            m_allocator->Free(m_nodeBlock);
        if (m_textures != nullptr)
            m_allocator->Free(m_textures);
    }
    m_bump = {};
    m_nodeBlock = nullptr;
    m_textures = nullptr;
    m_textureCount = 0;
    m_owner = nullptr;
    m_vertexWrite = nullptr;
    m_indexWrite = nullptr;
    m_batchIndex = -1;
    m_recording = 0;
    m_copyItems = 0;
    m_next = this;
    m_previous = this;
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
}

void CLayoutDrawList::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutDrawList();
    allocator->Free(this);
}

void CLayoutDrawList::LinkAfter(CLayoutDrawList* previous)
{
    CLayoutDrawList* next = previous->m_next;
    m_next = next;
    m_previous = previous;
    previous->m_next = this;
    next->m_previous = this;
}

bool CLayoutDrawList::Open(int32_t viewIndex)
{
    if (m_recording != 0)
        return false;
    if (m_copyItems != 0)
        m_bump.Reset();
    Clear();
    m_maskCount = 0;
    m_textureCount = 0;
    // Jobs the renderer finished with since the last build go now.
    if (CLayoutJobQueue* queue = m_owner != nullptr ? m_owner->GetJobQueue() : nullptr)
        queue->DrainReleases();
    m_recording = 1;
    m_viewIndex = viewIndex;
    m_viewValid = 0;
    m_viewWidth = 0;
    m_viewHeight = 0;
    // The view's camera is copied, so the renderer draws with the camera of
    // this build even when the view moves before the list is drawn.
    CLayoutSystem* system = viewIndex != -1 ? GetCurrentLayoutSystem() : nullptr;
    if (const S_LAYOUT_VIEW* view = system != nullptr ? system->GetView(viewIndex) : nullptr) {
        static_cast<S_CAMERA&>(m_viewCamera) = view->camera;
        m_viewMode = view->mode;
        m_viewWidth = view->width;
        m_viewHeight = view->height;
        m_viewValid = 1;
    }
    return true;
}

bool CLayoutDrawList::GetDrawTarget(S_DRAW_TARGET* out) const
{
    if (out == nullptr || m_viewValid == 0 || m_viewWidth <= 0 || m_viewHeight <= 0)
        return false;
    out->target = nullptr;
    out->width = m_viewWidth;
    out->height = m_viewHeight;
    out->viewProjection = m_viewCamera.viewProjection;
    return true;
}

void CLayoutDrawList::Clear()
{
    m_nodes.Clear();
    m_batches.Clear();
    m_batchIndex = -1;
    m_textRecords.Clear();
}

bool CLayoutDrawList::AddTextures(const IDrawItem* item, uint32_t* added)
{
    *added = 0;
    m_collection.Clear();
    const ITexturedDrawItem* textured = item->AsTextured();
    if (textured == nullptr)
        return true;
    textured->CollectTextures(&m_collection);
    // Count first, so that a full table refuses the item before anything changes.
    uint32_t fresh = 0;
    for (uint32_t i = 0; i < m_collection.GetCount(); ++i) {
        const void* texture = *m_collection.At(i);
        bool seen = FindTexture(texture) >= 0;
        for (uint32_t j = 0; j < i && !seen; ++j)
            seen = *m_collection.At(j) == texture;
        if (!seen)
            ++fresh;
    }
    if (uint64_t{m_textureCount} + fresh > m_setup.textureSlots)
        return false;
    *added = fresh;
    return true;
}

int32_t CLayoutDrawList::FindTexture(const void* texture) const
{
    for (uint32_t i = 0; i < m_textureCount; ++i) {
        if (m_textures[i] == texture)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool CLayoutDrawList::HasRoomFor(uint32_t items, uint64_t copyBytes) const
{
    if (uint64_t{m_nodes.GetCount()} + items > m_nodes.GetCapacity())
        return false;
    if (m_copyItems == 0)
        return true;
    // Each item and its geometry copy may each start with an alignment step.
    const uint64_t end = m_bump.used + copyBytes + uint64_t{items} * 2 * kBumpAlignment;
    return end <= m_bump.size;
}

bool CLayoutDrawList::AddItem(IQuadGeometry* geometry, IDrawItem* item, bool copyGeometry, int32_t* maskCount)
{
    if (item == nullptr || m_nodes.GetCount() >= m_nodes.GetCapacity())
        return false;
    const bool maskSource = IsMaskSource(item);
    const bool numbered = IsNumberedPrimitive(item);
    if ((maskSource || numbered) && m_maskCount >= kMaxMaskItems)
        return false;
    uint32_t freshTextures = 0;
    if (item->HasTextures() && !AddTextures(item, &freshTextures))
        return false;

    // The room check counts both alignment steps, so that an item is either
    // copied whole or refused with the list unchanged (never replaced by a
    // snapshot written to nowhere).
    const uint64_t snapshotBytes = m_copyItems != 0 ? item->GetSnapshotSize() : 0;
    const bool copyGeometryNow =
        m_copyItems != 0 && copyGeometry && geometry != nullptr && geometry->IsReady();
    const uint64_t geometryBytes = copyGeometryNow ? geometry->GetSnapshotSize() : 0;
    if (m_copyItems != 0) {
        uint64_t end = m_bump.used;
        if (snapshotBytes != 0)
            end = AlignUp16(end) + snapshotBytes;
        if (geometryBytes != 0)
            end = AlignUp16(end) + geometryBytes;
        if (end > m_bump.size)
            return false;
    }
    const uint64_t mark = m_bump.used;
    if (snapshotBytes != 0) {
        IDrawItem* snapshot = item->WriteSnapshot(m_bump.Allocate(snapshotBytes, kBumpAlignment));
        if (snapshot == nullptr) {
            m_bump.used = mark;
            return false;
        }
        item = snapshot;
    }
    if (geometryBytes != 0) {
        IQuadGeometry* copy = geometry->CreateSnapshot(m_bump.Allocate(geometryBytes, kBumpAlignment));
        if (copy == nullptr) {
            if (snapshotBytes != 0)
                item->~IDrawItem();
            m_bump.used = mark;
            return false;
        }
        geometry = copy;
    }

    for (uint32_t i = 0; i < m_collection.GetCount() && freshTextures != 0; ++i) {
        const void* texture = *m_collection.At(i);
        if (FindTexture(texture) < 0) {
            m_textures[m_textureCount++] = texture;
            --freshTextures;
        }
    }
    m_nodes.Add(S_DRAW_LIST_NODE{item, 0, geometry, 0, 0});
    if (maskSource) {
        ++m_maskCount;
    } else if (numbered) {
        ++m_maskCount;
        item->SetNumber(m_maskCount);
    }
    if (maskCount != nullptr)
        *maskCount = m_maskCount;
    return true;
}

void CLayoutDrawList::RemoveLastItem()
{
    S_DRAW_LIST_NODE last{};
    if (!m_nodes.RemoveLast(&last) || last.item == nullptr)
        return;
    if ((IsMaskSource(last.item) || IsNumberedPrimitive(last.item)) && m_maskCount > 0)
        --m_maskCount;
}

bool CLayoutDrawList::VisitLayout(const CLayout* layout)
{
    if (m_recording == 0 || layout == nullptr)
        return true;
    const auto& panes = layout->GetPaneList();
    bool all = true;
    for (prvt::ListNode* node = panes.First(); node != nullptr; node = panes.Next(node)) {
        CPane* pane = *prvt::S_SCL_LIST_EX<CPane*>::ValueOf(node);
        if (pane != nullptr && pane->GetParent() == nullptr && !pane->DrawTree(this, false))
            all = false;
    }
    return all;
}

bool CLayoutDrawList::VisitPanes(CPane* const* panes, uint32_t count)
{
    if (m_recording == 0 || panes == nullptr || count == 0)
        return true;
    bool all = true;
    for (uint32_t i = 0; i < count; ++i) {
        CPane* pane = panes[i];
        if (pane != nullptr && pane->GetParent() == nullptr && !pane->DrawTree(this, false))
            all = false;
    }
    return all;
}

bool CLayoutDrawList::ReserveTextCell(int32_t position[2], int32_t width, int32_t height)
{
    return m_owner != nullptr && m_owner->ReserveTextCell(position, width, height);
}

void CLayoutDrawList::GetTextAreaSize(int32_t out[2]) const
{
    out[0] = 0;
    out[1] = 0;
    if (m_owner != nullptr)
        m_owner->GetTextAreaSize(out);
}

void CLayoutDrawList::AdvanceVertices(uint32_t bytes)
{
    m_vertexBytesWritten += bytes;
    if (m_vertexWrite != nullptr)
        m_vertexWrite += bytes;
}

void CLayoutDrawList::AdvanceIndices(uint32_t bytes)
{
    m_indexBytesWritten += bytes;
    if (m_indexWrite != nullptr)
        m_indexWrite += bytes;
}

uint32_t CLayoutDrawList::GetVertexCount() const
{
    return m_setup.vertexStride > 0 ? m_vertexBytesWritten / static_cast<uint32_t>(m_setup.vertexStride) : 0;
}

namespace {

float NodeKey(const S_DRAW_LIST_NODE& node)
{
    float key = 0.0f;
    std::memcpy(&key, &node.sortKey, sizeof(key));
    return key;
}

// Whether `b` must come before `a` (a stable merge takes from the first
// run unless this holds).
bool TakeSecond(const S_DRAW_LIST_NODE& a, const S_DRAW_LIST_NODE& b, bool descending)
{
    return CompareDrawDepth(NodeKey(b), NodeKey(a)) == (descending ? 1 : 2);
}

}  // namespace

bool CLayoutDrawList::SortByDistance(const Math::Vector4& point, bool descending)
{
    if (m_recording == 0)
        return false;
    const uint32_t count = m_nodes.GetCount();
    if (count < 2) {
        if (count == 1)
            m_nodes.At(0)->sortKey = 0;
        return true;
    }
    auto* scratch = static_cast<S_DRAW_LIST_NODE*>(
        m_allocator->AllocateAligned(sizeof(S_DRAW_LIST_NODE) * count, alignof(S_DRAW_LIST_NODE), &kLayoutTag));
    if (scratch == nullptr)
        return false;
    S_DRAW_LIST_NODE* nodes = m_nodes.At(0);
    for (uint32_t i = 0; i < count; ++i) {
        float distance = 0.0f;
        if (const Math::Matrix44* world = nodes[i].item->GetWorldMatrix()) {
            const float dx = world->r[3].x - point.x;
            const float dy = world->r[3].y - point.y;
            const float dz = world->r[3].z - point.z;
            distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        std::memcpy(&nodes[i].sortKey, &distance, sizeof(distance));
    }
    // Bottom-up merge sort: runs of `width` nodes merged pairwise into the
    // other buffer, which then becomes the source.
    S_DRAW_LIST_NODE* from = nodes;
    S_DRAW_LIST_NODE* to = scratch;
    for (uint32_t width = 1; width < count; width *= 2) {
        for (uint32_t left = 0; left < count; left += 2 * width) {
            const uint32_t middle = left + width < count ? left + width : count;
            const uint32_t right = left + 2 * width < count ? left + 2 * width : count;
            uint32_t i = left;
            uint32_t j = middle;
            for (uint32_t k = left; k < right; ++k) {
                if (i < middle && (j >= right || !TakeSecond(from[i], from[j], descending)))
                    to[k] = from[i++];
                else
                    to[k] = from[j++];
            }
        }
        S_DRAW_LIST_NODE* swap = from;
        from = to;
        to = swap;
    }
    if (from != nodes)
        std::memcpy(nodes, from, sizeof(S_DRAW_LIST_NODE) * count);
    m_allocator->Free(scratch);
    return true;
}

}  // namespace qmgl::scl
