#include "qmgl/effect/effect_handle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

// The instances follow the handle, aligned for their matrices.
constexpr uint64_t kHandleInstancesOffset =
    (sizeof(CEffectHandle) + alignof(CEffectInstance) - 1) / alignof(CEffectInstance) * alignof(CEffectInstance);
// Bytes read from a stream before the first instance: header and first offset.
constexpr uint32_t kHandleStreamPrefixBytes = kEffectFileHeaderBytes + 4;

std::atomic<std::atomic<int32_t>*> g_effectHandleLock{nullptr};

// A word lock: 0 free, 1 held, 2 held with a waiter. A waiter blocks on the
// word, never spins; the holder wakes one only when one may be waiting.
void AcquireWordLock(std::atomic<int32_t>& word)
{
    int32_t state = 0;
    if (word.compare_exchange_strong(state, 1, std::memory_order_acquire, std::memory_order_relaxed))
        return;
    if (state != 2)
        state = word.exchange(2, std::memory_order_acquire);
    while (state != 0) {
        word.wait(2, std::memory_order_relaxed);
        state = word.exchange(2, std::memory_order_acquire);
    }
}

void ReleaseWordLock(std::atomic<int32_t>& word)
{
    if (word.exchange(0, std::memory_order_release) == 2)
        word.notify_one();
}

// Holds the process-wide handle lock, when one is installed, for a scope.
class HandleLockScope {
public:
    HandleLockScope() : m_word(g_effectHandleLock.load(std::memory_order_acquire))
    {
        if (m_word != nullptr)
            AcquireWordLock(*m_word);
    }
    ~HandleLockScope()
    {
        if (m_word != nullptr)
            ReleaseWordLock(*m_word);
    }
    HandleLockScope(const HandleLockScope&) = delete;
    HandleLockScope& operator=(const HandleLockScope&) = delete;

private:
    std::atomic<int32_t>* m_word;
};

IMemoryAllocator* HandleAllocatorOrDefault(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

void SetEffectHandleLock(std::atomic<int32_t>* word)
{
    g_effectHandleLock.store(word, std::memory_order_release);
}

uint64_t CEffectHandle::SizeFor(uint32_t instanceCount)
{
    return kHandleInstancesOffset + uint64_t{instanceCount} * sizeof(CEffectInstance);
}

CEffectHandle::CEffectHandle(IMemoryAllocator* allocator, uint32_t instanceCount)
    : m_allocator(allocator), m_instanceCount(instanceCount)
{
    for (uint32_t i = 0; i < instanceCount; ++i)
        new (GetInstance(i)) CEffectInstance();
}

CEffectInstance* CEffectHandle::GetInstance(uint32_t index) const
{
    auto* base = reinterpret_cast<uint8_t*>(const_cast<CEffectHandle*>(this)) + kHandleInstancesOffset;
    return reinterpret_cast<CEffectInstance*>(base) + index;
}

CEffectHandle* CEffectHandle::Make(IMemoryAllocator* allocator, uint32_t instanceCount)
{
    // Every handle has at least one instance; a count whose size does not fit
    // is a broken file.
    if (allocator == nullptr || instanceCount == 0 || SizeFor(instanceCount) > kEffectHandleMaxBytes)
        return nullptr;
    void* block = allocator->AllocateAlignedCleared(SizeFor(instanceCount), alignof(CEffectInstance), &kEffectTag);
    if (block == nullptr)
        return nullptr;
    return new (block) CEffectHandle(allocator, instanceCount);
}

CEffectHandle* CEffectHandle::Fail()
{
    Destroy();
    return nullptr;
}

bool CEffectHandle::CopyTrailer(const uint8_t* source)
{
    m_trailer = static_cast<uint8_t*>(m_allocator->Allocate(kEffectFileTrailerBytes, &kEffectTag));
    if (m_trailer == nullptr)
        return false;
    std::memcpy(m_trailer, source, kEffectFileTrailerBytes);
    return true;
}

void CEffectHandle::FinishFromFile(const S_EFFECT_FILE_HEADER& header)
{
    m_flags &= ~kEffectHandleFlagCleared;
    AddReference();
    ResetTimeSteps();
    UpdateFlags(header);
    NotifyEmitters();
}

bool CEffectHandle::LoadFromStream(CInputStream* stream, const S_EFFECT_FILE_HEADER& header, void* pool)
{
    if (header.count != m_instanceCount)
        return false;
    uint32_t first = 0;
    if (stream->Read(&first, 0, 4) != 4)
        return false;
    // The first instance lies past the offset table: anything below it would
    // make the skip wrap around.
    if (!CheckInstanceOffset(header, first))
        return false;
    const uint64_t skip = uint64_t{first} - kHandleStreamPrefixBytes;
    if (skip != 0 && stream->Skip(skip) != skip)
        return false;
    for (uint32_t i = 0; i < header.count; ++i) {
        if (!GetInstance(i)->LoadFromStream(stream, m_allocator, pool))
            return false;
    }
    if ((header.flags & kEffectFileFlagTrailer) != 0) {
        uint8_t trailer[kEffectFileTrailerBytes];
        if (stream->Read(trailer, 0, sizeof(trailer)) != sizeof(trailer) || !CopyTrailer(trailer))
            return false;
    }
    return true;
}

bool CEffectHandle::LoadFromImage(const uint8_t* image, uint32_t size, void* pool)
{
    if (image == nullptr || !CheckEffectFileLayout(image, size))
        return false;
    S_EFFECT_FILE_HEADER header;
    std::memcpy(&header, image, sizeof(header));
    if (header.count != m_instanceCount)
        return false;
    const uint8_t* end = image + size;
    const uint8_t* cursor = nullptr;
    for (uint32_t i = 0; i < header.count; ++i) {
        uint32_t offset = 0;
        std::memcpy(&offset, image + kEffectFileHeaderBytes + 4ull * i, 4);
        cursor = GetInstance(i)->LoadFromImage(image + offset, end, m_allocator, pool);
        if (cursor == nullptr)
            return false;
    }
    if ((header.flags & kEffectFileFlagTrailer) != 0) {
        if (static_cast<uint64_t>(end - cursor) < kEffectFileTrailerBytes || !CopyTrailer(cursor))
            return false;
    }
    return true;
}

CEffectHandle* CEffectHandle::Read(CInputStream* stream, IMemoryAllocator* allocator, void* pool)
{
    allocator = HandleAllocatorOrDefault(allocator);
    S_EFFECT_FILE_HEADER header{};
    if (stream == nullptr || allocator == nullptr ||
        stream->Read(&header, 0, sizeof(header)) != sizeof(header) || !IsEffectFileHeader(&header) ||
        !CheckEffectFileHeader(header))
        return nullptr;
    CEffectHandle* handle = Make(allocator, header.count);
    if (handle == nullptr)
        return nullptr;
    if (!handle->LoadFromStream(stream, header, pool))
        return handle->Fail();
    handle->FinishFromFile(header);
    return handle;
}

CEffectHandle* CEffectHandle::Build(const CEffectFile* file, IMemoryAllocator* allocator, void* pool)
{
    allocator = HandleAllocatorOrDefault(allocator);
    if (file == nullptr || allocator == nullptr || file->GetImage() == nullptr ||
        !CheckEffectFileLayout(file->GetImage(), file->GetImageSize()))
        return nullptr;
    S_EFFECT_FILE_HEADER header;
    std::memcpy(&header, file->GetImage(), sizeof(header));
    CEffectHandle* handle = Make(allocator, header.count);
    if (handle == nullptr)
        return nullptr;
    if (!handle->LoadFromImage(file->GetImage(), file->GetImageSize(), pool))
        return handle->Fail();
    handle->FinishFromFile(header);
    return handle;
}

bool CEffectHandle::ReloadFromData(const CEffectFile* file, void* pool)
{
    // Only a handle that holds no trailer: a second one would be lost.
    if (file == nullptr || m_trailer != nullptr)
        return false;
    return LoadFromImage(file->GetImage(), file->GetImageSize(), pool);
}

bool CEffectHandle::ReloadFromStream(CInputStream* stream, void* pool, const S_EFFECT_FILE_HEADER& header)
{
    if (stream == nullptr || m_trailer != nullptr || !CheckEffectFileHeader(header))
        return false;
    return LoadFromStream(stream, header, pool);
}

CEffectHandle* CEffectHandle::Clone(const CEffectHandle* prototype, IMemoryAllocator* allocator, void* pool)
{
    allocator = HandleAllocatorOrDefault(allocator);
    if (prototype == nullptr)
        return nullptr;
    CEffectHandle* handle = Make(allocator, prototype->m_instanceCount);
    if (handle == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < prototype->m_instanceCount; ++i) {
        if (!handle->GetInstance(i)->CopyFrom(*prototype->GetInstance(i), allocator, pool))
            return handle->Fail();
    }
    if (prototype->m_trailer != nullptr && !handle->CopyTrailer(prototype->m_trailer))
        return handle->Fail();
    handle->m_flags = prototype->m_flags;
    handle->AddReference();
    handle->ResetTimeSteps();
    handle->SetTexturePack(prototype->m_texturePack);
    return handle;
}

CEffectHandle::~CEffectHandle()
{
    {
        HandleLockScope lock;
        for (uint32_t i = 0; i < m_instanceCount; ++i)
            GetInstance(i)->BindDrawContext(nullptr);
    }
    Unlink();
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        CEffectInstance* instance = GetInstance(i);
        instance->SendEmitterCommand10(0, 0);      // the emitters forget their model owner
        instance->AttachToSystem(nullptr);         // and their GPU particle manager
        instance->SendShapeRequest(nullptr, nullptr, nullptr, 3, nullptr, nullptr, 0, 1);  // attachment record reset
        instance->ReleaseObjects();
    }
    {
        HandleLockScope lock;
        if (m_texturePack != nullptr)
            m_texturePack->ReleaseReference();
        m_texturePack = nullptr;
    }
    if (m_volume.texture != nullptr)
        m_volume.texture->ReleaseReference();
    m_volume.texture = nullptr;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->~CEffectInstance();
    if (m_trailer != nullptr)
        m_allocator->Free(m_trailer);
    m_trailer = nullptr;
}

void CEffectHandle::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CEffectHandle();
    allocator->Free(this);
}

// --- flags -------------------------------------------------------------------------------

void CEffectHandle::SetHeaderFlagBits(const S_EFFECT_FILE_HEADER& header)
{
    m_flags = (m_flags & ~kEffectHandleFileFlagsMask) | ((header.flags >> kEffectFileFlagsShift) & kEffectHandleFileFlagsMask);
    if ((header.flags & kEffectFileFlagSkipNotify) != 0)
        m_flags |= kEffectHandleFlagSkipNotify;
}

void CEffectHandle::UpdateFlags(const S_EFFECT_FILE_HEADER& header)
{
    SetHeaderFlagBits(header);
    RefreshGpuActiveFlag();
    RefreshGpuSimulatedFlag();
    RefreshType12Flag();
    RefreshGpuTypeFlags();
}

namespace {

uint32_t WithFlag(uint32_t flags, uint32_t bit, bool on)
{
    return on ? (flags | bit) : (flags & ~bit);
}

}  // namespace

void CEffectHandle::RefreshGpuActiveFlag()
{
    bool any = false;
    for (uint32_t i = 0; !any && i < m_instanceCount; ++i)
        any = GetInstance(i)->HasType23Emitter();
    m_flags = WithFlag(m_flags, kEffectHandleFlagGpuActive, any);
}

void CEffectHandle::RefreshGpuSimulatedFlag()
{
    bool any = false;
    for (uint32_t i = 0; !any && i < m_instanceCount; ++i)
        any = GetInstance(i)->HasGpuEmitter();
    m_flags = WithFlag(m_flags, kEffectHandleFlagGpuSimulated, any);
}

void CEffectHandle::RefreshType12Flag()
{
    bool any = false;
    for (uint32_t i = 0; !any && i < m_instanceCount; ++i)
        any = GetInstance(i)->HasType12Emitter();
    m_flags = WithFlag(m_flags, kEffectHandleFlagType12, any);
}

void CEffectHandle::RefreshGpuTypeFlags()
{
    m_flags = WithFlag(m_flags, kEffectHandleFlagType10, CountTypeA() != 0);
    m_flags = WithFlag(m_flags, kEffectHandleFlagType11, CountTypeB() != 0);
}

void CEffectHandle::SetFlagBits45(uint32_t value)
{
    m_flags = (m_flags & ~0x30u) | ((value & 3u) << 4);
}

void CEffectHandle::SetSkipNotify(bool skip)
{
    if (skip)
        m_flags |= kEffectHandleFlagSkipNotify;
}

// --- instances -----------------------------------------------------------------------------

void CEffectHandle::SetInstanceMode(bool shown)
{
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->SetMode(shown ? kEffectModeShown : kEffectModeHidden);
}

bool CEffectHandle::IsAnyInstanceShown() const
{
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        if ((GetInstance(i)->GetMode() & 1) != 0)
            return true;
    }
    return false;
}

bool CEffectHandle::DetachParent(const void* parent)
{
    bool any = false;
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        CEffectInstance* instance = GetInstance(i);
        if (static_cast<const void*>(instance->GetAttachTarget()) == parent) {
            instance->SetAttachTarget(nullptr, 0);
            any = true;
        }
    }
    return any;
}

void CEffectHandle::NotifyEmitters()
{
    if ((m_flags & kEffectHandleFlagSkipNotify) != 0)
        return;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->PrepareEmitters();
}

void CEffectHandle::BroadcastSyncStamp(uint32_t stamp)
{
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->BroadcastSyncStamp(stamp);
}

uint32_t CEffectHandle::CountEmitterItems() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        sum += GetInstance(i)->GetGpuParticleCount();
    return sum;
}

void CEffectHandle::CollectDrawKinds(uint32_t mask[18]) const
{
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->CollectDrawKinds(mask);
}

uint32_t CEffectHandle::CountParticles() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        sum += GetInstance(i)->CountParticles();
    return sum;
}

uint32_t CEffectHandle::CountTypeA() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        sum += GetInstance(i)->CountType10();
    return sum;
}

uint32_t CEffectHandle::CountTypeB() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        sum += GetInstance(i)->CountType11();
    return sum;
}

void CEffectHandle::SetModel(CEffectModel* model)
{
    HandleLockScope lock;
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->SetModel(model);
}

namespace {

bool SharesDrawKind(const uint32_t mask[kDrawKindMaskWords], uint32_t category)
{
    const uint32_t* categoryMask = GetDrawKindCategoryMask(category);
    for (uint32_t w = 0; w < kDrawKindMaskWords; ++w) {
        if ((mask[w] & categoryMask[w]) != 0)
            return true;
    }
    return false;
}

}  // namespace

bool CEffectHandle::UsesDrawKindsA(const uint32_t mask[9])
{
    return SharesDrawKind(mask, 0);
}

bool CEffectHandle::UsesDrawKindsB(const uint32_t mask[9])
{
    return SharesDrawKind(mask, 1);
}

bool CEffectHandle::UsesDrawKindsC(const uint32_t mask[9])
{
    return SharesDrawKind(mask, 2);
}

// --- texture pack, volume field, list ----------------------------------------------------

void CEffectHandle::SetTexturePack(CTextureSet* pack)
{
    HandleLockScope lock;
    if (pack != nullptr)
        pack->AddReference();
    if (m_texturePack != nullptr)
        m_texturePack->ReleaseReference();
    m_texturePack = pack;
}

void CEffectHandle::SetVolumeField(uint32_t slot, uint64_t key, CResource* texture, const float minimum[4],
                                   const float maximum[4])
{
    (void)slot;
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = maximum[axis] - minimum[axis];
        m_volume.scale[axis] = extent == 0.0f ? 0.0f : 1.0f / extent;
        m_volume.offset[axis] = minimum[axis] * m_volume.scale[axis] * -1.0f;
    }
    m_volume.scale[3] = 1.0f;
    std::memcpy(&m_volume.offset[3], &minimum[3], sizeof(float));
    m_volume.key = key;
    if (texture != nullptr)
        texture->AddReference();
    if (m_volume.texture != nullptr)
        m_volume.texture->ReleaseReference();
    m_volume.texture = texture;
}

uint64_t CEffectHandle::GetVolumeField(uint32_t slot, float scale[4], float offset[4]) const
{
    (void)slot;
    std::memcpy(scale, m_volume.scale, sizeof(m_volume.scale));
    std::memcpy(offset, m_volume.offset, sizeof(m_volume.offset));
    return m_volume.key;
}

void CEffectHandle::InsertAfter(CEffectHandle* other)
{
    m_previous = other;
    m_next = other->m_next;
    if (other->m_next != nullptr)
        other->m_next->m_previous = this;
    other->m_next = this;
}

void CEffectHandle::InsertBefore(CEffectHandle* other)
{
    m_next = other;
    m_previous = other->m_previous;
    if (other->m_previous != nullptr)
        other->m_previous->m_next = this;
    other->m_previous = this;
}

void CEffectHandle::Unlink()
{
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_previous = nullptr;
    m_next = nullptr;
}

// --- time steps ----------------------------------------------------------------------------

void CEffectHandle::LockRing() const
{
    AcquireWordLock(m_ringLock);
}

void CEffectHandle::UnlockRing() const
{
    ReleaseWordLock(m_ringLock);
}

uint32_t CEffectHandle::PushTimeStep(float dt)
{
    LockRing();
    const uint32_t next = m_committedEnd + m_pendingSteps;
    if (next < m_readIndex + kEffectTimeStepSlots) {
        m_ring[next % kEffectTimeStepSlots] = dt;
        ++m_pendingSteps;
    } else {
        // Full: merge the two oldest steps so that no time is lost.
        const uint32_t s = (m_readIndex + 1) % kEffectTimeStepSlots;
        if (s == m_committedEnd % kEffectTimeStepSlots) {
            m_ring[(m_committedEnd + 1) % kEffectTimeStepSlots] += m_ring[m_committedEnd % kEffectTimeStepSlots];
            m_ring[s] = m_ring[m_readIndex % kEffectTimeStepSlots];
            m_ring[next % kEffectTimeStepSlots] = dt;
            ++m_readIndex;
            ++m_committedEnd;
        } else {
            m_ring[s] += m_ring[m_readIndex % kEffectTimeStepSlots];
            m_ring[next % kEffectTimeStepSlots] = dt;
            ++m_readIndex;
            ++m_pendingSteps;
        }
    }
    const uint32_t pending = m_pendingSteps;
    UnlockRing();
    return pending;
}

uint32_t CEffectHandle::CommitTimeSteps()
{
    LockRing();
    m_committedEnd += m_pendingSteps;
    m_pendingSteps = 0;
    const uint32_t end = m_committedEnd;
    UnlockRing();
    return end;
}

uint32_t CEffectHandle::CommitForDraw()
{
    const uint32_t end = CommitTimeSteps();
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->LatchMode();
    return end;
}

void CEffectHandle::TakeLocked()
{
    if (m_committedEnd < m_readIndex) {
        m_committedEnd += m_pendingSteps;
        m_pendingSteps = 0;
        if (m_committedEnd < m_readIndex)
            m_readIndex = m_committedEnd;
    }
    // The push rules keep at most four steps between the indices; the bound
    // keeps the copy inside the taken array all the same.
    m_takenCount = std::min(m_committedEnd - m_readIndex, kEffectTimeStepSlots);
    for (uint32_t k = 0; k < m_takenCount; ++k)
        m_takenSteps[k] = m_ring[(m_readIndex + k) % kEffectTimeStepSlots];
    m_committedEnd %= kEffectTimeStepSlots;
    m_readIndex = m_committedEnd;
}

uint32_t CEffectHandle::TakeTimeStepsOnly()
{
    LockRing();
    TakeLocked();
    const uint32_t taken = m_takenCount;
    UnlockRing();
    return taken;
}

uint32_t CEffectHandle::TakeTimeSteps()
{
    const uint32_t taken = TakeTimeStepsOnly();
    for (uint32_t i = 0; i < m_instanceCount; ++i)
        GetInstance(i)->LatchDrawMode();
    return taken;
}

void CEffectHandle::ResetTimeSteps()
{
    LockRing();
    std::memset(m_ring, 0, sizeof(m_ring));
    std::memset(m_takenSteps, 0, sizeof(m_takenSteps));
    m_pendingSteps = 0;
    m_readIndex = 0;
    m_committedEnd = 0;
    m_takenCount = 0;
    UnlockRing();
}

}  // namespace qmgl
