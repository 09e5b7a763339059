#include "qmgl/scl/render/layout_display.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"

namespace qmgl::scl {

namespace {

constexpr int32_t kBufferDynamic = 1;
constexpr int32_t kIndexFormat16 = 1;

}  // namespace

CLayoutDisplay* CLayoutDisplay::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CLayoutDisplay), alignof(CLayoutDisplay), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* display = new (memory) CLayoutDisplay(allocator);
    display->SetReferenceCount(1);
    return display;
}

CLayoutDisplay::CLayoutDisplay(IMemoryAllocator* allocator) : m_allocator(allocator) {}

CLayoutDisplay::~CLayoutDisplay() { ReleaseAll(); }

void CLayoutDisplay::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutDisplay();
    allocator->Free(this);
}

bool CLayoutDisplay::SetupRing(CGraphicsDevice* device, const S_DRAW_RING_SETUP& setup)
{
    if (setup.count < 1 || setup.count > kMaxRingSize || m_count != 0)
        return false;
    m_holder = CAllocatorHolder::Create(m_allocator, m_allocator);
    if (m_holder == nullptr)
        return false;
    m_lists.SetAllocator(m_holder);
    m_pairs.SetAllocator(m_holder);
    const auto count = static_cast<uint32_t>(setup.count);
    m_lists.Reserve(count);
    m_pairs.Reserve(count);
    if (m_lists.GetCapacity() < count || m_pairs.GetCapacity() < count) {
        ReleaseAll();
        return false;
    }
    S_DRAW_LIST_SETUP listSetup;
    listSetup.nodeCount = setup.nodesPerList;
    listSetup.snapshotBytes = setup.snapshotBytes;
    listSetup.extraBytes = setup.extraBytes;
    listSetup.textureSlots = setup.textureSlots;
    listSetup.recordReserve = setup.recordReserve;
    listSetup.vertexBytes = setup.vertexBytes;
    listSetup.indexBytes = setup.indexBytes;
    listSetup.batching = setup.batching;
    listSetup.largestBatch = setup.largestBatch;
    listSetup.vertexStride = setup.vertexStride;
    for (uint32_t i = 0; i < count; ++i) {
        CLayoutDrawList* list = CLayoutDrawList::Create(m_allocator, m_holder, this, listSetup);
        if (list == nullptr) {
            ReleaseAll();
            return false;
        }
        if (i != 0)
            list->LinkAfter(*m_lists.At(i - 1));
        m_lists.Add(list);
    }
    if (device != nullptr) {
        for (uint32_t i = 0; i < count; ++i) {
            CVertexBuffer* vertices = device->CreateVertexBuffer(nullptr, setup.vertexBytes, kBufferDynamic);
            CIndexBuffer* indices =
                vertices != nullptr ? device->CreateIndexBuffer(nullptr, setup.indexBytes, kIndexFormat16, kBufferDynamic)
                                    : nullptr;
            if (indices == nullptr) {
                if (vertices != nullptr)
                    vertices->ReleaseReference();
                ReleaseAll();
                return false;
            }
            m_pairs.Add(S_DRAW_BUFFER_PAIR{vertices, indices, nullptr});
        }
        for (uint32_t i = 0; i < count; ++i)
            m_pairs.At(i)->next = m_pairs.At((i + 1) % count);
    }
    m_offscreenText = setup.offscreenText;
    if (setup.offscreenText != 0) {
        m_textAreaWidth = setup.textAreaWidth;
        m_textAreaHeight = setup.textAreaHeight;
    }
    m_userData = setup.userData;
    if (setup.fontContext != nullptr)
        CSafeResource::AddRef(setup.fontContext);
    if (m_fontContext != nullptr)
        CSafeResource::Release(m_fontContext);
    m_fontContext = setup.fontContext;
    if (setup.jobQueue != nullptr)
        setup.jobQueue->AddReference();
    m_jobQueue = setup.jobQueue;
    m_count = setup.count;
    m_writeList = *m_lists.At(0);
    return true;
}

void CLayoutDisplay::ReleaseAll()
{
    for (uint32_t i = 0; i < m_lists.GetCount(); ++i)
        (*m_lists.At(i))->ReleaseReference();
    m_lists.Release();
    for (uint32_t i = 0; i < m_pairs.GetCount(); ++i) {
        m_pairs.At(i)->vertices->ReleaseReference();
        m_pairs.At(i)->indices->ReleaseReference();
    }
    m_pairs.Release();
    if (m_jobQueue != nullptr)
        m_jobQueue->ReleaseReference();
    m_jobQueue = nullptr;
    if (m_fontContext != nullptr)
        CSafeResource::Release(m_fontContext);
    m_fontContext = nullptr;
    m_packer.Release();
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
    m_textAreaWidth = 0;
    m_textAreaHeight = 0;
    m_offscreenText = 0;
    m_userData = nullptr;
    m_currentPair = nullptr;
    m_writeList = nullptr;
    m_displayList = nullptr;
    m_displayHeld = nullptr;
    m_buildHeld = nullptr;
    m_count = 0;
}

CLayoutDrawList* CLayoutDisplay::AcquireForBuild()
{
    ScopedCriticalSection guard(m_lock);
    if (m_buildHeld != nullptr || m_writeList == nullptr || !m_writeList->TryLock())
        return nullptr;
    m_buildHeld = m_writeList;
    if (m_offscreenText != 0 && m_textAreaWidth > 0 && m_textAreaHeight > 0)
        m_packer.Init(m_allocator, static_cast<uint32_t>(m_textAreaWidth), static_cast<uint32_t>(m_textAreaHeight),
                      kTextCellSpacing);
    return m_buildHeld;
}

void CLayoutDisplay::ReleaseBuild(bool publish)
{
    ScopedCriticalSection guard(m_lock);
    m_packer.Reset();
    if (publish && m_writeList != nullptr) {
        CLayoutDrawList* next = m_writeList->GetNext();
        bool blocked = false;
        if (next == m_displayList) {
            if (m_displayHeld != nullptr)
                blocked = true;
            else
                m_displayList = nullptr;
        }
        // The write position moves only onto a list nobody holds.
        if (!blocked && next != m_writeList && next->TryLock()) {
            m_writeList = next;
            next->Unlock();
        }
        if (m_jobQueue != nullptr)
            m_jobQueue->TransferAndSort();
    }
    if (m_buildHeld != nullptr)
        m_buildHeld->Unlock();
    m_buildHeld = nullptr;
}

CLayoutDrawList* CLayoutDisplay::AcquireForDisplay(bool latest)
{
    ScopedCriticalSection guard(m_lock);
    if (m_displayHeld != nullptr || m_writeList == nullptr)
        return nullptr;
    if (!latest && m_displayList != nullptr && m_count >= 3) {
        CLayoutDrawList* next = m_displayList->GetNext();
        if (next == m_writeList) {
            // Nothing newer: the same picture is shown again.
            if (!m_displayList->TryLock())
                return nullptr;
        } else {
            if (!next->TryLock())
                return nullptr;
            m_displayList = next;
        }
        m_displayHeld = m_displayList;
        return m_displayHeld;
    }
    CLayoutDrawList* published = m_writeList->GetPrevious();
    if (!published->TryLock())
        return nullptr;
    m_displayList = published;
    m_displayHeld = published;
    return published;
}

void CLayoutDisplay::ReleaseDisplay()
{
    ScopedCriticalSection guard(m_lock);
    if (m_displayHeld != nullptr)
        m_displayHeld->Unlock();
    m_displayHeld = nullptr;
}

CLayoutDrawList* CLayoutDisplay::TryLockList(int32_t index)
{
    ScopedCriticalSection guard(m_lock);
    if (index < 0 || index >= m_count)
        return nullptr;
    CLayoutDrawList* list = *m_lists.At(static_cast<uint32_t>(index));
    return list->TryLock() ? list : nullptr;
}

void CLayoutDisplay::UnlockList(CLayoutDrawList* list)
{
    if (list == nullptr)
        return;
    ScopedCriticalSection guard(m_lock);
    list->Unlock();
}

void CLayoutDisplay::ClearAll()
{
    for (int32_t i = 0; i < GetDrawListCount(); ++i) {
        for (;;) {
            CLayoutDrawList* list = nullptr;
            {
                ScopedCriticalSection guard(m_lock);
                if (i >= m_count)
                    return;
                list = *m_lists.At(static_cast<uint32_t>(i));
                if (list->TryLock()) {
                    list->Clear();
                    list->Unlock();
                    break;
                }
            }
            // Held by the other side: sleep until it gives the list back.
            list->WaitUntilFree();
        }
    }
}

void CLayoutDisplay::StepIfFree(CLayoutDrawList** position)
{
    ScopedCriticalSection guard(m_lock);
    if (position == nullptr || *position == nullptr || m_count <= 1)
        return;
    CLayoutDrawList* next = (*position)->GetNext();
    if (!next->TryLock())
        return;
    *position = next;
    next->Unlock();
}

CLayoutJobQueue* CLayoutDisplay::TryLockQueueA()
{
    if (m_jobQueue == nullptr || !m_jobQueue->TryLockReady())
        return nullptr;
    return m_jobQueue;
}

void CLayoutDisplay::UnlockQueueA()
{
    if (m_jobQueue != nullptr)
        m_jobQueue->UnlockReady();
}

S_DRAW_BUFFER_PAIR* CLayoutDisplay::AcquireNextBufferPair()
{
    ScopedCriticalSection guard(m_lock);
    if (m_pairs.GetCount() == 0)
        return nullptr;
    if (m_currentPair == nullptr)
        m_currentPair = m_pairs.At(0);
    else if (m_pairs.GetCount() > 1)
        m_currentPair = m_currentPair->next;
    return m_currentPair;
}

bool CLayoutDisplay::ReserveTextCell(int32_t position[2], int32_t width, int32_t height)
{
    ScopedCriticalSection guard(m_lock);
    if (m_offscreenText == 0 || width <= 0 || height <= 0 ||
        !m_packer.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
        return false;
    position[0] = static_cast<int32_t>(m_packer.GetLastRect().x);
    position[1] = static_cast<int32_t>(m_packer.GetLastRect().y);
    return true;
}

void CLayoutDisplay::GetTextAreaSize(int32_t out[2])
{
    ScopedCriticalSection guard(m_lock);
    out[0] = m_textAreaWidth;
    out[1] = m_textAreaHeight;
}

ILayoutFontContext* CLayoutDisplay::GetFontContext() const
{
    ScopedCriticalSection guard(m_lock);
    return m_fontContext;
}

CLayoutDrawList* CLayoutDisplay::GetCurrentDrawList()
{
    ScopedCriticalSection guard(m_lock);
    return m_writeList;
}

CLayoutDrawList* CLayoutDisplay::GetPreviousDrawList()
{
    ScopedCriticalSection guard(m_lock);
    return m_writeList != nullptr ? m_writeList->GetPrevious() : nullptr;
}

int32_t CLayoutDisplay::GetDrawListCount()
{
    ScopedCriticalSection guard(m_lock);
    return m_count;
}

void* CLayoutDisplay::GetUserData()
{
    ScopedCriticalSection guard(m_lock);
    return m_userData;
}

CLayoutDrawList* CLayoutDisplay::GetList(int32_t index)
{
    ScopedCriticalSection guard(m_lock);
    return index >= 0 && index < m_count ? *m_lists.At(static_cast<uint32_t>(index)) : nullptr;
}

CLayoutDrawList* CLayoutDisplay::GetWriteList()
{
    ScopedCriticalSection guard(m_lock);
    return m_writeList;
}

CLayoutDrawList* CLayoutDisplay::GetDisplayList()
{
    ScopedCriticalSection guard(m_lock);
    return m_displayList;
}

CLayoutDrawList* CLayoutDisplay::GetBuildHeld()
{
    ScopedCriticalSection guard(m_lock);
    return m_buildHeld;
}

CLayoutDrawList* CLayoutDisplay::GetDisplayHeld()
{
    ScopedCriticalSection guard(m_lock);
    return m_displayHeld;
}

}  // namespace qmgl::scl
