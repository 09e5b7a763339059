#include "qmgl/cloth/debug/profile_report.h"

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

namespace {

// The reserved word of a begin the report has consumed.
constexpr uint32_t kConsumed = 0xFFFFFFFFu;
// The id bits of a mark's key; the low four are the end marker and free bits.
constexpr uint32_t kKeyMask = ~0xFu;
// Keys of the top-level scopes.
constexpr uint32_t kTopLevelBits = 0xF0u;
// Bytes of the node head in front of its per-frame sums.
constexpr uint64_t kNodeHeadBytes = 32;
static_assert(sizeof(ProfileReportNode) == kNodeHeadBytes, "the node head is 32 bytes");

}  // namespace

ProfileReportNode* ProfileReport::NewNode(uint32_t key)
{
    void* block = m_allocator->AllocateCleared(kNodeHeadBytes + 8 * uint64_t{m_frameCount}, &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* node = static_cast<ProfileReportNode*>(block);
    node->key = key;
    node->frameTicks = reinterpret_cast<uint64_t*>(static_cast<char*>(block) + kNodeHeadBytes);
    return node;
}

ProfileReportNode* ProfileReport::NodeOf(uint32_t key)
{
    if (key == 0)
        return m_root;
    // Behind the last node whose successor's key is not greater; never in front of the root.
    ProfileReportNode* at = m_root;
    while (at->next != nullptr && at->next->key <= key) {
        at = at->next;
        if (at->key == key)
            return at;
    }
    ProfileReportNode* node = NewNode(key);
    if (node == nullptr)
        return nullptr;
    node->next = at->next;
    at->next = node;
    return node;
}

const ProfileReportNode* ProfileReport::Find(uint32_t key) const
{
    for (const ProfileReportNode* n = m_root; n != nullptr; n = n->next) {
        if (n->key == key)
            return n;
    }
    return nullptr;
}

void ProfileReport::AccumulateFrame(CClothProfiler& profiler, uint32_t frame)
{
    for (ProfileReportNode* n = m_root; n != nullptr; n = n->next)
        n->seenThisFrame = 0;
    ProfileMark* marks = profiler.GetMarks();
    const uint32_t first = profiler.GetFrameIndex()[frame];
    const uint32_t end = profiler.GetFrameIndex()[frame + 1];
    for (uint32_t i = first; i < end; ++i) {
        ProfileMark& begin = marks[i];
        if ((begin.code & 1u) || begin.reserved == kConsumed)
            continue;
        const uint32_t key = begin.code & kKeyMask;
        const ProfileMark* match = nullptr;
        for (uint32_t k = i + 1; k < end; ++k) {
            ProfileMark& later = marks[k];
            if ((later.code & kKeyMask) != key)
                continue;
            if (later.code & 1u) {
                match = &later;
                break;
            }
            later.reserved = kConsumed;
        }
        if (match == nullptr) {
            begin.reserved = kConsumed;
            continue;
        }
        ProfileReportNode* node = NodeOf(key);
        if (node == nullptr)
            continue;
        if (node->seenThisFrame == 0) {
            ++node->framesPresent;
            node->seenThisFrame = 1;
        }
        node->frameTicks[frame] += match->ticks - begin.ticks;
    }
}

bool ProfileReport::Build(CClothProfiler& profiler, IMemoryAllocator* allocator, bool fold)
{
    Release();
    m_allocator = allocator;
    m_frameCount = profiler.GetFrameCount();
    // Without buffers there is nothing to walk, only an empty root.
    if (profiler.GetFrameIndex() == nullptr)
        m_frameCount = 0;
    m_root = NewNode(0);
    if (m_root == nullptr)
        return false;
    for (uint32_t f = 0; f < m_frameCount; ++f)
        AccumulateFrame(profiler, f);
    if (fold && m_root->next != nullptr) {
        for (uint32_t f = 0; f < m_frameCount; ++f) {
            uint64_t sum = 0;
            for (const ProfileReportNode* n = m_root->next; n != nullptr; n = n->next) {
                if ((n->key & ~kTopLevelBits) == 0 && (n->key & kTopLevelBits) != 0)
                    sum += n->frameTicks[f];
            }
            m_root->frameTicks[f] = sum;
        }
    }
    return true;
}

void ProfileReport::Release()
{
    while (m_root != nullptr) {
        ProfileReportNode* next = m_root->next;
        m_allocator->Free(m_root);
        m_root = next;
    }
    m_frameCount = 0;
}

ProfileStatistics ProfileReport::Statistics(const ProfileReportNode& node) const
{
    ProfileStatistics s;
    // Squares of tick counts overflow 64 bits (a one-second frame in
    // nanosecond ticks squared is 10^18), so they are summed in 128 bits.
    unsigned __int128 squares = 0;
    for (uint32_t f = 0; f < m_frameCount; ++f) {
        const uint64_t v = node.frameTicks[f];
        s.total += v;
        if (v > s.maximum)
            s.maximum = v;
        squares += static_cast<unsigned __int128>(v) * v;
    }
    if (node.framesPresent == 0)
        return s;
    s.mean = s.total / node.framesPresent;
    const unsigned __int128 meanSquare = squares / node.framesPresent;
    const unsigned __int128 squaredMean = static_cast<unsigned __int128>(s.mean) * s.mean;
    const unsigned __int128 variance = meanSquare > squaredMean ? meanSquare - squaredMean : 0;
    s.variance = variance > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(variance);
    return s;
}

}  // namespace qmgl
