// The source reader that decodes: FFmpeg's ASF demuxer and its WMV, VC-1
// and WMA decoders behind host::media::SourceReader, reading through the
// ByteStream it is given. Video comes as NV12 of the stream's size, audio
// as 16-bit PCM; times in 100 ns from the movie's start.
//
// Thread rules: as SourceReader; creating readers on several threads at
// once is safe.
#pragma once
#include <memory>

#include "host/media/source_reader.h"

namespace host::media {

// A reader over `stream`, or null when the stream is not an ASF file with
// a video stream these decoders can set up (nothing is kept then).
std::unique_ptr<SourceReader> CreateFfmpegSourceReader(ByteStream* stream);

// The program's factory: the decoding reader, or for a stream it cannot
// read the null reader, so that the movie still plays (black, briefly) and
// ends instead of failing its open again each frame. Each such stream is
// logged once.
std::unique_ptr<SourceReader> CreateDecodingSourceReader(ByteStream* stream);

}  // namespace host::media
