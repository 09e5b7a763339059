#include "qmgl/effect/particle/record_span_list.h"

#include <algorithm>

#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

void RecordSpanList::Add(const void* at, uint64_t bytes, bool written)
{
    const auto from = static_cast<uint64_t>(static_cast<const uint8_t*>(at) - m_begin);
    m_spans.push_back({from, from + bytes, written});
}

void RecordSpanList::AddShape(const S_EMITTER_SHAPE* shape)
{
    if (shape == nullptr)
        return;
    const auto size = LoadField<int32_t>(shape, 0);
    Add(shape, size > 0 ? static_cast<uint64_t>(size) : 0, true);
}

bool RecordSpanList::Apart()
{
    std::sort(m_spans.begin(), m_spans.end(),
              [](const Span& a, const Span& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
    uint64_t reach = 0;         // the furthest end of the spans before
    uint64_t writtenReach = 0;  // of the written ones
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const Span& s = m_spans[i];
        const bool again = i > 0 && s.written && m_spans[i - 1].written && m_spans[i - 1].from == s.from &&
                           m_spans[i - 1].to == s.to;
        if (!again && (s.from < writtenReach || (s.written && s.from < reach)))
            return false;
        reach = std::max(reach, s.to);
        if (s.written)
            writtenReach = std::max(writtenReach, s.to);
    }
    return true;
}

}  // namespace qmgl
