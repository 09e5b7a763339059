// The stream feeder against what it stands for, on the same input in one
// run: the latency of a start of a file-backed "QOVS" stream (FeedStart up
// to the voice's start, decode thread and readiness wait included) against
// decoding the same three buffers directly with ov_read; and the wake-ups a
// playing stream with no fades costs each second, against the streaming
// loop's 10 ms floor (100 a second).
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/audio/device_system.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_core.h"
#include "qmsl/stream/stream_feeder.h"
#include "qmsl/stream/stream_source_slot.h"
#include "support/sound/vorbis_writer.h"

namespace {

// The stream player's decode memory (12 units) and read-ahead ring.
constexpr uint32_t kDecodeBytes = 196608;
constexpr uint32_t kBlockBytes = kDecodeBytes / 4;
constexpr uint32_t kRingBytes = 0x80000;

// Bytes in memory that the sources treat as a file on a fixed disk, so
// that they read through their ring and decode thread.
class BenchDiskFile final : public qmsl::CQmslStrFile {
public:
    explicit BenchDiskFile(const std::vector<uint8_t>* bytes) : m_bytes(bytes)
    {
        m_size = bytes->size();
        m_mediaKind = qmsl::kMediaFixed;
    }
    ~BenchDiskFile() override { m_mediaKind = qmsl::kMediaClosed; }
    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t*) override
    {
        if (offset > m_size || count > m_size - offset)
            return qmsl::kStrFileBadArgument;
        std::memcpy(buffer, m_bytes->data() + offset, count);
        return qmsl::kStrFileOk;
    }
    int32_t Close(uint32_t*) override { return qmsl::kStrFileOk; }

private:
    const std::vector<uint8_t>* m_bytes;
};

const std::vector<uint8_t>& Ogg()
{
    static const std::vector<uint8_t> ogg = [] {
        testsupport::VorbisSpec spec;
        spec.channels = 2;
        spec.frames = 48000 * 20;
        return testsupport::EncodeVorbis(spec);
    }();
    return ogg;
}

const std::vector<uint8_t>& Qovs()
{
    static const std::vector<uint8_t> qovs = testsupport::WrapQovs(Ogg(), testsupport::QovsSpec{});
    return qovs;
}

struct Engine {
    std::vector<uint8_t> memory;
    qmsl::CQmslEngine* engine = nullptr;
    explicit Engine(bool manualPasses)
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(manualPasses);
        qmsl::QmslEngineConfig config;
        memory.resize(qmsl::CQmslEngine::GetRequiredSize(&config));
        qmsl::CQmslEngine::Create(&engine, &config, memory.data(),
                                  static_cast<uint32_t>(memory.size()));
    }
    ~Engine() { qmsl::CQmslEngine::Destroy(engine); }
};

void BM_FeedStartQovsFile(benchmark::State& state)
{
    Engine engine(true);
    BenchDiskFile file(&Qovs());
    alignas(16) static uint8_t decode[kDecodeBytes];
    std::vector<uint8_t> ring(kRingBytes);
    qmsl::StreamSourceSlot slot;
    slot.SetBuffer(ring.data(), kRingBytes);
    qmsl::CQmslStreamFeeder feeder;
    if (engine.engine == nullptr || feeder.Initialize(engine.engine, kDecodeBytes, decode) != 0) {
        state.SkipWithError("no feeder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool attached = slot.Attach(&file, 0) == 0 && slot.Seek(qmsl::kSeekSamples, 0) == 0;
        state.ResumeTiming();
        const host::audio::Result started =
            attached ? feeder.FeedStart(&slot, 8, 1.0f, 1.0f, 0, 0, 0) : -1;
        state.PauseTiming();
        if (started != host::audio::kOk) {
            state.SkipWithError("start failed");
            break;
        }
        feeder.FeedStop();
        slot.Detach();
        state.ResumeTiming();
    }
    feeder.Shutdown();
}
BENCHMARK(BM_FeedStartQovsFile)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DecodeThreeBuffersDirect(benchmark::State& state)
{
    std::vector<uint8_t> pcm(3 * kBlockBytes);
    for (auto _ : state) {
        testsupport::MemoryOgg source{&Ogg(), 0};
        OggVorbis_File file;
        if (!testsupport::OpenMemoryOgg(&source, &file)) {
            state.SkipWithError("no stream");
            break;
        }
        size_t filled = 0;
        int section = 0;
        for (long got; filled < pcm.size() &&
                       (got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + filled),
                                      static_cast<int>(pcm.size() - filled), 0, 2, 1, &section)) > 0;)
            filled += static_cast<size_t>(got);
        ov_clear(&file);
        if (filled != pcm.size()) {
            state.SkipWithError("short decode");
            break;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_DecodeThreeBuffersDirect)->Unit(benchmark::kMillisecond)->Iterations(20);

// A looping stream plays for half a second with passes on the mixer
// thread and no fades: the counters give the wake-ups per second of the
// feeder's loop and the core's control thread, and the floor's 100.
void BM_IdleWakeupsPerStream(benchmark::State& state)
{
    Engine engine(false);
    std::vector<uint8_t> wave;
    {
        testsupport::VorbisSpec spec;
        spec.frames = 48000;
        wave = testsupport::WrapQovs(testsupport::EncodeVorbis(spec), testsupport::QovsSpec{});
    }
    qmsl::CQmslStrFile file;
    file.OpenMemory(wave.data(), static_cast<uint32_t>(wave.size()), nullptr);
    alignas(16) static uint8_t decode[kDecodeBytes];
    std::vector<uint8_t> ring(kRingBytes);
    qmsl::CQmslStreamCore core(engine.engine);
    qmsl::StreamCoreInit init;
    init.streamingBytes = kRingBytes;
    init.streamingBuffer = ring.data();
    if (engine.engine == nullptr || core.Init(init, 12, decode) != 0) {
        state.SkipWithError("no core");
        return;
    }
    double feederRate = 0.0;
    double coreRate = 0.0;
    for (auto _ : state) {
        qmsl::StreamCommand play;
        play.flags = qmsl::kCommandPlay;
        file.BeginUse();
        play.file = &file;
        play.play.loopCount = -1;
        core.Post(play, nullptr, true);
        core.WaitIdle(true);
        const uint64_t feederBefore = core.Feeder().WakeCount();
        const uint64_t coreBefore = core.CycleCount();
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        feederRate = static_cast<double>(core.Feeder().WakeCount() - feederBefore) / seconds;
        coreRate = static_cast<double>(core.CycleCount() - coreBefore) / seconds;
        qmsl::StreamCommand stop;
        stop.flags = qmsl::kCommandStop;
        core.Post(stop, nullptr, true);
        core.WaitIdle(true);
    }
    state.counters["feeder_wakes_per_s"] = feederRate;
    state.counters["core_wakes_per_s"] = coreRate;
    state.counters["floor_per_s"] = 100.0;
    core.Shutdown();
    file.Close(nullptr);
}
BENCHMARK(BM_IdleWakeupsPerStream)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
