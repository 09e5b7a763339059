// Decoding a chunked zlib stream of 32 MiB in 64 KiB chunks: the parallel
// inflater with 1, 2, 4 and 8 workers, against plain zlib inflating the same
// chunks one after the other on the calling thread.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/stream/parallel_inflate_stream.h"

namespace {

constexpr uint32_t kChunkSize = 64 * 1024;
constexpr uint64_t kDataSize = 32ull * 1024 * 1024;

// Text-like bytes: words from a small vocabulary with varying separators,
// compressing about 3:1 at level 6, so inflating costs what real data does.
std::vector<uint8_t> MakeData()
{
    static const char* const kWords[] = {"stage", "area", "light", "rain ", "zone", "model",
                                         "01",    "_a00", "\n",    "texture", "RES:/", "bank"};
    std::vector<uint8_t> data;
    data.reserve(kDataSize);
    uint32_t state = 12345;
    while (data.size() < kDataSize) {
        state = state * 1664525u + 1013904223u;
        const char* word = kWords[(state >> 16) % 12];
        data.insert(data.end(), word, word + std::strlen(word));
        data.push_back(static_cast<uint8_t>('0' + (state >> 28)));
    }
    data.resize(kDataSize);
    return data;
}

struct ChunkedInput {
    ChunkedInput()
    {
        const std::vector<uint8_t> data = MakeData();
        for (uint64_t at = 0; at < data.size(); at += kChunkSize) {
            uLongf length = compressBound(kChunkSize);
            std::vector<uint8_t> chunk(length);
            if (compress2(chunk.data(), &length, data.data() + at, kChunkSize, 6) != Z_OK)
                std::abort();
            const auto word = static_cast<uint32_t>(length);
            offsets.push_back(bytes.size() + 4);
            lengths.push_back(word);
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&word),
                         reinterpret_cast<const uint8_t*>(&word) + 4);
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(length));
        }
        const uint32_t end = 0;
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&end),
                     reinterpret_cast<const uint8_t*>(&end) + 4);
    }
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> lengths;
};

const ChunkedInput& Input()
{
    static const ChunkedInput input;
    return input;
}

void BM_ParallelInflate(benchmark::State& state)
{
    const ChunkedInput& input = Input();
    const bench::ScopedContext context;
    if (context.Get() == nullptr) {
        state.SkipWithError("no engine context");
        return;
    }
    qmgl::CParallelInflateStream stream;
    if (!stream.Initialize(kChunkSize, static_cast<uint32_t>(state.range(0)), nullptr, nullptr)) {
        state.SkipWithError("Initialize failed");
        return;
    }
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state) {
        qmgl::CByteArrayInputStream source;
        source.Open(input.bytes.data(), 0, input.bytes.size());
        stream.Open(&source, kChunkSize);
        // Read as a consumer would, a chunk's worth at a time.
        uint64_t total = 0;
        for (uint64_t got = 1; got != 0; total += got)
            got = stream.Read(out.data(), total, kChunkSize);
        if (total != kDataSize)
            state.SkipWithError("short read");
        stream.Close();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_ParallelInflate)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One inflate stream reset between chunks, as plain zlib code would decode them.
void BM_ZlibSingleThread(benchmark::State& state)
{
    const ChunkedInput& input = Input();
    std::vector<uint8_t> out(kDataSize);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        state.SkipWithError("inflateInit failed");
        return;
    }
    for (auto _ : state) {
        uint64_t total = 0;
        for (size_t i = 0; i < input.lengths.size(); ++i) {
            inflateReset(&stream);
            stream.next_in = const_cast<Bytef*>(input.bytes.data() + input.offsets[i]);
            stream.avail_in = input.lengths[i];
            stream.next_out = out.data() + total;
            stream.avail_out = kChunkSize;
            if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
                state.SkipWithError("inflate failed");
                break;
            }
            total += kChunkSize - stream.avail_out;
        }
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_ZlibSingleThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
