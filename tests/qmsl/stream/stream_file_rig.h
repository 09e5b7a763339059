// Test rigs for the stream sources: a stream file over bytes in memory that
// behaves like a file on a fixed disk (so sources use a ring), with scripted
// read failures and events the tests block on; and a feeder voice on the
// audio stand-in that logs what the sources submit.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "host/audio/audio_types.h"
#include "qmgl/core/native_event.h"
#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/str_file.h"
#include "../engine/engine_rig.h"

namespace qmsltest {

class DiskFile final : public qmsl::CQmslStrFile {
public:
    explicit DiskFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
    {
        m_size = m_bytes.size();
        m_mediaKind = qmsl::kMediaFixed;
    }
    ~DiskFile() override { m_mediaKind = qmsl::kMediaClosed; }

    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error) override
    {
        if (error != nullptr)
            *error = 0;
        reads.fetch_add(1);
        if (failFrom.load() >= 0 && reads.load() > failFrom.load()) {
            failures.fetch_add(1);
            if (failures.load() == 1)
                firstFailure.Set();
            else
                laterFailure.Set();
            return qmsl::kStrFileReadFailed;
        }
        if (offset > m_size || count > m_size - offset)
            return qmsl::kStrFileBadArgument;
        std::memcpy(buffer, m_bytes.data() + offset, count);
        if (offset + count == signalAtEnd)
            reachedEnd.Set();
        return qmsl::kStrFileOk;
    }
    int32_t Close(uint32_t*) override { return qmsl::kStrFileOk; }

    // Reads after the first `n` fail (negative: none does).
    std::atomic<int32_t> failFrom{-1};
    std::atomic<int32_t> reads{0};
    std::atomic<int32_t> failures{0};
    qmgl::NativeEvent firstFailure{true, false};
    qmgl::NativeEvent laterFailure{true, false};
    // Set when a read ends exactly at this file offset.
    uint64_t signalAtEnd = ~uint64_t{0};
    qmgl::NativeEvent reachedEnd{true, false};

private:
    std::vector<uint8_t> m_bytes;
};

// A feeder voice of the given format on an engine in manual mode.
struct FeederRig {
    bool reset = (ResetAudio(), true);  // before the engine is made
    EngineRig engine;
    qmsl::CQmslFeederVoice voice;
    std::vector<qmsl::FeederSubmission> log;
    host::audio::Result created = -1;

    explicit FeederRig(const host::audio::WaveFormat& format)
    {
        qmsl::QmslFeederVoiceParams params;
        params.format = &format;
        created = voice.CreateFeederVoice(engine.engine, params, 0);
        voice.SetSubmissionLog(&log);
    }
};

inline host::audio::WaveFormat Pcm16Format(uint16_t channels, uint32_t rate)
{
    host::audio::WaveFormat format;
    format.formatTag = host::audio::kFormatPcm;
    format.channels = channels;
    format.sampleRate = rate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    return format;
}

}  // namespace qmsltest
