// Per-scope statistics of a profiler's trace: the aggregation behind the
// cloth debug dump's profile report.
//
// Build walks every recorded frame, pairs each scope begin with the first
// later end of the same key (the id with its low four bits cleared), and sums
// the paired durations per key and frame. Key 0 (the root) pairs frame begin
// with frame end: the frame duration. A begin without an end, and a second
// begin of a key before its end, are consumed unmatched (marked in the
// mark's reserved word, so Build changes the trace). Not thread-safe.
#pragma once
#include <cstdint>

namespace qmgl {

class CClothProfiler;
class IMemoryAllocator;

struct ProfileReportNode {
    uint32_t key;
    uint32_t framesPresent;    // frames in which the key was paired at least once
    uint32_t seenThisFrame;
    uint32_t unused;
    uint64_t* frameTicks;      // per-frame sums, in the same block behind the node head
    ProfileReportNode* next;   // ascending keys after the root
};

struct ProfileStatistics {
    uint64_t total = 0;
    uint64_t maximum = 0;
    uint64_t mean = 0;      // total / framesPresent
    uint64_t variance = 0;  // mean of squares minus squared mean, over framesPresent
};

class ProfileReport {
public:
    ProfileReport() = default;
    ~ProfileReport() { Release(); }
    ProfileReport(const ProfileReport&) = delete;
    ProfileReport& operator=(const ProfileReport&) = delete;

    // Aggregates the profiler's frames; fold replaces the root's entries by
    // the per-frame sum of the top-level scopes (keys within bits 4-7).
    // False when the root cannot be allocated; a node that cannot be
    // allocated drops its sample.
    bool Build(CClothProfiler& profiler, IMemoryAllocator* allocator, bool fold);
    // Frees every node.
    void Release();

    const ProfileReportNode* Root() const { return m_root; }
    const ProfileReportNode* Find(uint32_t key) const;
    uint32_t FrameCount() const { return m_frameCount; }
    ProfileStatistics Statistics(const ProfileReportNode& node) const;

private:
    ProfileReportNode* NodeOf(uint32_t key);
    ProfileReportNode* NewNode(uint32_t key);
    void AccumulateFrame(CClothProfiler& profiler, uint32_t frame);

    IMemoryAllocator* m_allocator = nullptr;
    ProfileReportNode* m_root = nullptr;
    uint32_t m_frameCount = 0;
};

}  // namespace qmgl
