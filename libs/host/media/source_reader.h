// host::media::SourceReader: reads the timed samples of a movie's streams.
// Streams are numbered from 0; a reader delivers video as NV12 and audio as
// PCM in the format it reports.
//
// Thread rules: one thread at a time drives a reader.
#pragma once
#include <cstdint>
#include <memory>

#include "host/media/media_types.h"

namespace host::media {

class ByteStream;

class SourceReader {
public:
    virtual ~SourceReader() = default;
    // The kind of stream `index`; false past the last stream.
    virtual bool GetStreamKind(int32_t index, StreamKind* kind) = 0;
    virtual bool GetVideoFormat(int32_t index, VideoFormat* format) = 0;
    virtual bool GetAudioFormat(int32_t index, AudioFormat* format) = 0;
    // The next sample of stream `index`: kOk with the sample, or kOk with
    // *endOfStream set and no sample; a failure result on a read error.
    virtual Result ReadSample(int32_t index, Sample* sample, bool* endOfStream) = 0;
    // Moves every stream to `time` (100 ns).
    virtual Result SetPosition(int64_t time) = 0;
};

using SourceReaderFactory = std::unique_ptr<SourceReader> (*)(ByteStream* stream);

// A reader over `stream` from the installed factory; null when the stream
// is not accepted.
std::unique_ptr<SourceReader> CreateSourceReader(ByteStream* stream);
// Installs a factory; null puts the null reader back.
void SetSourceReaderFactory(SourceReaderFactory factory);

// The null reader: one video stream of 64 x 36 black frames at 30 per
// second for kNullMovieDuration, no audio. It accepts any stream, even
// null, so a movie whose file is missing still plays and ends.
constexpr int64_t kNullMovieDuration = 10000000;  // 1 s in 100 ns units
std::unique_ptr<SourceReader> CreateNullSourceReader(ByteStream* stream);
// The same frames for `duration` (100 ns, rounded up to whole frames; at
// least one frame), for callers that need a movie to outlast what they do.
std::unique_ptr<SourceReader> CreateNullSourceReaderFor(int64_t duration);

}  // namespace host::media
