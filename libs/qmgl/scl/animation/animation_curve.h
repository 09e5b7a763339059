// Key curves: every animated pane attribute is driven by one curve, a sorted
// array of keys whose segments are held (step), interpolated linearly, or
// interpolated along a cubic Bezier whose handles are given in time and
// value. The package reader creates and fills curves; animations sample
// them at a frame.
//
// Keys must be added in ascending time order (the curve never sorts them).
// A key may have different in and out values, so a curve may jump at a key.
// Times and values are finite: Add refuses NaN and infinities.
//
// Thread rules: filled on the loading path, then read-only; sampled on the
// update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;

// Segment kinds (of the segment that begins at a key).
enum CurveSegmentKind : int8_t {
    kSegmentStep = 1,
    kSegmentLinear = 2,
    kSegmentBezier = 3,
};

struct S_ANIMATION_KEY {
    float time;             // frame number
    float outHandleTime;    // outgoing handle, relative to time
    float outHandleValue;   // relative to outValue
    float inHandleTime;     // incoming handle, relative to time (usually negative)
    float inHandleValue;    // relative to inValue
    float outValue;         // first value of the segment that begins here
    float inValue;          // last value of the segment that ends here
    int8_t kind;            // CurveSegmentKind
    uint8_t reserved[7];    // not read; 0 in keys the reader makes
};
static_assert(sizeof(S_ANIMATION_KEY) == 36, "keys are copied byte-wise");

class CAnimationCurve final : public CResource {
public:
    // A curve from `arena` (16-byte aligned, tag 40) with count 1: no keys,
    // end time, default, minimum and maximum 0. With ownStorage the key
    // array grows in its holder; without, ReserveKeys attaches one block.
    // Null when the arena has no memory.
    static CAnimationCurve* Create(LayoutArena* arena, bool ownStorage);
    // Bytes one curve takes from an arena, for the reader's pre-count.
    static uint64_t GetSize();

    // Makes room for `count` keys. Own storage: the array grows in `holder`.
    // Otherwise one zero-filled block comes from `holder`, or from the global
    // fallback holder when `holder` lacks room; with neither, the array stays
    // without storage and later keys are dropped.
    void ReserveKeys(CAllocatorHolder* holder, uint32_t count);
    // Appends a key; false when it is not finite or there is no room.
    bool Add(const S_ANIMATION_KEY& key);
    // A curve from `arena` with the source's storage kind, keys and limits;
    // null when creation fails or a key cannot be added (not finite, or no
    // room for it).
    static CAnimationCurve* Clone(LayoutArena* arena, const CAnimationCurve& source, CAllocatorHolder* holder);

    // The value at `time`: time clamped to [0, end time], keys searched from
    // the first, the value clamped to [minimum, maximum].
    double Sample(double time) const;
    // Multiplies every value and value offset by `factor`, leaving those
    // within 1.1920929e-5 of 0 alone; times are untouched.
    void ScaleValues(float factor);
    // Limits 0 and no keys (storage kept).
    void Clear();
    // Limits 0, keys and their storage released; own storage afterwards.
    void Reset();

    void Destroy() override;

    uint32_t GetKeyCount() const { return m_keys.GetCount(); }
    const S_ANIMATION_KEY* GetKey(uint32_t index) const { return index < m_keys.GetCount() ? m_keys.At(index) : nullptr; }
    // For owners that patch keys in place; the key must stay finite.
    S_ANIMATION_KEY* GetMutableKey(uint32_t index) { return index < m_keys.GetCount() ? m_keys.At(index) : nullptr; }
    uint32_t GetKeyCapacity() const { return m_keys.GetCapacity(); }
    bool HasOwnStorage() const { return m_ownStorage; }

    float GetEndTime() const { return m_endTime; }
    float GetDefaultValue() const { return m_defaultValue; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    void SetEndTime(float time) { m_endTime = time; }
    void SetDefaultValue(float value) { m_defaultValue = value; }
    void SetLimits(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

    // Builds a curve in memory an owner supplies (no arena: Destroy frees nothing).
    CAnimationCurve(const LayoutArena* arena, int32_t source, bool ownStorage);
    ~CAnimationCurve() override;

private:
    // Clears and releases the keys, freeing a block the curve attached.
    void ReleaseKeys();

    prvt::S_SCL_ARRAY_EX<S_ANIMATION_KEY> m_keys;
    float m_endTime = 0.0f;
    float m_defaultValue = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    LayoutArena m_arena;  // copy of the arena the curve came from
    bool m_hasArena = false;
    int32_t m_source = kArenaFromBlock;
    bool m_ownStorage = true;
};

// Evaluates the segment from key a to key b at `time`: the Bezier parameter
// (0-1) and the value. False, writing nothing, when a's kind is not 1, 2 or 3.
bool EvaluateCurveSegment(const CAnimationCurve* curve, double* parameter, double* value, double time,
                          const S_ANIMATION_KEY& a, const S_ANIMATION_KEY& b);

// The root in [0, 1] of the Bezier time polynomial g s^3 + h s^2 + m s + l,
// chosen as the curve evaluation does (closed form).
double SolveBezierParameter(double g, double h, double m, double l);

}  // namespace qmgl::scl
