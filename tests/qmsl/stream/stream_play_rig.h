// Rigs for the stream feeder, the stream core and the stream player: WAVE
// streams in memory or behind a gate that holds the decoder's data reads,
// a catcher for the feeder's state notifications, and decode memory.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "qmgl/core/native_event.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_feeder.h"
#include "support/sound/stream_writer.h"
#include "stream_file_rig.h"

namespace qmsltest {

// A mono 16-bit WAVE stream at 48000 Hz of `frames` frames, looping over
// [loopStart, frames) when asked (the sampler chunk before the samples,
// where the stream source looks for it).
inline std::vector<uint8_t> MonoWave(uint32_t frames, bool loop = false, uint32_t loopStart = 0)
{
    testsupport::FormatSpec format;
    format.channels = 1;
    std::vector<testsupport::RiffChunk> chunks = {testsupport::FormatChunk(format)};
    if (loop)
        chunks.push_back(testsupport::SamplerChunk(loopStart, frames - 1));
    chunks.push_back(testsupport::DataChunk(testsupport::CountingPcm16(frames, 1)));
    return testsupport::WriteRiff("WAVE", chunks);
}

// The stream's bytes, opened as a memory file.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    qmsl::CQmslStrFile file;

    explicit MemoryStream(std::vector<uint8_t> data) : bytes(std::move(data))
    {
        EXPECT_EQ(file.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr),
                  qmsl::kStrFileOk);
    }
    ~MemoryStream() { file.Close(nullptr); }
};

// A file on a fixed disk whose reads at or past `gateOffset` wait until the
// test opens the gate; `reached` is set when the first such read arrives.
class GatedFile final : public qmsl::CQmslStrFile {
public:
    GatedFile(std::vector<uint8_t> bytes, uint64_t gateOffset)
        : m_bytes(std::move(bytes)), m_gateOffset(gateOffset)
    {
        m_size = m_bytes.size();
        m_mediaKind = qmsl::kMediaFixed;
    }
    ~GatedFile() override { m_mediaKind = qmsl::kMediaClosed; }

    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error) override
    {
        if (error != nullptr)
            *error = 0;
        if (offset >= m_gateOffset) {
            reached.Set();
            gate.Wait(qmgl::kInfiniteWait);
        }
        if (offset > m_size || count > m_size - offset)
            return qmsl::kStrFileBadArgument;
        std::memcpy(buffer, m_bytes.data() + offset, count);
        return qmsl::kStrFileOk;
    }
    int32_t Close(uint32_t*) override { return qmsl::kStrFileOk; }

    qmgl::NativeEvent gate{true, false};
    qmgl::NativeEvent reached{true, false};

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_gateOffset;
};

// Collects the feeder's notifications; tests block until a state arrives.
struct NotifyCatcher {
    std::mutex mutex;
    std::vector<uint64_t> entries;  // state << 32 | code
    qmgl::NativeEvent stopped{true, false};
    qmgl::NativeEvent failed{true, false};

    static void Push(void* user, uint32_t code, uint32_t state)
    {
        auto* self = static_cast<NotifyCatcher*>(user);
        {
            std::lock_guard<std::mutex> hold(self->mutex);
            self->entries.push_back((uint64_t{state} << 32) | code);
        }
        if (code == qmsl::kNotifyState && state == qmsl::kFeederStopped)
            self->stopped.Set();
        if (code == qmsl::kNotifyState && state == qmsl::kFeederFailed)
            self->failed.Set();
    }
    uint32_t Count(uint32_t code, uint32_t state)
    {
        std::lock_guard<std::mutex> hold(mutex);
        uint32_t n = 0;
        for (uint64_t e : entries)
            n += e == ((uint64_t{state} << 32) | code) ? 1 : 0;
        return n;
    }
};

// 16-byte aligned memory of `bytes`.
struct DecodeMemory {
    std::vector<uint8_t> storage;
    uint8_t* data = nullptr;

    explicit DecodeMemory(size_t bytes) : storage(bytes + 16)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(storage.data());
        data = storage.data() + (16 - address % 16) % 16;
    }
};

// Generous bound for waits on other threads; tests never rely on it.
constexpr uint32_t kTestWaitMs = 10000;

}  // namespace qmsltest
