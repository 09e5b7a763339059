// Counters of effect data the drawing side refused instead of trusting:
// draw commands of unknown kinds, callbacks no code registered, track kinds
// of unknown length, and indices outside the static draw tables. Each
// refusal does nothing else; the counters let tests and tools see it.
//
// Thread rules: any thread may count; the counters are relaxed atomics (they
// order nothing).
#pragma once
#include <cstdint>

namespace qmgl {

enum class EffectRefusal : uint32_t {
    UnknownTrackKind = 0,   // a template or command track list stopped early
    UnknownCommandKind,     // a draw command kind (or wrapped kind) above 11
    UnregisteredCallback,   // a command's callback was not registered by code
    TechniqueIndex,         // a technique index outside 0-261
    DrawModeByte,           // a GPU-style draw-mode byte outside 128-233
    WriterRow,              // a vertex writer row outside 0-155
    Count,
};

void CountEffectRefusal(EffectRefusal reason);
uint64_t GetEffectRefusalCount(EffectRefusal reason);

}  // namespace qmgl
