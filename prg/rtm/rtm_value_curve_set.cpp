#include "rtm/rtm_value_curve_set.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "system/resource/offset_table_view.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kCurveTag{48, 0};
constexpr uint64_t kCurveHeaderBytes = 32;
constexpr uint64_t kCurveKeyBytes = 32;

// The stored float count, taken in double so that huge values do not wrap,
// limited to the keys that follow the header in the row.
uint32_t ClampedKeyCount(float stored, uint64_t rowSize)
{
    const double room = static_cast<double>((rowSize - kCurveHeaderBytes) / kCurveKeyBytes);
    const double count = static_cast<double>(stored);
    if (!(count > 0.0))
        return 0;
    return static_cast<uint32_t>(std::trunc(count < room ? count : room));
}

}  // namespace

bool RtmValueCurveSet::Load(const void* data, uint64_t size)
{
    Release();
    if (data == nullptr || size == 0)
        return true;
    System::OffsetTableView table;
    table.Attach(0, data, size);
    const uint32_t n = table.Count();
    if (n == 0)
        return true;
    if ((uint64_t{n} * 2 + 1) * 4 > size)
        return false;
    auto* curves = static_cast<RtmValueCurve*>(m_allocator->AllocateAligned(
        uint64_t{n} * sizeof(RtmValueCurve), alignof(RtmValueCurve), &kCurveTag));
    if (curves == nullptr)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        ::new (&curves[i]) RtmValueCurve();
    m_curves = curves;
    m_count = n;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* row = table.Entry(i);
        const uint64_t rowSize = table.EntrySize(i);
        if (row == nullptr || rowSize < kCurveHeaderBytes) {
            Release();
            return false;
        }
        RtmValueCurve& curve = m_curves[i];
        curve.allocator = m_allocator;
        std::memcpy(curve.header, row, sizeof(curve.header));
        const uint32_t keys = ClampedKeyCount(curve.header[0], rowSize);
        if (keys == 0)
            continue;
        curve.keys = static_cast<RtmValueCurveKey*>(m_allocator->AllocateAligned(
            uint64_t{keys} * sizeof(RtmValueCurveKey), alignof(RtmValueCurveKey), &kCurveTag));
        if (curve.keys == nullptr) {
            Release();
            return false;
        }
        std::memcpy(curve.keys, row + kCurveHeaderBytes, uint64_t{keys} * kCurveKeyBytes);
        curve.keyCount = keys;
    }
    return true;
}

float RtmValueCurveSet::Evaluate(uint32_t index, float t) const
{
    if (index >= m_count)
        return 0.0f;
    const RtmValueCurve& curve = m_curves[index];
    const uint32_t n = curve.keyCount;
    float v;
    if (n == 0) {
        v = curve.DefaultValue();
    } else {
        uint32_t i = 0;
        while (i < n && !(curve.keys[i].time > t))
            ++i;
        if (i == 0) {
            v = curve.keys[0].value;
        } else if (i == n) {
            v = curve.keys[n - 1].afterLast;
        } else {
            const RtmValueCurveKey& a = curve.keys[i - 1];
            const RtmValueCurveKey& b = curve.keys[i];
            float d = (t - a.time) / (b.time - a.time);
            d = d > 1.0f ? 1.0f : d;
            d = d < 0.0f ? 0.0f : d;
            v = (1.0f - d) * a.value + d * b.value;
        }
    }
    v = v < curve.Maximum() ? v : curve.Maximum();
    v = v > curve.Minimum() ? v : curve.Minimum();
    return v;
}

void RtmValueCurveSet::Release()
{
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_curves[i].keys != nullptr)
            m_allocator->Free(m_curves[i].keys);
    }
    if (m_curves != nullptr)
        m_allocator->Free(m_curves);
    m_curves = nullptr;
    m_count = 0;
}

}  // namespace Rtm
