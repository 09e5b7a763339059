// A per-part trace of frames and named scopes for the cloth and strand
// passes, with a running ring of the last 30 frame durations.
//
// A part update brackets its work in a ProfileFrameScope and its passes in
// ProfileScopes; the debug dump turns the trace into statistics
// (profile_report.h). Scope ids are hierarchical nibbles: bits 4-7 a
// top-level scope, 8-11 a child, 12-15 a grandchild; bit 0 marks an end.
//
// Ticks come from an injectable source (the engine's timer by default), so
// tests drive the clock. Not thread-safe: one profiler belongs to the thread
// that updates its part; the dump runs when no update is in flight.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

// One trace entry.
struct ProfileMark {
    uint32_t code;      // 0 frame begin, 1 frame end, else a scope id (bit 0: end)
    uint32_t reserved;  // 0 when written; the report marks consumed begins in it
    uint64_t ticks;
};
static_assert(sizeof(ProfileMark) == 16, "a mark is 16 bytes");

// Where the profiler reads the time: ticks(user) and the ticks per second.
struct ProfileTickSource {
    uint64_t (*ticks)(void* user) = nullptr;  // null: the engine timer
    void* user = nullptr;
    uint64_t frequency = 0;  // 0: the engine timer's rate
};

class CClothProfiler final : public CResource {
public:
    static constexpr uint32_t kRingSize = 30;                // frame durations averaged
    static constexpr uint32_t kInitialFrameCapacity = 600;   // frame index entries at start
    static constexpr uint32_t kInitialMarkCapacity = 10000;  // marks at start
    static constexpr uint32_t kMarkMargin = 5000;            // free marks kept for the next frame
    static constexpr uint32_t kMaximumFrames = 614400;       // recording stops here

    // Flags.
    static constexpr uint32_t kStarted = 1u << 0;
    static constexpr uint32_t kStopped = 1u << 1;  // full or growth failed: nothing more is recorded
    static constexpr uint32_t kFrameOpen = 1u << 2;
    static constexpr uint32_t kSuspended = 1u << 3;

    // Null allocator: the engine context's. Reference count 1; null on failure.
    static CClothProfiler* Create(IMemoryAllocator* allocator);

    // Drops old buffers, stores the part's identity and allocates a frame
    // index of 600 and 10,000 marks; false (buffers released) on failure.
    bool Start(uint32_t id0, uint32_t id1, uint32_t id2);
    // Frees both buffers; the profiler records nothing until the next Start.
    void ReleaseBuffers();

    // Frame begin; returns the tick count read.
    uint64_t BeginFrame();
    void EndFrame();
    void BeginScope(uint32_t id);
    void EndScope(uint32_t id);

    // Mean frame duration over the ring in milliseconds; unwritten entries count 0.
    float GetAverageFrameMs() const;

    void SetSuspended(bool suspended);
    void SetTickSource(const ProfileTickSource& source);

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    uint32_t GetMarkCount() const { return m_markCount; }
    uint32_t GetFrameCapacity() const { return m_frameCapacity; }
    uint32_t GetMarkCapacity() const { return m_markCapacity; }
    const uint32_t* GetFrameIndex() const { return m_frameIndex; }
    ProfileMark* GetMarks() { return m_marks; }
    uint64_t GetFrequency() const;
    void GetIds(uint32_t* id0, uint32_t* id1, uint32_t* id2) const;

    void Destroy() override;

private:
    explicit CClothProfiler(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CClothProfiler() override;

    uint64_t Now() const;
    bool Recording() const { return (m_flags & (kStarted | kStopped)) == kStarted; }
    bool Append(uint32_t code, uint64_t ticks);
    bool GrowFrames();
    bool GrowMarks();

    IMemoryAllocator* m_allocator;
    uint32_t m_id0 = 0;
    uint32_t m_id1 = 0;
    uint32_t m_id2 = 0;
    uint32_t m_frameCount = 0;
    uint32_t m_markCount = 0;
    uint32_t m_frameCapacity = 0;
    uint32_t m_markCapacity = 0;
    uint32_t m_flags = 0;
    uint64_t m_frameRing[kRingSize] = {};
    int32_t m_ringPosition = 0;
    uint32_t* m_frameIndex = nullptr;
    ProfileMark* m_marks = nullptr;
    ProfileTickSource m_tickSource;
};

// Brackets one part update; inert with a null profiler.
class ProfileFrameScope {
public:
    explicit ProfileFrameScope(CClothProfiler* profiler) : m_profiler(profiler)
    {
        if (m_profiler != nullptr)
            m_profiler->BeginFrame();
    }
    ~ProfileFrameScope()
    {
        if (m_profiler != nullptr)
            m_profiler->EndFrame();
    }
    ProfileFrameScope(const ProfileFrameScope&) = delete;
    ProfileFrameScope& operator=(const ProfileFrameScope&) = delete;

private:
    CClothProfiler* m_profiler;
};

// Brackets one pass; inert with a null profiler.
class ProfileScope {
public:
    ProfileScope(CClothProfiler* profiler, int32_t id) : m_profiler(profiler), m_id(id)
    {
        if (m_profiler != nullptr)
            m_profiler->BeginScope(static_cast<uint32_t>(m_id));
    }
    ~ProfileScope()
    {
        if (m_profiler != nullptr)
            m_profiler->EndScope(static_cast<uint32_t>(m_id));
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    CClothProfiler* m_profiler;
    int32_t m_id;
};

}  // namespace qmgl
