// Loading a texture file of 64 block-compressed 1024x1024 textures (full mip
// chains) through the reader onto the GPU stand-in, against a plain copy of
// the same bytes. Bytes per second count the whole file in both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../device_bench_rig.h"
#include "../../memcpy_reference.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"

namespace {

constexpr uint32_t kTextures = 64;
constexpr uint32_t kLog2Size = 10;
constexpr uint32_t kMips = kLog2Size + 1;
constexpr uint8_t kFormatBc3 = 8;  // 16 bytes per 4x4 block

void PutWord(std::vector<uint8_t>* out, uint32_t value)
{
    for (uint32_t shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

// Version "0060" header, offset table, no attributes, 64 textures without
// extended headers.
std::vector<uint8_t> BuildFile()
{
    uint64_t pixelBytes = 0;
    for (uint32_t mip = 0; mip < kMips; ++mip) {
        const uint64_t blocks = ((1024u >> mip) + 3) / 4;
        pixelBytes += blocks * blocks * 16;
    }
    std::vector<uint8_t> file;
    file.reserve(28 + kTextures * (4 + 8 + pixelBytes));
    for (char c : {'G', 'T', '1', 'G', '0', '6', '0', '0'})
        file.push_back(static_cast<uint8_t>(c));
    PutWord(&file, 0);
    PutWord(&file, 28);
    PutWord(&file, kTextures);
    PutWord(&file, 0);
    PutWord(&file, 0);
    for (uint32_t index = 0; index < kTextures; ++index)
        PutWord(&file, static_cast<uint32_t>(kTextures * 4 + index * (8 + pixelBytes)));
    for (uint32_t index = 0; index < kTextures; ++index) {
        file.push_back(static_cast<uint8_t>(kMips << 4));
        file.push_back(kFormatBc3);
        file.push_back(static_cast<uint8_t>(kLog2Size | (kLog2Size << 4)));
        file.push_back(0);
        PutWord(&file, 0x00011111);  // wrap-free clamp, linear filters
        const size_t start = file.size();
        file.resize(start + pixelBytes);
        for (uint64_t at = 0; at < pixelBytes; ++at)
            file[start + at] = static_cast<uint8_t>(at * 31 + index);
    }
    return file;
}

const std::vector<uint8_t>& File()
{
    static const std::vector<uint8_t> file = BuildFile();
    return file;
}

void BM_G1TParseAndUpload(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    const std::vector<uint8_t>& file = File();
    for (auto _ : state) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CTextureSet* set = rig.device->CreateTextureFromG1T(&stream);
        if (set == nullptr) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(set->GetTexture(kTextures - 1)->resource);
        set->ReleaseReference();
        // Released resources wait for the next present, which a game runs
        // every frame: without it every load would take fresh memory.
        rig.device->DrainPendingReleases();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_G1TParseAndUpload)->Unit(benchmark::kMillisecond);

// The reference: one copy of the same bytes into memory already allocated.
void BM_MemcpyOfTheFile(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, File());
}
BENCHMARK(BM_MemcpyOfTheFile)->Unit(benchmark::kMillisecond);

}  // namespace
