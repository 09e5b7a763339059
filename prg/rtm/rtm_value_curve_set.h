// Rtm::RtmValueCurveSet: the keyed float curves of a cutscene event (origin
// offsets and angles, stage-motion visibility, camera values). The set is
// loaded from a curve block, an offset table with one row per curve: a
// 32-byte header of eight floats (key count stored as a float, a kept
// value, default, minimum, maximum, a kept value, two unused) followed by
// the 32-byte keys (time, value, two kept values, after-last value, three
// kept values) in ascending time order.
//
// A curve evaluates piecewise-linearly between keys, gives its default
// without keys and its last key's after-last value from the last key's
// time on, and clamps the result to [minimum, maximum] (the minimum wins
// when they conflict). An index at or beyond the count gives 0, unclamped.
//
// Every size is checked against the block: the stored key count is
// clamped to the keys the row holds (NaN and negative counts read as 0),
// and a block whose table or rows do not fit leaves the set empty.
//
// Thread rules: a plain object; load and evaluate from one thread.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Rtm {

struct RtmValueCurveKey {
    float time;
    float value;
    float kept[2];
    float afterLast;
    float kept2[3];
};
static_assert(sizeof(RtmValueCurveKey) == 32, "curve keys are eight packed floats");

struct RtmValueCurve {
    qmgl::IMemoryAllocator* allocator = nullptr;
    // Stored key count, a kept value, default, minimum, maximum, a kept value.
    float header[6] = {};
    // The keys the row really holds (the stored count clamped to the row).
    uint32_t keyCount = 0;
    RtmValueCurveKey* keys = nullptr;

    float DefaultValue() const { return header[2]; }
    float Minimum() const { return header[3]; }
    float Maximum() const { return header[4]; }
};

class RtmValueCurveSet {
public:
    explicit RtmValueCurveSet(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~RtmValueCurveSet() { Release(); }
    RtmValueCurveSet(const RtmValueCurveSet&) = delete;
    RtmValueCurveSet& operator=(const RtmValueCurveSet&) = delete;

    // Replaces the set with the curves of the block (data, size bytes).
    // False, with the set empty, when the block's table or a row does not
    // fit in it or an allocation fails; an empty block loads an empty set.
    bool Load(const void* data, uint64_t size);
    float Evaluate(uint32_t curve, float t) const;
    void Release();

    uint32_t Count() const { return m_count; }
    const RtmValueCurve* Curve(uint32_t i) const { return i < m_count ? &m_curves[i] : nullptr; }

private:
    qmgl::IMemoryAllocator* m_allocator;
    RtmValueCurve* m_curves = nullptr;
    uint32_t m_count = 0;
};

// The event player's name for its curve set.
using RtmCurveTable = RtmValueCurveSet;

}  // namespace Rtm
