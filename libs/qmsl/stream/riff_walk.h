// The chunk walk of the RIFF stream formats (WAVE, XWMA): checks the
// 12-byte header and its form, then hands each chunk (id, payload offset,
// size) to a visitor, in file order, in 64 bits and never past the file's
// end. Chunk payloads are padded to an even size.
#pragma once
#include <cstdint>

#include "host/audio/result.h"

namespace qmsl {

class CQmslStrFile;

// What a visitor answers: go on, stop the walk, or a failure (negative),
// which the walk returns.
constexpr host::audio::Result kRiffContinue = 0;
constexpr host::audio::Result kRiffStop = 1;

using RiffVisitor = host::audio::Result (*)(void* context, const uint8_t* id, uint64_t payload,
                                            uint32_t size);

// kOk after the walk; kErrorFail for a failed read or a RIFF size of 4 or
// less; kErrorUnsupportedType when the file is not RIFF of `form`.
host::audio::Result WalkRiffChunks(CQmslStrFile* file, uint64_t offset, const char* form,
                                   RiffVisitor visit, void* context);

}  // namespace qmsl
