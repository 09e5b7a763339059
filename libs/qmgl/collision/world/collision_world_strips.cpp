// The strips of the threaded broad phase: per axis up to 64 bands over the
// world box, each a bitset of the slots reaching strictly into it.
#include <cfloat>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world_mt.h"

namespace qmgl {
namespace {

bool StripOverlaps(float low, float high, float mn, float mx)
{
    return mx > low && mn < high;
}

void SetBit(uint32_t* bits, uint64_t slot, bool on)
{
    const uint32_t mask = uint32_t{1} << (slot % 32);
    if (on)
        bits[slot / 32] |= mask;
    else
        bits[slot / 32] &= ~mask;
}

}  // namespace

// One axis's strips, rebuilt or updated, as an executor task.
class CCollisionWorldMT::CStripsTask final : public CCollisionTask {
public:
    CStripsTask(CCollisionWorldMT* world, uint32_t which, bool incremental)
        : m_world(world), m_which(which), m_incremental(incremental)
    {
    }
    void Run() override
    {
        if (m_incremental)
            m_world->UpdateStrips(m_which);
        else
            m_world->RebuildStrips(m_which);
    }

private:
    CCollisionWorldMT* m_world;
    uint32_t m_which;
    bool m_incremental;
};

void CCollisionWorldMT::SetStripCounts(uint64_t axis1, uint64_t axis2)
{
    axis1 = axis1 == 0 ? 1 : (axis1 < kMaxStrips ? axis1 : kMaxStrips);
    axis2 = axis2 == 0 ? 1 : (axis2 < kMaxStrips ? axis2 : kMaxStrips);
    m_stripCount[0] = axis1;
    m_stripCount[1] = axis2 < axis1 ? axis2 : axis1;
}

S_COLLISION_INTERVAL CCollisionWorldMT::GetStripInterval(uint32_t which, uint64_t k) const
{
    const float low = m_stripOrigin[which] + static_cast<float>(k) * m_stripSize[which];
    S_COLLISION_INTERVAL interval{low, low + m_stripSize[which]};
    if (k == 0)
        interval.low = -FLT_MAX;
    if (k + 1 == m_stripCount[which])
        interval.high = FLT_MAX;
    return interval;
}

void CCollisionWorldMT::SetStripGrid()
{
    const float wmax[3] = {m_worldBox.max.x, m_worldBox.max.y, m_worldBox.max.z};
    const float wmin[3] = {m_worldBox.min.x, m_worldBox.min.y, m_worldBox.min.z};
    const bool xFirst = wmax[0] - wmin[0] >= wmax[2] - wmin[2];
    m_stripAxis[0] = xFirst ? 0 : 2;
    m_stripAxis[1] = xFirst ? 2 : 0;
    for (uint32_t which = 0; which < 2; ++which) {
        const int a = m_stripAxis[which];
        m_stripOrigin[which] = wmin[a];
        m_stripEnd[which] = wmax[a];
        m_stripSize[which] = (wmax[a] - wmin[a]) / static_cast<float>(m_stripCount[which]);
    }
}

void CCollisionWorldMT::RebuildStrips(uint32_t which)
{
    const int a = m_stripAxis[which];
    for (uint64_t k = 0; k < m_stripCount[which]; ++k) {
        uint32_t* bits = Bitset(which * kMaxStrips + k);
        for (uint64_t w = 0; w < m_stripWords; ++w)
            bits[w] = 0;
        const S_COLLISION_INTERVAL strip = GetStripInterval(which, k);
        for (uint64_t s = 0; s < m_stripBitCount; ++s) {
            if (StripOverlaps(strip.low, strip.high, m_bounds[s].min[a], m_bounds[s].max[a]))
                SetBit(bits, s, true);
        }
    }
}

void CCollisionWorldMT::UpdateStrips(uint32_t which)
{
    const int a = m_stripAxis[which];
    const uint64_t queued = GetQueueCount() < m_capacity ? GetQueueCount() : m_capacity;
    for (uint64_t p = 0; p < queued; ++p) {
        const CCollisionObject* object = m_queue[p];
        if (object == nullptr)
            continue;
        const auto s = static_cast<uint64_t>(object->worldIndex);
        if (s >= m_stripBitCount)
            continue;
        for (uint64_t k = 0; k < m_stripCount[which]; ++k) {
            const S_COLLISION_INTERVAL strip = GetStripInterval(which, k);
            SetBit(Bitset(which * kMaxStrips + k), s,
                   StripOverlaps(strip.low, strip.high, m_bounds[s].min[a], m_bounds[s].max[a]));
        }
    }
}

void CCollisionWorldMT::UpdateAllStrips(ICollisionExecutor* executor, bool rebuild)
{
    if (executor != nullptr && m_parallel != 0) {
        CStripsTask first(this, 0, !rebuild);
        CStripsTask second(this, 1, !rebuild);
        executor->Begin(2);
        executor->Submit(&first);
        executor->Submit(&second);
        executor->Wait();
        return;
    }
    for (uint32_t which = 0; which < 2; ++which) {
        if (rebuild)
            RebuildStrips(which);
        else
            UpdateStrips(which);
    }
}

void CCollisionWorldMT::SwapStripBits(uint64_t a, uint64_t b)
{
    if (a >= m_stripBitCount || b >= m_stripBitCount || a == b)
        return;
    for (uint32_t which = 0; which < 2; ++which) {
        for (uint64_t k = 0; k < m_stripCount[which]; ++k) {
            uint32_t* bits = Bitset(which * kMaxStrips + k);
            const bool bitA = (bits[a / 32] >> (a % 32)) & 1u;
            const bool bitB = (bits[b / 32] >> (b % 32)) & 1u;
            SetBit(bits, a, bitB);
            SetBit(bits, b, bitA);
        }
    }
}

uint64_t CCollisionWorldMT::GatherStripCandidates(const float rect[4], uint32_t* outA, uint32_t* outB)
{
    if (outA == nullptr)
        outA = Bitset(2 * kMaxStrips);
    if (outB == nullptr)
        outB = Bitset(2 * kMaxStrips + 1);
    for (uint64_t w = 0; w < m_stripWords; ++w)
        outA[w] = outB[w] = 0;
    uint32_t* outs[2] = {outA, outB};
    for (uint32_t which = 0; which < 2; ++which) {
        const float low = rect[2 * which];
        const float high = rect[2 * which + 1];
        for (uint64_t k = 0; k < m_stripCount[which]; ++k) {
            const S_COLLISION_INTERVAL strip = GetStripInterval(which, k);
            if (!StripOverlaps(strip.low, strip.high, low, high))
                continue;
            const uint32_t* bits = Bitset(which * kMaxStrips + k);
            for (uint64_t w = 0; w < m_stripWords; ++w)
                outs[which][w] |= bits[w];
        }
    }
    for (uint64_t w = 0; w < m_stripWords; ++w)
        outA[w] &= outB[w];
    return m_stripBitCount;
}

void CCollisionWorldMT::AssignZonesFromStrips()
{
    // The rectangle of all zones and sub-zones, along the strip axes.
    const S_COLLISION_INTERVAL zones{m_layout.zones[0].low, m_layout.zones[kZoneCount - 1].high};
    const S_COLLISION_INTERVAL subZones{m_layout.subZones[0].low, m_layout.subZones[kSubZoneCount - 1].high};
    float rect[4];
    for (uint32_t which = 0; which < 2; ++which) {
        const S_COLLISION_INTERVAL& range = m_stripAxis[which] == m_layout.zoneAxis ? zones : subZones;
        rect[2 * which] = range.low;
        rect[2 * which + 1] = range.high;
    }
    GatherStripCandidates(rect, nullptr, nullptr);
    AssignZonesFromBits(m_zoneLists, m_bounds, m_slotCount, m_layout, Bitset(2 * kMaxStrips));
}

}  // namespace qmgl
