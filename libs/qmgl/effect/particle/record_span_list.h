// The byte spans of the records and tables one effect-data check reaches,
// each marked whether its own operations write it after the check (a
// record's run-time words, a shape's operation table, a curve's begun
// flag) or only read it (an offset table). Apart() holds them apart: a
// written span shares no byte with any other span, and a read span none
// with a written one, but one written record given twice (a table listing
// it again, or two tables listing it) is one record.
//
// Thread rules: a local of the loading thread's check.
#pragma once

#include <cstdint>
#include <vector>

namespace qmgl {

struct S_EMITTER_SHAPE;

class RecordSpanList {
public:
    explicit RecordSpanList(const void* begin) : m_begin(static_cast<const uint8_t*>(begin)) {}

    void Add(const void* at, uint64_t bytes, bool written);
    // Shapes get their operation table at every reset: written, as many
    // bytes as their first word gives.
    void AddShape(const S_EMITTER_SHAPE* shape);
    bool Apart();

private:
    struct Span {
        uint64_t from, to;
        bool written;
    };
    const uint8_t* m_begin;
    std::vector<Span> m_spans;
};

}  // namespace qmgl
