// The device work of a run's drawn frames: draws and dispatches by pass (the
// event markers the game sets), primitives drawn, each as mean and worst per
// frame, and the refused draws in total. The device counts as it executes;
// this record takes its counts once a frame, after the frame's Present, and
// keeps the differences.
//
// Thread rules: the render thread adds; the figures are read once it has
// ended.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/gpu/context/pass_counter.h"

namespace Game {

class FrameWorkRecord {
public:
    // One frame: the device's counts since it was made (a new device starts
    // again from 0).
    void Add(const host::gpu::WorkCounters& counts);
    // The read the render thread fills before Add, reused every frame.
    host::gpu::WorkCounters& Scratch() { return m_scratch; }

    // The "stats: pass ...", "stats: primitives ..." and "stats: refused ..."
    // lines; the work outside every marker is the pass "(none)".
    void Write(std::FILE* out) const;

    uint64_t GetFrameCount() const { return m_frames; }
    // The passes so far (0 the work outside every marker), their names and
    // the draws of the last frame added.
    size_t GetPassCount() const { return m_passes.size(); }
    const std::string& GetPassName(size_t pass) const { return m_passes[pass].name; }
    uint64_t GetLastFrameDraws(size_t pass) const { return m_passes[pass].draws.frame; }

private:
    struct Figure {
        uint64_t total = 0;
        uint64_t worst = 0;
        uint64_t last = 0;  // the device's count at the last frame
        uint64_t frame = 0;  // the last frame's own
        void Take(uint64_t count);
    };
    struct Pass {
        std::string name;        // UTF-8, as written
        std::u16string marker;   // as the device names it
        Figure draws;
        Figure dispatches;
    };

    Pass& PassAt(size_t deviceIndex, const std::u16string& name);
    void WriteFigure(std::FILE* out, const char* what, const Figure& figure) const;

    uint64_t m_frames = 0;
    std::vector<Pass> m_passes;  // the work outside every marker first
    // The device's pass index -> ours; names are checked, as a new device
    // may see its passes in another order.
    std::vector<size_t> m_fromDevice;
    Figure m_primitives;
    Figure m_refused;
    host::gpu::WorkCounters m_scratch;
};

}  // namespace Game
