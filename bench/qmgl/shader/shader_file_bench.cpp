// Loading a shader file with an 8 MB program block and 2,000 pass entries,
// in the "0003", "0001" and library layouts, against a raw read of the same
// bytes plus a copy; and committing a parameter set that nothing changed.
// Bytes per second count the whole file in every load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace {

using namespace qmgl;

constexpr uint32_t kPasses = 2;
constexpr uint32_t kOptions = 1000;          // option dimension 0: 2,000 pass entries
constexpr uint32_t kPrograms = 64;
constexpr uint32_t kProgramBytes = 128 << 10;  // 64 × 128 KB = 8 MB
constexpr uint32_t kLists = 4;
constexpr uint32_t kBindingsPerList = 2;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) { std::memcpy(out.data() + at, &value, 4); }
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) { std::memcpy(out.data() + at, &value, 2); }

// One logical shader in a layout of `headerSize` bytes (256, 220 or the
// library's 184). The body keeps the same image offsets in every layout.
std::vector<uint8_t> BuildFile(uint32_t headerSize)
{
    const bool library = headerSize == 184;
    const uint32_t shift = 256 - headerSize;
    const uint32_t entries = kPasses * kOptions;
    const uint32_t passTable = 256;
    const uint32_t programTable = passTable + 16 * entries;
    const uint32_t lists = programTable + 8 * kPrograms;
    const uint32_t listBytes = 4 + 12 * kBindingsPerList;
    const uint32_t names = lists + kLists * listBytes;
    const uint32_t block = (names + kLists * kBindingsPerList * 8 + 15) & ~15u;
    const uint32_t blockSize = kPrograms * kProgramBytes;
    std::vector<uint8_t> image(block + blockSize, 0);

    for (uint32_t n = 0; n < entries; ++n) {
        const size_t at = passTable + (library ? 8 : 16) * n;
        Put16(image, at, static_cast<uint16_t>(n % kPrograms));
        Put16(image, at + 2, 0xFFFF);
        Put32(image, at + 4, lists + (n % kLists) * listBytes - shift);
        if (!library) {
            for (uint32_t field = 8; field < 16; field += 2)
                Put16(image, at + field, 0xFFFF);
        }
    }
    for (uint32_t n = 0; n < kPrograms; ++n) {
        Put32(image, programTable + 8 * n, n * kProgramBytes);
        Put32(image, programTable + 8 * n + 4, kProgramBytes);
    }
    for (uint32_t list = 0; list < kLists; ++list) {
        const uint32_t at = lists + list * listBytes;
        Put16(image, at, kBindingsPerList);
        for (uint32_t e = 0; e < kBindingsPerList; ++e) {
            const uint32_t name = names + 8 * (list * kBindingsPerList + e);
            Put32(image, at + 4 + 12 * e + 8, name - shift);
            std::memcpy(image.data() + name, "texture", 8);
        }
    }
    for (uint32_t n = 0; n < blockSize; n += 4096)
        image[block + n] = static_cast<uint8_t>(n >> 12);

    const char* magic = library ? "LHSQ" : "_S2G";
    const char* version = library ? "7110" : headerSize == 256 ? "3000" : "1000";
    std::memcpy(image.data(), magic, 4);
    std::memcpy(image.data() + 4, version, 4);
    Put32(image, 8, block + blockSize - shift);
    std::memcpy(image.data() + 16, "bench", 6);
    Put32(image, 60, kPasses);
    Put32(image, 72, kOptions);
    Put32(image, 104, kPrograms);
    Put32(image, 148, passTable - shift);
    Put32(image, 152, programTable - shift);
    Put32(image, 176, block - shift);
    Put32(image, 180, blockSize);
    // The file: the header's own bytes, then the body and the program block.
    std::vector<uint8_t> file(headerSize + image.size() - 256);
    std::memcpy(file.data(), image.data(), headerSize);
    std::memcpy(file.data() + headerSize, image.data() + 256, image.size() - 256);
    return file;
}

// An engine context in a block large enough for a loaded file and its block.
struct LoadContext {
    static constexpr uint64_t kBlockSize = 64 << 20;
    void* block = std::malloc(kBlockSize);
    CEngineContext* engine = nullptr;
    LoadContext()
    {
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = CEngineContext::Create(block, kBlockSize, &params);
    }
    ~LoadContext()
    {
        if (engine != nullptr)
            CSafeResource::Release(engine);
        std::free(block);
    }
};

void LoadLayout(benchmark::State& state, uint32_t headerSize)
{
    LoadContext context;
    const std::vector<uint8_t> file = BuildFile(headerSize);
    for (auto _ : state) {
        CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        CShaderFile* loaded = LoadShaderFile(&stream, nullptr, nullptr);
        if (loaded == nullptr || loaded->GetPassEntryCount() != kPasses * kOptions) {
            state.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(loaded->GetPassEntries());
        loaded->ReleaseReference();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BM_LoadShaderFile0003(benchmark::State& state) { LoadLayout(state, 256); }
void BM_LoadShaderFile0001(benchmark::State& state) { LoadLayout(state, 220); }
void BM_LoadShaderLibrary0117(benchmark::State& state) { LoadLayout(state, 184); }
BENCHMARK(BM_LoadShaderFile0003);
BENCHMARK(BM_LoadShaderFile0001);
BENCHMARK(BM_LoadShaderLibrary0117);

// The reference: the same bytes read through the stream into one buffer and
// copied once more, as the loader reads the image and then the program block.
void BM_RawReadAndCopy(benchmark::State& state)
{
    const std::vector<uint8_t> file = BuildFile(256);
    std::vector<uint8_t> read(file.size());
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        if (stream.Read(read.data(), 0, read.size()) != read.size()) {
            state.SkipWithError("short read");
            break;
        }
        std::memcpy(copy.data(), read.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_RawReadAndCopy);

// A set of 32 float4 parameters bound to a vertex program and committed
// once; afterwards nothing changes, and a commit must write no word.
void BM_CommitUnchangedSet(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = rig.device->CreateContext(true);
    S_CONTEXT_DESC desc;
    desc.displayListSize = 1 << 20;
    desc.wrapThreshold = 1 << 16;
    desc.drawCountdownReload = 1 << 30;
    rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), desc);
    rig.device->SetRecordingContext(recording);
    rig.device->BeginDisplayList(0);
    constexpr uint32_t kCount = 32;
    std::vector<S_SHADER_PARAMETER_DESC> descs(kCount, S_SHADER_PARAMETER_DESC{"v", 0x1, kParameterFloat4, 0});
    const S_SHADER_PARAMETER_TABLE table{nullptr, 0, kCount, descs.data()};
    CShaderParameterSet* set = CShaderParameterSet::Create(nullptr, &table, 0);
    std::vector<uint64_t> words(2 + (kCount * sizeof(S_PROGRAM_BINDING_ENTRY) + 7) / 8);
    auto* program = reinterpret_cast<S_PROGRAM_BINDING_TABLE*>(words.data());
    program->programId = 1;
    program->entryCount = kCount;
    auto* entries = reinterpret_cast<S_PROGRAM_BINDING_ENTRY*>(program + 1);
    for (uint32_t n = 0; n < kCount; ++n)
        entries[n] = {0x10000000u | 1u << 16 | 16 * n, 0x10000000u | 1u << 16 | 16 * n, 0, 0};
    set->BindStageProgram(0, program, 0, false);
    set->Commit(*rig.device, set->m_dirtyMask & set->m_useMask);
    set->m_dirtyMask = 0;
    uint64_t written = 0;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kCount; ++n)
            set->SetVector4(static_cast<int32_t>(n), 0, 0, 0, 0);
        const uint32_t* from = rig.device->GetWritePosition();
        set->Commit(*rig.device, set->m_dirtyMask & set->m_useMask);
        set->m_dirtyMask = 0;
        written += static_cast<uint64_t>(rig.device->GetWritePosition() - from);
    }
    if (written != 0)
        state.SkipWithError("an unchanged set wrote words");
    state.counters["words_per_commit"] = static_cast<double>(written) / static_cast<double>(state.iterations());
    set->Release();
    rig.device->ReleaseDisplayListStorage();
    rig.device->DestroyContext(recording);
}
BENCHMARK(BM_CommitUnchangedSet);

}  // namespace
