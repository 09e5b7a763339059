#include "qmgl/effect/physics/physics_record_spans.h"

#include <algorithm>

namespace qmgl {

bool PhysicsRecordSpans::Add(const void* record, uint64_t bytes, PhysicsRecordFamily family)
{
    if (m_records.size() >= kMaxRecords)
        return false;
    m_records.push_back({static_cast<const uint8_t*>(record), bytes, family});
    return true;
}

bool PhysicsRecordSpans::StandAlone() const
{
    std::vector<Span> sorted = m_records;
    std::sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.family < b.family;
    });
    // Sorted by start, a record overlaps an earlier one exactly when it
    // starts before the furthest end seen so far; equal starts of one family
    // are one record. The written records and the read-only field nodes
    // keep a reach each: nodes may overlap nodes.
    const uint8_t* writtenReach = nullptr;
    const uint8_t* readReach = nullptr;
    const Span* last = nullptr;
    for (const Span& span : sorted) {
        if (span.bytes == 0)
            continue;
        const bool sameStart = last != nullptr && span.begin == last->begin;
        if (sameStart && span.family != last->family)
            return false;
        const bool readOnly = span.family == PhysicsRecordFamily::kForceField;
        if (!sameStart && writtenReach != nullptr && span.begin < writtenReach)
            return false;
        if (!readOnly && readReach != nullptr && span.begin < readReach)
            return false;
        const uint8_t*& reach = readOnly ? readReach : writtenReach;
        const uint8_t* spanEnd = span.begin + span.bytes;
        if (reach == nullptr || spanEnd > reach)
            reach = spanEnd;
        last = &span;
    }
    return true;
}

bool PhysicsRecordSpans::Avoids(const void* begin, uint64_t bytes) const
{
    const auto* lo = static_cast<const uint8_t*>(begin);
    if (bytes == 0)
        return true;
    for (const Span& span : m_records) {
        if (span.bytes != 0 && span.begin < lo + bytes && lo < span.begin + span.bytes)
            return false;
    }
    return true;
}

}  // namespace qmgl
