// The records a mover tree reaches through self-relative links, each with
// its extent, gathered while the tree is validated. Binding writes a row
// word into every one of them (and into the records they embed), and the
// tree's tables and offsets are followed again on every update: a record
// that shares bytes with another would have its links cut by that write.
// Two links to one record of one family (the same kind word, so the same
// writes) are the same record and may; one start read as two families
// would have one family's row word land in the other's fields. Force-field
// nodes are only read by the tree (its samplers evaluate them): they may
// share bytes with one another, never with a record the bind writes.
//
// Thread rules: one validation owns one list.
#pragma once
#include <cstdint>
#include <vector>

namespace qmgl {

// What a linked record was validated as.
enum class PhysicsRecordFamily : uint8_t { kMover, kMotion, kTorque, kForceContributor, kForceField };

class PhysicsRecordSpans {
public:
    struct Span {
        const uint8_t* begin;
        uint64_t bytes;
        PhysicsRecordFamily family;
    };
    // Most linked records one tree may reach: the check stays small, and
    // a tree that shares records is counted once per link.
    static constexpr uint32_t kMaxRecords = 4096;

    // False (and nothing kept) once the list holds kMaxRecords.
    bool Add(const void* record, uint64_t bytes, PhysicsRecordFamily family);
    // True when no two records share a byte, unless they are one record or
    // both force-field nodes.
    bool StandAlone() const;
    // True when none of the records shares a byte with [begin, begin + bytes).
    bool Avoids(const void* begin, uint64_t bytes) const;
    const std::vector<Span>& Records() const { return m_records; }

private:
    std::vector<Span> m_records;
};

// Adds the record when a list is given; false only when a given list is full.
inline bool KeepLinkedRecord(PhysicsRecordSpans* spans, const void* record, uint64_t bytes,
                             PhysicsRecordFamily family)
{
    return spans == nullptr || spans->Add(record, bytes, family);
}

}  // namespace qmgl
