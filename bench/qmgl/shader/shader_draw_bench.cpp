// One shader pass drawn again and again: unchanged (no program, texture or
// constant word may be recorded) and with 40 parameters changed every draw,
// against a naive commit that writes every parameter every draw; and 1,000
// identical texture sets, which must not match the texture layout again.
// Counters: display-list words per draw, layout matches per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"

namespace {

using namespace qmgl;

constexpr uint32_t kParameters = 40;

class CountingShader final : public CShader {
public:
    bool MatchTextureLayout(const S_TEXTURE_LAYOUT_OPTION& key) override
    {
        ++matches;
        return CShader::MatchTextureLayout(key);
    }
    uint64_t matches = 0;
};

struct DrawRig {
    devicebench::BenchDevice device;
    CGraphicsContext* recording = nullptr;
    CRenderContext* context = nullptr;
    CShaderFile* file = nullptr;
    CountingShader* shader = nullptr;
    std::vector<std::string> names;
    std::vector<S_SHADER_PARAMETER_DESC> descs;
    S_SHADER_PARAMETER_TABLE table{};
    std::vector<uint8_t> bytes;

    DrawRig()
    {
        recording = device.device->CreateContext(true);
        S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 20;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;
        device.device->CreateDisplayListStorage(device.device->GetDeviceAllocator(), desc);
        device.device->SetRecordingContext(recording);
        device.device->BeginDisplayList(0);
        IMemoryAllocator* allocator = device.engine->GetAllocator();
        context = CRenderContext::Create(device.device, allocator);

        testsupport::ShaderContainerWriter writer(testsupport::ShaderKind::Vertex, 5, 0);
        std::vector<testsupport::ShaderVariableSpec> variables;
        for (uint32_t n = 0; n < kParameters; ++n) {
            // Formatted into a buffer: the optimised build misreads the
            // concatenation of short strings as an overlapping copy.
            char name[16];
            std::snprintf(name, sizeof(name), "p%u", n);
            names.push_back(name);
            variables.push_back(testsupport::ShaderContainerWriter::Float4(names.back(), 16 * n));
        }
        writer.ConstantBuffer({"cb", 16 * kParameters, 0, 0, variables});
        testsupport::ShaderBindingSpec binding;
        binding.name = "cb";
        writer.Binding(binding);
        testsupport::ShaderFileSpec spec;
        const uint32_t codes[6] = {0x41, 0x10041, 0, 0, 0, 0};
        std::memcpy(spec.profiles, codes, sizeof(codes));
        spec.programs[0] = {writer.Build()};
        spec.passes = {{0, -1}};
        S_TEXTURE_LAYOUT_OPTION layouts[2] = {};
        layouts[0].stageCount = 2;
        layouts[1].stageCount = 3;
        spec.optionCounts[kOptionTextureLayout] = 2;
        spec.optionTables[kOptionTextureLayout] =
            testsupport::OptionTableBytes(std::vector<S_TEXTURE_LAYOUT_OPTION>(layouts, layouts + 2));
        spec.passes.push_back(spec.passes[0]);
        bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        file = LoadShaderFile(&stream, allocator, allocator);

        for (const std::string& name : names)
            descs.push_back({name.c_str(), 1, kParameterFloat4, 0});
        table = {nullptr, 0, kParameters, descs.data()};
        const uint64_t shaderBytes = (sizeof(CountingShader) + 15) & ~15ull;
        const uint64_t setBytes = (CShaderParameterSet::SizeFor(&table) + 15) & ~15ull;
        auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(shaderBytes + setBytes + 16, 16, &kShaderTag));
        std::memset(block, 0, shaderBytes + setBytes + 16);
        shader = new (block) CountingShader;
        S_PROGRAM_BINDING_TABLE** programs[6] = {};
        programs[0] = reinterpret_cast<S_PROGRAM_BINDING_TABLE**>(block + shaderBytes + setBytes);
        if (file == nullptr || !shader->Initialize(device.device, allocator, file, block + shaderBytes, &table, 0,
                                                   nullptr, programs, nullptr, context) ||
            !shader->CreatePrograms(false) || !shader->Begin() || !shader->BeginPass(0))
            ok = false;
        shader->ApplyParameters();
    }
    ~DrawRig()
    {
        shader->End();
        shader->ReleaseReference();
        if (file != nullptr)
            file->ReleaseReference();
        context->ReleaseReference();
        device.device->ReleaseDisplayListStorage();
        device.device->DestroyContext(recording);
    }
    // Words recorded by `draw`; the list starts over first, with the
    // dispatcher idle, so that it never fills.
    template <class Draw>
    uint64_t Words(Draw draw)
    {
        device.device->BeginDisplayList(0);
        const uint32_t* from = device.device->GetWritePosition();
        draw();
        return static_cast<uint64_t>(device.device->GetWritePosition() - from);
    }
    bool ok = true;
};

void BM_ShaderUnchangedDraw(benchmark::State& state)
{
    DrawRig rig;
    uint64_t words = 0;
    for (auto _ : state)
        words += rig.Words([&] { rig.shader->ApplyParameters(); });
    if (!rig.ok || words != 0)
        state.SkipWithError("an unchanged draw recorded words");
    state.counters["words_per_draw"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShaderUnchangedDraw);

void BM_ShaderDirtyDraw40(benchmark::State& state)
{
    DrawRig rig;
    uint64_t words = 0;
    float value = 0;
    for (auto _ : state) {
        value += 1;
        words += rig.Words([&] {
            for (uint32_t n = 0; n < kParameters; ++n)
                rig.shader->GetOwnSet()->SetVector4(static_cast<int32_t>(n), value, 0, 0, 0);
            rig.shader->ApplyParameters();
        });
    }
    if (!rig.ok)
        state.SkipWithError("the shader did not draw");
    state.counters["words_per_draw"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShaderDirtyDraw40);

// The reference: every parameter written into its value and committed as
// an inline constant command every draw, changed or not.
void BM_NaiveCommitAll40(benchmark::State& state)
{
    DrawRig rig;
    std::vector<float> values(4 * kParameters, 0.0f);
    uint64_t words = 0;
    float value = 0;
    for (auto _ : state) {
        value += 1;
        words += rig.Words([&] {
            for (uint32_t n = 0; n < kParameters; ++n) {
                values[4 * n] = value;
                uint32_t* out = rig.device.device->ReserveCommand(6);
                if (out == nullptr)
                    continue;
                out[0] = MakeCommand(DL_SET_CONSTANTS_VS, 4);
                out[1] = PackConstantHandle(0, 16 * n, 1);
                std::memcpy(out + 2, &values[4 * n], 16);
            }
        });
    }
    state.counters["words_per_draw"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NaiveCommitAll40);

void BM_SetTextureSetIdentical1000(benchmark::State& state)
{
    DrawRig rig;
    S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 2;
    desc.stageCount = 2;
    desc.specialMap = -1;
    desc.elements[1].texCoordSet = 1;
    rig.shader->SetTextureSet(desc, nullptr, 0);
    const uint64_t before = rig.shader->matches;
    for (auto _ : state) {
        for (int n = 0; n < 1000; ++n)
            rig.shader->SetTextureSet(desc, nullptr, 0);
    }
    const uint64_t matches = rig.shader->matches - before;
    if (matches != 0)
        state.SkipWithError("identical texture sets matched the layout again");
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_SetTextureSetIdentical1000);

}  // namespace
