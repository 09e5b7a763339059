#include "qmgl/cloth/debug/cloth_profiler.h"

#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

namespace {

IMemoryAllocator* AllocatorOrDefault(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

CClothProfiler* CClothProfiler::Create(IMemoryAllocator* allocator)
{
    allocator = AllocatorOrDefault(allocator);
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateCleared(sizeof(CClothProfiler), &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* profiler = new (block) CClothProfiler(allocator);
    profiler->SetReferenceCount(1);
    return profiler;
}

CClothProfiler::~CClothProfiler()
{
    if (m_allocator != nullptr)
        ReleaseBuffers();
}

void CClothProfiler::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CClothProfiler();
    allocator->Free(this);
}

bool CClothProfiler::Start(uint32_t id0, uint32_t id1, uint32_t id2)
{
    ReleaseBuffers();
    m_id0 = id0;
    m_id1 = id1;
    m_id2 = id2;
    m_frameIndex = static_cast<uint32_t*>(
        m_allocator->Allocate(sizeof(uint32_t) * uint64_t{kInitialFrameCapacity}, &kClothTag));
    m_marks = static_cast<ProfileMark*>(
        m_allocator->Allocate(sizeof(ProfileMark) * uint64_t{kInitialMarkCapacity}, &kClothTag));
    if (m_frameIndex == nullptr || m_marks == nullptr) {
        ReleaseBuffers();
        return false;
    }
    m_frameCapacity = kInitialFrameCapacity;
    m_markCapacity = kInitialMarkCapacity;
    m_frameIndex[0] = 0;
    m_frameCount = 0;
    m_markCount = 0;
    m_flags = (m_flags & ~kStopped) | kStarted;
    return true;
}

void CClothProfiler::ReleaseBuffers()
{
    if (m_frameIndex != nullptr)
        m_allocator->Free(m_frameIndex);
    if (m_marks != nullptr)
        m_allocator->Free(m_marks);
    m_frameIndex = nullptr;
    m_marks = nullptr;
    m_frameCount = 0;
    m_markCount = 0;
    m_frameCapacity = 0;
    m_markCapacity = 0;
    // Stopped, not cleared: the recorders test only that bit, and must not
    // write through the arrays just freed.
    m_flags = kStopped;
}

uint64_t CClothProfiler::Now() const
{
    if (m_tickSource.ticks != nullptr)
        return m_tickSource.ticks(m_tickSource.user);
    return static_cast<uint64_t>(GetTimerTicks());
}

uint64_t CClothProfiler::GetFrequency() const
{
    if (m_tickSource.frequency != 0)
        return m_tickSource.frequency;
    return static_cast<uint64_t>(GetTimerTickRate());
}

void CClothProfiler::SetTickSource(const ProfileTickSource& source) { m_tickSource = source; }

void CClothProfiler::SetSuspended(bool suspended)
{
    if (suspended)
        m_flags |= kSuspended;
    else
        m_flags &= ~kSuspended;
}

void CClothProfiler::GetIds(uint32_t* id0, uint32_t* id1, uint32_t* id2) const
{
    *id0 = m_id0;
    *id1 = m_id1;
    *id2 = m_id2;
}

bool CClothProfiler::Append(uint32_t code, uint64_t ticks)
{
    // Every mark is checked against the capacity: a frame with more marks
    // than the margin stops the trace instead of writing past the array.
    if (m_markCount >= m_markCapacity) {
        m_flags |= kStopped;
        return false;
    }
    m_marks[m_markCount++] = ProfileMark{code, 0, ticks};
    return true;
}

uint64_t CClothProfiler::BeginFrame()
{
    const uint64_t now = Now();
    if (!Recording())
        return now;
    m_flags |= kFrameOpen;
    if (Append(0, now))
        m_frameRing[m_ringPosition] = now;
    return now;
}

void CClothProfiler::BeginScope(uint32_t id)
{
    if (!Recording() || (m_flags & kSuspended))
        return;
    Append(id & ~1u, Now());
}

void CClothProfiler::EndScope(uint32_t id)
{
    const uint64_t now = Now();
    if (!Recording() || (m_flags & kSuspended))
        return;
    Append(id | 1u, now);
}

void CClothProfiler::EndFrame()
{
    if (!Recording())
        return;
    const uint64_t now = Now();
    if (!Append(1, now))
        return;
    m_frameRing[m_ringPosition] = now - m_frameRing[m_ringPosition];
    if (++m_ringPosition == static_cast<int32_t>(kRingSize))
        m_ringPosition = 0;
    ++m_frameCount;
    m_flags &= ~kFrameOpen;
    m_frameIndex[m_frameCount] = m_markCount;
    if (m_frameCount >= kMaximumFrames) {
        m_flags |= kStopped;
        return;
    }
    if (m_frameCount >= m_frameCapacity - 1 && !GrowFrames()) {
        m_flags |= kStopped;
        return;
    }
    if (uint64_t{m_markCount} + kMarkMargin >= m_markCapacity && !GrowMarks()) {
        m_flags |= kStopped;
        return;
    }
    if (m_flags & kSuspended)
        m_frameCount = 0;
}

bool CClothProfiler::GrowFrames()
{
    const uint32_t capacity = m_frameCapacity == 0 ? kInitialFrameCapacity : m_frameCapacity * 2;
    auto* grown = static_cast<uint32_t*>(m_allocator->Allocate(sizeof(uint32_t) * uint64_t{capacity}, &kClothTag));
    if (grown == nullptr)
        return false;
    if (m_frameIndex != nullptr) {
        std::memcpy(grown, m_frameIndex, sizeof(uint32_t) * uint64_t{m_frameCapacity});
        m_allocator->Free(m_frameIndex);
    }
    m_frameIndex = grown;
    m_frameCapacity = capacity;
    return true;
}

bool CClothProfiler::GrowMarks()
{
    const uint32_t capacity = m_markCapacity == 0 ? kInitialMarkCapacity : m_markCapacity * 2;
    auto* grown =
        static_cast<ProfileMark*>(m_allocator->Allocate(sizeof(ProfileMark) * uint64_t{capacity}, &kClothTag));
    if (grown == nullptr)
        return false;
    if (m_marks != nullptr) {
        std::memcpy(grown, m_marks, sizeof(ProfileMark) * uint64_t{m_markCount});
        m_allocator->Free(m_marks);
    }
    m_marks = grown;
    m_markCapacity = capacity;
    return true;
}

float CClothProfiler::GetAverageFrameMs() const
{
    const float frequency = static_cast<float>(GetFrequency());
    float sum = 0.0f;
    for (uint64_t entry : m_frameRing)
        sum += static_cast<float>(entry) / frequency;
    return sum * 1000.0f / static_cast<float>(kRingSize);
}

}  // namespace qmgl
