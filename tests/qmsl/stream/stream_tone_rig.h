// Plays a stream source through a feeder voice into the audio stand-in's
// memory sink, buffer by buffer and pass by pass on the test's thread, and
// keeps every buffer the source submitted.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/stream/stream_source.h"
#include "stream_file_rig.h"

namespace qmsltest {

struct TonePlayback {
    std::vector<float> sink;  // the mastering voice's channels, interleaved
    std::deque<std::vector<uint8_t>> buffers;  // what the source submitted, in order
    uint32_t frames = 0;                       // the frames of those buffers
};

// `source` is open and started. Before each pass, submits until the voice
// holds two passes' frames (so that it never runs dry and the sink holds
// the stream's frames without a gap), until the source has nothing more
// and the voice has played it all (or `maxPasses` passes ran).
inline TonePlayback PlayToSink(qmsl::CQmslStreamSource& source, FeederRig& rig, int32_t loops,
                               uint32_t maxPasses)
{
    TonePlayback out;
    host::audio::SourceVoice* voice = rig.voice.Voice();
    EXPECT_EQ(voice->Start(), host::audio::kOk);
    rig.engine.audio->ClearSink();
    constexpr uint32_t kDestinationBytes = 65536;
    bool ended = false;
    for (uint32_t pass = 0; pass < maxPasses; ++pass) {
        host::audio::VoiceState state;
        voice->GetState(&state);
        while (!ended && out.frames < state.samplesPlayed + 2 * host::audio::kPassFrames) {
            out.buffers.emplace_back(kDestinationBytes);
            qmsl::StreamBufferRecord record;
            const host::audio::Result result = source.SubmitNext(
                &rig.voice, out.buffers.back().data(), kDestinationBytes, &record, &loops);
            EXPECT_GE(result, 0);
            if (result != host::audio::kOk) {
                out.buffers.pop_back();
                ended = true;
                break;
            }
            out.frames += record.frames;
            out.buffers.back().resize(record.frames * source.GetBlockAlign());
            ended = (record.flags & qmsl::kRecordEndsStream) != 0;
            voice->GetState(&state);
        }
        if (ended && state.buffersQueued == 0)
            break;
        rig.engine.audio->RunPasses(1);
    }
    out.sink = rig.engine.audio->SinkSamples();
    return out;
}

}  // namespace qmsltest
