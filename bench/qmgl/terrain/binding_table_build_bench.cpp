// The terrain shader's binding-table build over 549 variation keys and four
// option dimensions of two entries each (8,784 combinations, one pass with a
// hull program each), against a loop that only selects every combination
// and refreshes its programs: what the build adds is the placement itself.
// The build must succeed and place the shared parameters where the
// programs declare them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_binding_table.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"

namespace {

using namespace qmgl;

constexpr uint32_t kKeys = 549;
constexpr uint32_t kEntriesPerDimension = 2;
constexpr uint32_t kHullParameters = 16;
constexpr uint32_t kHullPrograms = 4;
constexpr uint8_t kHullBit = 1u << 2;

std::vector<uint8_t> HullProgram(const std::vector<std::string>& names, uint32_t skip)
{
    testsupport::ShaderContainerWriter writer(testsupport::ShaderKind::Hull, 5, 0);
    std::vector<testsupport::ShaderVariableSpec> variables;
    // Every program puts parameter n at 16 (n + 1); each leaves one out.
    for (uint32_t n = 0; n < names.size(); ++n)
        if (n != skip)
            variables.push_back(testsupport::ShaderContainerWriter::Float4(names[n], 16 * (n + 1)));
    writer.ConstantBuffer({"cb", 16 * (kHullParameters + 1), 0, 0, variables});
    testsupport::ShaderBindingSpec binding;
    binding.name = "cb";
    writer.Binding(binding);
    writer.ControlPoints(3, 3);
    return writer.Build();
}

std::vector<uint8_t> StageProgram(testsupport::ShaderKind kind)
{
    testsupport::ShaderContainerWriter writer(kind, 5, 0);
    writer.ConstantBuffer({"cb", 16, 0, 0, {testsupport::ShaderContainerWriter::Float4("v", 0)}});
    testsupport::ShaderBindingSpec binding;
    binding.name = "cb";
    writer.Binding(binding);
    return writer.Build();
}

struct BuildRig {
    devicebench::BenchDevice device;
    CRenderContext* context = nullptr;
    CShaderFile* file = nullptr;
    CBlendMapTerrainShader* shader = nullptr;
    CShaderParameterSet* shared = nullptr;
    CShaderBindingTable* table = nullptr;
    std::vector<std::string> names;
    std::vector<S_SHADER_PARAMETER_DESC> descs;
    S_SHADER_PARAMETER_TABLE sharedTable{};
    std::vector<uint8_t> bytes;
    bool ok = true;

    BuildRig()
    {
        IMemoryAllocator* allocator = device.engine->GetAllocator();
        context = CRenderContext::Create(device.device, allocator);
        for (uint32_t n = 0; n < kHullParameters; ++n) {
            char name[16];
            std::snprintf(name, sizeof(name), "h%u", n);
            names.push_back(name);
        }
        testsupport::ShaderFileSpec spec;
        const uint32_t codes[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
        std::memcpy(spec.profiles, codes, sizeof(codes));
        spec.programs[0] = {StageProgram(testsupport::ShaderKind::Vertex)};
        spec.programs[1] = {StageProgram(testsupport::ShaderKind::Pixel)};
        for (uint32_t h = 0; h < kHullPrograms; ++h)
            spec.programs[2].push_back(HullProgram(names, h));
        for (uint32_t dimension : kTerrainBuildDimensions) {
            spec.optionCounts[dimension] = kEntriesPerDimension;
            const uint32_t size = kOptionEntrySizes[dimension];
            spec.optionTables[dimension].assign(size * kEntriesPerDimension, 0);
        }
        // Keys of every class, some above 0xFFFF.
        std::vector<uint32_t> keys;
        for (uint32_t k = 0; k < kKeys; ++k)
            keys.push_back(k % 7 == 0 ? 0x10000000u + k : ((k % 5) << 12) | k);
        spec.optionCounts[kOptionVariation] = kKeys;
        spec.optionTables[kOptionVariation] = testsupport::OptionTableBytes(keys);
        const uint64_t entries = spec.PassEntryCount();
        for (uint64_t e = 0; e < entries; ++e) {
            testsupport::ShaderFilePass pass;
            pass.vertex = 0;
            pass.pixel = 0;
            pass.hull = static_cast<int16_t>(e % kHullPrograms);
            spec.passes.push_back(pass);
        }
        bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        file = LoadShaderFile(&stream, allocator, allocator);
        if (file == nullptr) {
            ok = false;
            return;
        }

        for (const std::string& name : names)
            descs.push_back({name.c_str(), kHullBit, kParameterFloat4, 0});
        sharedTable = {nullptr, 0, kHullParameters, descs.data()};
        shared = CShaderParameterSet::Create(allocator, &sharedTable, 0);

        auto align = [](uint64_t n) { return (n + 15) & ~15ull; };
        uint64_t size = align(sizeof(CBlendMapTerrainShader));
        const uint64_t setAt = size;
        size += align(CShaderParameterSet::SizeFor(&kBlendMapTerrainParameters));
        uint64_t arrays[6] = {};
        for (uint32_t stage = 0; stage < 6; ++stage) {
            arrays[stage] = size;
            size += align(8ull * file->GetProgramCount(stage));
        }
        const uint64_t blocksAt = size;
        size += align(2ull * file->GetHeader().stateBlockSize) + 16;
        auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(size, 16, &kShaderTag));
        std::memset(block, 0, size);
        shader = new (block) CBlendMapTerrainShader;
        S_PROGRAM_BINDING_TABLE** programs[6];
        for (uint32_t stage = 0; stage < 6; ++stage)
            programs[stage] = reinterpret_cast<S_PROGRAM_BINDING_TABLE**>(block + arrays[stage]);
        CShaderParameterSet* sets[1] = {shared};
        if (!shader->Initialize(device.device, allocator, file, block + setAt, &kBlendMapTerrainParameters, 1, sets,
                                programs, block + blocksAt, context) ||
            !shader->CreatePrograms(false))
            ok = false;
        table = CShaderBindingTable::Create(*shader, allocator);
        ok = ok && table != nullptr;
    }
    ~BuildRig()
    {
        if (table != nullptr)
            table->ReleaseReference();
        if (shader != nullptr)
            shader->ReleaseReference();
        if (shared != nullptr)
            shared->Release();
        if (file != nullptr)
            file->ReleaseReference();
        context->ReleaseReference();
    }
    // Shared parameter n must sit where every program declares it.
    bool Placed() const
    {
        S_GATHERED_PARAMETER_SETS sets;
        sets.Gather(*shader);
        const uint32_t first = sets.StageCount(2) - kHullParameters;
        for (uint32_t n = 0; n < kHullParameters; ++n)
            if (table->Entry(2, first + n).location != 16 * (n + 1))
                return false;
        return true;
    }
};

void SelectDimension(CShader& shader, uint32_t dimension, int32_t index)
{
    if (shader.GetOptionIndex(dimension) == static_cast<uint32_t>(index))
        return;
    switch (dimension) {
    case kOptionRenderState: shader.SelectRenderState(index); break;
    case kOptionSkinning: shader.SelectSkinning(index); break;
    case kOptionInputFormat: shader.SelectInputFormat(index); break;
    default: shader.SelectTextureLayout(index); break;
    }
}

void BM_TerrainBindingTableBuild(benchmark::State& state)
{
    BuildRig rig;
    bool built = rig.ok;
    for (auto _ : state)
        built = rig.ok && rig.shader->BuildBindingTable(rig.table, 0) && built;
    if (!built || !rig.Placed())
        state.SkipWithError("the build failed or placed a parameter elsewhere");
}
BENCHMARK(BM_TerrainBindingTableBuild)->Unit(benchmark::kMillisecond);

// The reference: the same walk over every combination, selecting each
// eligible variation and refreshing its programs, without placing anything.
void BM_TerrainSelectEveryVariation(benchmark::State& state)
{
    BuildRig rig;
    uint64_t selected = 0;
    for (auto _ : state) {
        for (uint32_t combination = 0; combination < 16; ++combination) {
            for (uint32_t d = 0; d < 4; ++d)
                SelectDimension(*rig.shader, kTerrainBuildDimensions[d],
                                static_cast<int32_t>(combination >> (3 - d) & 1));
            for (uint32_t m = 0; m < kKeys; ++m) {
                const uint32_t key = rig.shader->GetVariationKey(static_cast<int32_t>(m));
                if (key <= 0xFFFF && (key & 0x7000) == 0x1000)
                    continue;
                rig.shader->SelectVariationIfNew(static_cast<int32_t>(m));
                selected += rig.shader->UpdateProgram() ? 1 : 0;
            }
        }
        for (uint32_t d = 0; d < 4; ++d)
            SelectDimension(*rig.shader, kTerrainBuildDimensions[d], 0);
        rig.shader->SelectVariationIfNew(0);
    }
    benchmark::DoNotOptimize(selected);
    if (!rig.ok || selected == 0)
        state.SkipWithError("nothing was selected");
}
BENCHMARK(BM_TerrainSelectEveryVariation)->Unit(benchmark::kMillisecond);

}  // namespace
