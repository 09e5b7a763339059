// The dispatcher side of the display list: one handler per opcode, each
// decoding its words and making one call on the recording context, and the
// replay loop that walks a segment.
//
// Thread rules: handlers run on the thread that replays (the dispatcher),
// on the recording context only.
#pragma once
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"

namespace host::gpu {
class Context;
}

namespace qmgl {

class CGraphicsContext;

// Returns the address of the next command. The replay loop has checked that
// the whole command lies inside the segment before calling it.
using DisplayListHandler = const uint32_t* (*)(CGraphicsContext& context, const uint32_t* command, uint32_t word);
extern const DisplayListHandler kDisplayListHandlers[kDisplayListOpcodeCount];

// What a DL_CALLBACK function receives, with its 64-bit argument.
struct S_DL_CALLBACK_RECORD {
    host::gpu::Context* hostContext;
    CGraphicsContext* context;
};
using DisplayListCallback = void (*)(const S_DL_CALLBACK_RECORD& record, uint64_t argument);

// Replays [begin, end) on `context` and returns where it stopped: `end`, or
// the first command that is unknown or does not fit (nothing from it on runs).
const uint32_t* ReplayDisplayList(CGraphicsContext& context, const uint32_t* begin, const uint32_t* end);

}  // namespace qmgl
