// Loading a 64 MiB terrain file (QMFK 0280, 16,384 patches under a full
// quadtree of 21,845 nodes, vertex data making up the rest) against a raw
// stream read of the same bytes into a buffer that is already touched (what
// a caller pays at least to get the file's bytes anywhere) and into one
// allocated for it. All report bytes per second; every load must succeed
// with the file's leaf count. The load's GPU buffer is new memory each
// time: where first touching fresh pages is slow, run with the heap kept
// (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:
// glibc.malloc.trim_threshold=4294967295) to compare the reading itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../device/device_bench_rig.h"
#include "../script/counting_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "support/collision/terrain_writer.h"

namespace {

using namespace qmgl;

constexpr uint32_t kLoadLevels = 8;  // levels 0-7: 4^7 = 16,384 leaves
constexpr uint64_t kFileBytes = 64ull << 20;
constexpr uint32_t kIndexBytes = 1u << 20;

testsupport::TerrainFileSpec LoadSpec(uint32_t vertexBytes)
{
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.nodes.clear();
    spec.patches.clear();
    spec.ranges.clear();
    struct Square {
        float x, z, half;
        uint32_t level;
    };
    std::vector<Square> squares = {{0.0f, 0.0f, 4096.0f, 0}};
    for (size_t i = 0; i < squares.size(); ++i) {
        const Square s = squares[i];
        testsupport::TerrainNodeSpec node;
        node.centre[0] = s.x;
        node.centre[2] = s.z;
        node.halfExtents[0] = node.halfExtents[2] = s.half;
        node.halfExtents[1] = 16.0f;
        if (s.level + 1 < kLoadLevels) {
            node.flags = 1 | 4;
            const float q = s.half * 0.5f;
            const float dx[4] = {-q, q, -q, q};
            const float dz[4] = {-q, -q, q, q};
            for (int k = 0; k < 4; ++k) {
                node.children[k] = static_cast<int32_t>(squares.size());
                squares.push_back({s.x + dx[k], s.z + dz[k], q, s.level + 1});
            }
        } else {
            const uint32_t patch = static_cast<uint32_t>(spec.patches.size());
            node.patch = static_cast<int32_t>(patch);
            testsupport::TerrainPatchSpec p;
            p.firstRange = patch;
            p.level = static_cast<uint8_t>(kLoadLevels - 1);
            p.vertexOffset = patch * 64;
            p.indexOffsetBytes = (patch * 12) % (kIndexBytes - 64);
            spec.patches.push_back(p);
            testsupport::TerrainRangeSpec range;
            range.layerCount = 1;
            range.firstIndex = 0;
            range.indexCount = 6;
            spec.ranges.push_back(range);
        }
        spec.nodes.push_back(node);
    }
    spec.levelCount = kLoadLevels;
    spec.vertexData.assign(vertexBytes, 0x3C);
    spec.indexData.resize(kIndexBytes);
    for (uint32_t i = 0; i < kIndexBytes / 2; ++i) {
        spec.indexData[2 * i] = static_cast<uint8_t>(i % 192);
        spec.indexData[2 * i + 1] = 0;
    }
    return spec;
}

// The file, grown to 64 MiB (within a vertex) through its vertex data.
const std::vector<uint8_t>& LoadFile()
{
    static const std::vector<uint8_t> bytes = [] {
        const uint32_t base = 48u << 20;
        const uint64_t tables = testsupport::WriteTerrainFile(LoadSpec(base)).size() - base;
        const uint32_t vertexBytes = static_cast<uint32_t>((kFileBytes - tables) / 12 * 12);
        return testsupport::WriteTerrainFile(LoadSpec(vertexBytes));
    }();
    return bytes;
}

void BM_TerrainLoad(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LoadFile();
    devicebench::BenchDevice device;
    benchsupport::CountingAllocator allocator;
    for (auto _ : state) {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CTerrainData* terrain = LoadTerrainData(&stream, device.device, &allocator, nullptr, nullptr);
        if (terrain == nullptr || terrain->GetLeafCount() != 16384u) {
            state.SkipWithError("the terrain did not load");
            break;
        }
        benchmark::DoNotOptimize(terrain);
        terrain->ReleaseReference();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_TerrainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainRawStreamRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LoadFile();
    std::vector<uint8_t> target(bytes.size(), 0);
    for (auto _ : state) {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        if (stream.Read(target.data(), 0, target.size()) != bytes.size()) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(target.data(), bytes.data(), bytes.size()) != 0)
        state.SkipWithError("the read bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TerrainRawStreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read into a buffer allocated for it, as the load's GPU buffer
// is: this adds the first touch of 64 MiB of fresh pages.
void BM_TerrainRawStreamReadFresh(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LoadFile();
    for (auto _ : state) {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        auto* target = static_cast<uint8_t*>(std::malloc(bytes.size()));
        const bool read = target != nullptr && stream.Read(target, 0, bytes.size()) == bytes.size() &&
                          target[bytes.size() - 1] == bytes.back();
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        std::free(target);
        if (!read) {
            state.SkipWithError("short read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TerrainRawStreamReadFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
