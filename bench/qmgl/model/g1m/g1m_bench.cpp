// Loading a synthetic G1M model from memory onto the GPU stand-in: 100,000
// vertices in 60 submeshes (each its own vertex and index buffer, layout,
// joint map, material and parameter list), one skeleton and cloth chunks,
// against a plain copy of the same bytes. Bytes per second count the whole
// file in both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "../../memcpy_reference.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace {

constexpr uint32_t kSubmeshes = 60;
constexpr uint32_t kVertices = 100000;
constexpr uint32_t kStride = 32;
constexpr uint32_t kJoints = 64;
constexpr uint32_t kClothNodes = 500;

class Bytes {
public:
    Bytes& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    Bytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    Bytes& F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Text(const char* text, size_t size)
    {
        m_bytes.insert(m_bytes.end(), text, text + size);
        return *this;
    }
    Bytes& Fill(size_t count, uint8_t value)
    {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    // A chunk {tag as read reversed, version, size} around what `body` writes.
    template <typename Body>
    Bytes& Chunk(const char* tag, const char* version, Body body)
    {
        const size_t start = m_bytes.size();
        Text(tag, 4);
        std::reverse(m_bytes.end() - 4, m_bytes.end());
        Text(version, 4).U32(0);
        body(*this);
        const uint32_t size = static_cast<uint32_t>(m_bytes.size() - start);
        std::memcpy(m_bytes.data() + start + 8, &size, 4);
        return *this;
    }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

void Geometry(Bytes& b)
{
    b.U32(0).U32(0).F32(-1).F32(-1).F32(-1).F32(1).F32(1).F32(1).U32(9);
    b.U32(1).U32(0).U32(kSubmeshes).U32(0).Fill(64u * kSubmeshes, 1);
    b.U32(2).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        b.U32(0).U32(2).U32(0).U32(0);
        for (uint16_t t = 0; t < 2; ++t)
            b.U16(static_cast<uint16_t>(2 * i + t)).Fill(10, 0);
    }
    b.U32(3).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        b.U32(4);
        for (uint32_t p = 0; p < 4; ++p)
            b.U32(16 + 8 + 16).U32(8).U32(0).U16(static_cast<uint16_t>(p == 3 ? 4 : 1)).U16(4)
                .Text("param_0", 7).U8(0).Fill(16, static_cast<uint8_t>(p));
    }
    const uint32_t perBuffer = kVertices / kSubmeshes;
    b.U32(4).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        const uint32_t count = i + 1 < kSubmeshes ? perBuffer : kVertices - perBuffer * (kSubmeshes - 1);
        b.U32(0).U32(kStride).U32(count).U32(0);
        for (uint32_t v = 0; v < count * kStride / 4; ++v)
            b.F32(static_cast<float>(v % 97));
    }
    b.U32(5).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        b.U32(1).U32(i).U32(3);
        b.U16(0).U16(0).U8(2).U8(0).U8(0).U8(0);   // position
        b.U16(0).U16(12).U8(2).U8(0).U8(3).U8(0);  // normal
        b.U16(0).U16(24).U8(1).U8(0).U8(5).U8(0);  // texture coordinates
    }
    b.U32(6).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        b.U32(16);
        for (uint32_t j = 0; j < 16; ++j)
            b.U32((i + j) % kJoints).U32(0).U32(0);
    }
    const uint32_t indices = perBuffer * 3 / 2;
    b.U32(7).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i) {
        b.U32(indices).U32(16).U32(0);
        for (uint32_t k = 0; k < indices; ++k)
            b.U16(static_cast<uint16_t>(k % perBuffer));
        b.Fill(indices * 2 % 4, 0);  // index data is padded to four bytes
    }
    b.U32(8).U32(0).U32(kSubmeshes);
    for (uint32_t i = 0; i < kSubmeshes; ++i)
        b.U32(1).U32(i).U32(i).U32(i).U32(0).U32(i).U32(i).U32(i).U32(1).U32(4).U32(0).U32(0).U32(0).U32(indices);
    b.U32(9).U32(0).U32(1);
    b.U32(0).U32(0).U32(0).U32(kSubmeshes).U32(0).Fill(16, 0);
    for (uint32_t i = 0; i < kSubmeshes; ++i)
        b.Text("ModelShader_0000", 16).U16(0).U8(0).U8(0).U16(0).U16(0).U32(1).U32(i);
}

void ClothKind1(Bytes& b)
{
    const uint32_t size = 12 + 116 + kClothNodes * (16 + 24) + kJoints * 48 + kClothNodes * 4;
    b.U32(1).U32(1).U32(size).U32(1);
    b.U32(0).U32(kClothNodes).U32(kJoints).U32(kClothNodes).U32(0).U32(0).Fill(116 - 24, 0);
    b.Fill(kClothNodes * 16, 1).Fill(kClothNodes * 24, 2).Fill(kJoints * 48, 3).Fill(kClothNodes * 4, 4);
}

void ClothSet(Bytes& b)
{
    const uint32_t size = 12 + 192 + kClothNodes * (16 + 32 + 4);
    b.U32(1).U32(1).U32(size).U32(1);
    b.U32(0).U32(kClothNodes).U32(kClothNodes).Fill(192 - 12, 0);
    b.Fill(kClothNodes * 16, 5).Fill(kClothNodes * 32, 6).Fill(kClothNodes * 4, 7);
}

std::vector<uint8_t> BuildFile()
{
    Bytes b;
    b.Text("_M1G", 4).Text("3300", 4).U32(0).U32(24).U32(0).U32(5);  // G1MF and four chunks
    b.Chunk("G1MF", "4300", [](Bytes& f) {
        for (uint32_t w = 0; w < 96; ++w)
            f.U32(w == 8 ? (128u << 10) : w == 9 ? 4096u : 0u);  // room for the tables, parameter budget
    });
    b.Chunk("G1MS", "0100", [](Bytes& s) {
        s.U32(28 + 2 * kJoints).U32(0).U16(kJoints).U16(kJoints).U16(0).U16(0);
        for (uint32_t j = 0; j < kJoints; ++j)
            s.U16(static_cast<uint16_t>(j));
        for (uint32_t j = 0; j < kJoints; ++j)
            s.F32(1).F32(1).F32(1).U32(j == 0 ? 0xFFFFFFFFu : j - 1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(1).F32(0).F32(1);
    });
    b.Chunk("G1MG", "4400", Geometry);
    b.Chunk("NUNO", "5200", ClothKind1);
    b.Chunk("NUNS", "0100", ClothSet);
    return b.Take();
}

const std::vector<uint8_t>& File()
{
    static const std::vector<uint8_t> file = BuildFile();
    return file;
}

// Buffers made from data read into staging blocks (the default), or filled
// through their locks.
void LoadModel(benchmark::State& state, bool locks)
{
    devicebench::BenchDevice rig;
    const std::vector<uint8_t>& file = File();
    qmgl::CG1MDefaultLoadCallbacks throughLocks(nullptr);
    for (auto _ : state) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CG1MModel* model =
            qmgl::LoadG1MModel(&stream, rig.device, nullptr, locks ? &throughLocks : nullptr);
        if (model == nullptr || model->GetSubmeshes()->count != kSubmeshes || model->GetClothSets() == nullptr) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(model->GetMeshGroups());
        model->ReleaseReference();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_G1MLoad(benchmark::State& state)
{
    LoadModel(state, false);
}
BENCHMARK(BM_G1MLoad)->Unit(benchmark::kMillisecond);

void BM_G1MLoadThroughLocks(benchmark::State& state)
{
    LoadModel(state, true);
}
BENCHMARK(BM_G1MLoadThroughLocks)->Unit(benchmark::kMillisecond);

// The reference: one copy of the same bytes into memory already allocated.
void BM_G1MMemcpyOfTheFile(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, File());
}
BENCHMARK(BM_G1MMemcpyOfTheFile)->Unit(benchmark::kMillisecond);

}  // namespace
