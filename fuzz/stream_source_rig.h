// Shared by the stream-source fuzz targets: the input as an exact-size file
// in memory (so any read past it is caught), the same bytes presented as a
// disk file (so the source uses its ring, decoded step by step), a feeder
// voice of 16-bit PCM on a manual-pass engine, and the play-through every
// target runs.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_source.h"

namespace fuzzrig {

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class DiskFile final : public qmsl::CQmslStrFile {
public:
    DiskFile(const uint8_t* data, size_t size) : m_data(data)
    {
        m_size = size;
        m_mediaKind = qmsl::kMediaFixed;
    }
    ~DiskFile() override { m_mediaKind = qmsl::kMediaClosed; }
    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t*) override
    {
        if (offset > m_size || count > m_size - offset)
            return qmsl::kStrFileReadFailed;
        std::memcpy(buffer, m_data + offset, count);
        return qmsl::kStrFileOk;
    }
    int32_t Close(uint32_t*) override { return qmsl::kStrFileOk; }

private:
    const uint8_t* m_data;
};

struct Voices {
    std::vector<uint8_t> engineMemory;
    qmsl::CQmslEngine* engine = nullptr;
    qmsl::CQmslFeederVoice pcm;

    Voices()
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        qmsl::QmslEngineConfig config;
        engineMemory.resize(qmsl::CQmslEngine::GetRequiredSize(&config));
        Check(qmsl::CQmslEngine::Create(&engine, &config, engineMemory.data(),
                                        static_cast<uint32_t>(engineMemory.size())) == 0);
        host::audio::WaveFormat format;
        format.formatTag = host::audio::kFormatPcm;
        format.channels = 2;
        format.bitsPerSample = 16;
        qmsl::QmslFeederVoiceParams params;
        params.format = &format;
        Check(pcm.CreateFeederVoice(engine, params, 0) == 0);
    }
    ~Voices()
    {
        pcm.DestroyFeederVoice();
        qmsl::CQmslEngine::Destroy(engine);
    }
};

inline Voices& TheVoices()
{
    static Voices voices;
    return voices;
}

// Opens the source over `file`, starts it, and submits up to `buffers`
// buffers (decoding by hand when it has a ring). Nothing may read outside
// the file, the ring or the destination. `shared` null: the buffers go to
// a voice made for the source's own format, which plays them pass by pass
// (so that a voice that decodes what it is given decodes the input too).
inline void PlayThrough(qmsl::CQmslStreamSource& source, qmsl::CQmslStrFile& file,
                        qmsl::CQmslFeederVoice* shared, uint32_t buffers)
{
    source.SetManualDecode(true);
    if (source.Open(&file, 0) != 0) {
        source.Close();
        return;
    }
    qmsl::CQmslFeederVoice own;
    host::audio::Engine* passes = nullptr;
    if (shared == nullptr) {
        qmsl::QmslFeederVoiceParams params;
        params.format = source.GetFormat();
        if (own.CreateFeederVoice(TheVoices().engine, params, 0) != 0) {
            source.Close();
            return;
        }
        passes = TheVoices().engine->AudioEngine();  // no reference taken
        own.Voice()->Start();
    }
    qmsl::CQmslFeederVoice& voice = shared != nullptr ? *shared : own;
    qmsl::StreamInfo info;
    source.GetInfo(&info);
    if (source.Start(0, ~0u) != 0) {
        source.Close();
        return;
    }
    std::vector<uint8_t> destination(65536);
    qmsl::StreamBufferRecord record;
    int32_t loops = 1;
    if (file.IsMemory() && source.GetLoopLength() == 0)
        source.SubmitWhole(&voice, &record);
    for (uint32_t i = 0; i < buffers; ++i) {
        for (int step = 0; step < 8 && source.DecodeStep() != 0; ++step) {
        }
        const int32_t result = source.SubmitNext(&voice, destination.data(),
                                                 static_cast<uint32_t>(destination.size()),
                                                 &record, &loops);
        if (passes != nullptr)
            passes->RunPasses(1);
        if (result < 0 || (result == 0 && (record.flags & qmsl::kRecordEndsStream) != 0))
            break;
    }
    source.IsReady();
    source.GetBufferedFraction();
    source.Stop();
    source.Close();
    // The voice never plays here: drop what was queued, so the queue does
    // not grow from input to input.
    voice.Voice()->FlushSourceBuffers();
    if (shared == nullptr)
        own.DestroyFeederVoice();
}

// Runs `Source` over the input as a memory file and as a disk file with a
// lent buffer of `lent` bytes (`voice` as PlayThrough takes it).
template <typename Source>
void RunBoth(const uint8_t* data, size_t size, qmsl::CQmslFeederVoice* voice, uint32_t lent,
             uint32_t buffers)
{
    if (size > 0xFFFFFFFFu)
        return;
    const std::vector<uint8_t> bytes(data, data + size);
    qmsl::CQmslStrFile memory;
    if (memory.OpenMemory(bytes.empty() ? data : bytes.data(), static_cast<uint32_t>(size),
                          nullptr) == 0 && !bytes.empty()) {
        Source source(nullptr, 0);
        PlayThrough(source, memory, voice, buffers);
    }
    DiskFile disk(bytes.data(), bytes.size());
    std::vector<uint8_t> ring(lent);
    Source source(ring.data(), lent);
    PlayThrough(source, disk, voice, buffers);
}

}  // namespace fuzzrig
