// The work a context executes, by pass: the innermost event marker open when
// a draw or dispatch runs names its pass. Command lists run their markers on
// the executing context in order, so a list's work counts under the markers
// it was recorded under, and a marker that one list opens and a later one
// closes spans the lists between them.
//
// Counting is a few additions per draw (no allocation, no string work); a
// marker's begin looks its text up among the names seen before. The counts
// only grow: a reader takes differences between two reads.
//
// Thread rules: one owner (the executing context, under its lock).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace host::gpu {

struct PassWork {
    std::u16string name;  // the marker's text; empty for work outside every marker
    uint64_t draws = 0;
    uint64_t dispatches = 0;
};

// What ReadWorkCounters fills in. Passes keep their index for the
// context's life, the work outside every marker first; a reused record
// takes a read without allocating once it has seen every pass.
struct WorkCounters {
    std::vector<PassWork> passes;
    uint64_t primitivesDrawn = 0;
    uint64_t refusedDraws = 0;  // draws and dispatches
};

class PassCounter {
public:
    // Distinct names counted apart; the work of a marker named after these
    // are taken counts under the pass that encloses it.
    static constexpr size_t kMaxPasses = 256;
    // Markers nested deeper than this count under the deepest one followed.
    static constexpr size_t kMaxDepth = 64;

    PassCounter();

    void Begin(const std::u16string& name);
    void End();
    void CountDraw() { ++m_passes[m_stack[Top()]].draws; }
    void CountDispatch() { ++m_passes[m_stack[Top()]].dispatches; }

    // Copies the counts into `out`, names only where they differ.
    void Read(std::vector<PassWork>* out) const;

private:
    size_t Top() const { return m_depth < kMaxDepth ? m_depth : kMaxDepth - 1; }

    std::vector<PassWork> m_passes;
    std::unordered_map<std::u16string, uint32_t> m_index;
    // m_stack[0] is the outside; m_stack[d] the pass of the marker at depth d.
    uint32_t m_stack[kMaxDepth] = {};
    size_t m_depth = 0;
};

}  // namespace host::gpu
