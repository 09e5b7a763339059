// The stream sources' producer against the plain loop one would write
// instead, on the same input in the same run: the WAVE source's decode
// steps against plain reads of the same file through the same stream-file
// API, and the Ogg Vorbis source's decode steps against an ov_read loop.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/vorbis_source.h"
#include "qmsl/stream/wave_source.h"
#include "support/byte_writer.h"
#include "support/sound/vorbis_writer.h"

namespace {

// Eight megabytes of 16-bit stereo at 48 kHz (about 44 s).
constexpr uint32_t kWaveDataBytes = 8u << 20;
// The producer's step, used by the reference as its read size too.
constexpr uint32_t kStepBytes = 0x40000;

// A WAVE file under /tmp, deleted when the benchmark ends.
class ScopedWaveFile {
public:
    ScopedWaveFile()
        : m_path("/tmp/stream_source_bench." + std::to_string(std::random_device{}()) + ".wav")
    {
        testsupport::ByteWriter w;
        w.Chars("RIFF").U32(36 + kWaveDataBytes).Chars("WAVE");
        w.Chars("fmt ").U32(16).U16(1).U16(2).U32(48000).U32(192000).U16(4).U16(16);
        w.Chars("data").U32(kWaveDataBytes);
        std::vector<uint8_t> bytes = w.Take();
        bytes.resize(bytes.size() + kWaveDataBytes);
        for (size_t i = 44; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 31);
        int64_t file = host::os::kNoFile;
        if (host::os::OpenFile(m_path.c_str(), host::os::kFileAccessWrite,
                               host::os::FileDisposition::CreateAlways, &file) != 0)
            return;
        uint64_t done = 0;
        m_valid = host::os::WriteFileAt(file, 0, bytes.data(), bytes.size(), &done) == 0 &&
                  done == bytes.size();
        host::os::CloseFile(file);
        char drivePath[4096] = {};
        m_valid = m_valid && host::os::HostToVirtualPath(m_path.c_str(), drivePath, sizeof(drivePath));
        m_drivePath = drivePath;
    }
    ~ScopedWaveFile() { host::os::DeleteFileAt(m_path.c_str()); }
    bool IsValid() const { return m_valid; }
    const char* DrivePath() const { return m_drivePath.c_str(); }

private:
    std::string m_path;
    std::string m_drivePath;
    bool m_valid = false;
};

void BM_WaveDecodeStep(benchmark::State& state)
{
    ScopedWaveFile wave;
    qmsl::CQmslStrFile file;
    if (!wave.IsValid() || file.Open(wave.DrivePath(), nullptr) != 0) {
        state.SkipWithError("no file");
        return;
    }
    std::vector<uint8_t> lent(kWaveDataBytes);
    qmsl::CQmslWaveSource source(lent.data(), kWaveDataBytes);
    source.SetManualDecode(true);
    if (source.Open(&file, 0) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        if (source.Start(0, ~0u) != 0) {
            state.SkipWithError("start failed");
            break;
        }
        while (source.DecodeStep() != 0) {
        }
        if (source.GetBufferState() != qmsl::kBufferFinished ||
            source.GetFilledBytes() != kWaveDataBytes) {
            state.SkipWithError("short decode");
            break;
        }
        source.Stop();
        benchmark::DoNotOptimize(lent.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWaveDataBytes);
}
BENCHMARK(BM_WaveDecodeStep)->Unit(benchmark::kMillisecond);

void BM_WavePlainReads(benchmark::State& state)
{
    ScopedWaveFile wave;
    qmsl::CQmslStrFile file;
    if (!wave.IsValid() || file.Open(wave.DrivePath(), nullptr) != 0) {
        state.SkipWithError("no file");
        return;
    }
    std::vector<uint8_t> buffer(kWaveDataBytes);
    for (auto _ : state) {
        for (uint32_t offset = 0; offset < kWaveDataBytes; offset += kStepBytes) {
            if (file.Read(buffer.data() + offset, kStepBytes, 44 + offset, nullptr) != 0) {
                state.SkipWithError("read failed");
                return;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWaveDataBytes);
}
BENCHMARK(BM_WavePlainReads)->Unit(benchmark::kMillisecond);

// The Ogg stream as a file on a fixed disk, read from memory, so that the
// source uses its ring as it does in the game.
class MemoryDiskFile final : public qmsl::CQmslStrFile {
public:
    explicit MemoryDiskFile(const std::vector<uint8_t>& bytes) : m_bytes(bytes)
    {
        m_size = bytes.size();
        m_mediaKind = qmsl::kMediaFixed;
    }
    ~MemoryDiskFile() override { m_mediaKind = qmsl::kMediaClosed; }
    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t*) override
    {
        if (offset > m_size || count > m_size - offset)
            return qmsl::kStrFileReadFailed;
        std::memcpy(buffer, m_bytes.data() + offset, count);
        return qmsl::kStrFileOk;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

const std::vector<uint8_t>& Ogg()
{
    static const std::vector<uint8_t> ogg = [] {
        testsupport::VorbisSpec spec;
        spec.frames = 48000 * 10;
        return testsupport::EncodeVorbis(spec);
    }();
    return ogg;
}

constexpr uint32_t kVorbisPcmBytes = 48000 * 10 * 4;

void BM_VorbisDecodeStep(benchmark::State& state)
{
    MemoryDiskFile file(Ogg());
    std::vector<uint8_t> lent(kVorbisPcmBytes);
    qmsl::CQmslVorbisSource source(lent.data(), kVorbisPcmBytes);
    source.SetManualDecode(true);
    if (source.Open(&file, 0) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        if (source.Start(0, ~0u) != 0) {
            state.SkipWithError("start failed");
            break;
        }
        while (source.DecodeStep() != 0) {
        }
        if (source.GetFilledBytes() != kVorbisPcmBytes) {
            state.SkipWithError("short decode");
            break;
        }
        source.Stop();
        benchmark::DoNotOptimize(lent.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVorbisPcmBytes);
}
BENCHMARK(BM_VorbisDecodeStep)->Unit(benchmark::kMillisecond);

void BM_VorbisOvRead(benchmark::State& state)
{
    testsupport::MemoryOgg source{&Ogg()};
    OggVorbis_File file;
    if (!testsupport::OpenMemoryOgg(&source, &file)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<uint8_t> pcm(kVorbisPcmBytes);
    for (auto _ : state) {
        if (ov_pcm_tell(&file) != 0 && ov_pcm_seek(&file, 0) < 0) {
            state.SkipWithError("seek failed");
            break;
        }
        uint32_t filled = 0;
        int section = 0;
        for (long got; filled < kVorbisPcmBytes &&
                       (got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + filled),
                                      static_cast<int>(std::min(kStepBytes, kVorbisPcmBytes - filled)),
                                      0, 2, 1, &section)) > 0;)
            filled += static_cast<uint32_t>(got);
        if (filled != kVorbisPcmBytes) {
            state.SkipWithError("short decode");
            break;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    ov_clear(&file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVorbisPcmBytes);
}
BENCHMARK(BM_VorbisOvRead)->Unit(benchmark::kMillisecond);

}  // namespace
