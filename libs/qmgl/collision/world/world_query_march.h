// The march and candidate helpers shared by the threaded world's queries:
// the bitsets a query gathers strip candidates into, the segment boxes of a
// ray march, the slab test and the walk over set candidate bits. Internal to
// the collision module.
#pragma once
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision::query {

using Math::Lane;
using Math::Vector4;

// Below this strip size the march has no segments.
constexpr float kMinStripSize = 1.1920929e-5f;
// A segment flat on an axis is widened to this share of the strip size.
constexpr float kFlatSegmentShare = 0.001f;

// The candidate bitsets of one query: the caller's (hint) or the world's.
struct S_QUERY_BITS {
    uint32_t* a = nullptr;
    uint32_t* b = nullptr;
};

inline S_QUERY_BITS BitsOf(const CCollisionWorldMT& world, uint64_t hint)
{
    S_QUERY_BITS bits;
    if (hint != 0) {
        bits.a = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(hint));
        const uint64_t words = (world.GetStripWordCount() + 3) & ~uint64_t{3};  // 16-byte rounding
        bits.b = bits.a + words;
    }
    return bits;
}

// Candidates of a box: the strips along both strip axes.
inline uint64_t Gather(CCollisionWorldMT& world, const CCollisionAabb& box, const S_QUERY_BITS& bits, const uint32_t** out)
{
    const int axis1 = world.GetStripAxis(0);
    const int axis2 = world.GetStripAxis(1);
    const float rect[4] = {Lane(box.min, axis1), Lane(box.max, axis1), Lane(box.min, axis2), Lane(box.max, axis2)};
    const uint64_t count = world.GatherStripCandidates(rect, bits.a, bits.b);
    // Without a hint the result sits in the world's first scratch bitset.
    *out = bits.a != nullptr ? bits.a : world.ScratchBitset();
    return count;
}

inline bool StrictlyOverlaps(const S_COLLISION_BOUNDS& record, const CCollisionAabb& box)
{
    for (int i = 0; i < 3; ++i) {
        if (!(record.min[i] < Lane(box.max, i) && Lane(box.min, i) < record.max[i]))
            return false;
    }
    return true;
}

inline CCollisionAabb BoxOf(const S_COLLISION_BOUNDS& record)
{
    return CCollisionAabb{Vector4{record.max[0], record.max[1], record.max[2], 0.0f},
                          Vector4{record.min[0], record.min[1], record.min[2], 0.0f}};
}

// Strictly inside the box grown by the tolerance on every side.
inline bool InsideGrown(const CCollisionAabb& box, const Vector4& p)
{
    for (int i = 0; i < 3; ++i) {
        if (!(Lane(box.min, i) - kCollisionTolerance < Lane(p, i) && Lane(p, i) < Lane(box.max, i) + kCollisionTolerance))
            return false;
    }
    return true;
}

// The slab parameters of a ray against a box: false when it misses.
inline bool Slab(const CCollisionAabb& box, const Vector4& origin, const Vector4& direction, float* enter, float* exit)
{
    float t0 = 0.0f;
    float t1 = FLT_MAX;
    for (int i = 0; i < 3; ++i) {
        const float o = Lane(origin, i);
        const float d = Lane(direction, i);
        const float lo = Lane(box.min, i);
        const float hi = Lane(box.max, i);
        if (d == 0.0f) {
            if (o < lo || o > hi)
                return false;
            continue;
        }
        float a = (lo - o) / d;
        float b = (hi - o) / d;
        if (a > b)
            std::swap(a, b);
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
        if (t0 > t1)
            return false;
    }
    *enter = t0;
    *exit = t1;
    return true;
}

// The box of a march segment, made usable as a candidate box.
inline CCollisionAabb SegmentBox(const Vector4& p0, const Vector4& p1, float stripSize)
{
    CCollisionAabb box;
    for (int i = 0; i < 3; ++i) {
        float lo = std::fmin(Lane(p0, i), Lane(p1, i));
        float hi = std::fmax(Lane(p0, i), Lane(p1, i));
        if (lo == hi) {
            lo -= 0.5f * kFlatSegmentShare * stripSize;
            hi += 0.5f * kFlatSegmentShare * stripSize;
        }
        Lane(box.min, i) = lo;
        Lane(box.max, i) = hi;
    }
    box.min.w = box.max.w = 0.0f;
    box.EnsureNonEmpty();
    for (int i = 0; i < 3; ++i) {
        const float lo = Lane(box.min, i);
        const float hi = Lane(box.max, i);
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo == FLT_MAX || hi == FLT_MAX) {
            box.max = box.min = Vector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
            break;
        }
    }
    return box;
}

// The march along a ray through the world box: start, covered length and
// the number of strip-long segments.
struct S_MARCH {
    Vector4 start;
    float length = 0.0f;
    float step = 0.0f;
    uint64_t segments = 0;
};

// `grow` widens the world box on every side (a swept sphere's radius).
inline bool PlanMarch(const CCollisionWorldMT& world, const Vector4& origin, const Vector4& direction, float maxDistance,
                      S_MARCH* march, float grow = 0.0f)
{
    CCollisionAabb box = world.GetWorldBox();
    const Vector4 margin{grow, grow, grow, 0.0f};
    box.max = box.max + margin;
    box.min = box.min - margin;
    float enter = 0.0f;
    float exit = 0.0f;
    if (!Slab(box, origin, direction, &enter, &exit))
        return false;
    // From outside, the march starts one direction vector before the entry.
    const float startAt = InsideGrown(box, origin) ? 0.0f : enter - 1.0f;
    if (startAt > maxDistance)
        return false;
    march->start = origin + direction * startAt;
    // The march ends where the ray leaves the box or reaches its maximum
    // distance from the origin, whichever comes first: a huge maximum from
    // outside no longer makes a huge number of segments, and distances
    // measured from the march start still stop at the maximum from the origin.
    march->length = std::fmin(maxDistance, exit) - startAt;
    march->start.w = 0.0f;
    march->step = world.GetStripSize(0);
    if (std::fabs(march->step) <= kMinStripSize || !(march->length == march->length) || march->length < 0.0f)
        return false;
    const double count = std::ceil(static_cast<double>(march->length) / march->step);
    march->segments = count > static_cast<double>(kMaxRaySegments) ? kMaxRaySegments : static_cast<uint64_t>(count);
    return march->segments > 0;
}

// Walks the set bits below `bitCount`, lowest slot first.
template <typename F>
inline void ForEachSetBit(const uint32_t* bits, uint64_t bitCount, F&& visit)
{
    for (uint64_t w = 0; w * 32 < bitCount; ++w) {
        uint32_t word = bits[w];
        const uint64_t left = bitCount - w * 32;
        if (left < 32)
            word &= (uint32_t{1} << left) - 1;
        while (word != 0) {
            const int bit = __builtin_ctz(word);
            word &= word - 1;
            if (!visit(w * 32 + static_cast<uint64_t>(bit)))
                return;
        }
    }
}


}  // namespace qmgl::collision::query
