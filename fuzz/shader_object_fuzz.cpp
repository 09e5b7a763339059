// Fuzzes a shader built over a shader file: the whole input is the file.
// An accepted file is made into a shader (Initialize reads its option
// tables, pass entries, binding lists and names), all its programs are
// created, its parameter defaults and option strings are read, and every
// option dimension is matched against keys taken from the input; texture
// sets, input formats and skinning are applied with the same bytes.
// Releasing the shader and the file must give back every byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fuzz_check.h"
#include "fuzz_shader_setup.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"

namespace {

using fuzz::Check;

constexpr uint8_t V = 1, P = 2;
const qmgl::S_SHADER_PARAMETER_DESC kOwn[] = {{"ownA", V | P, qmgl::kParameterFloat4, 0},
                                              {"ownInts", V, qmgl::kParameterInt, 4}};
const qmgl::S_SHADER_PARAMETER_TABLE kOwnTable = {nullptr, 0, 2, kOwn};

// Bytes of the input taken as a record, zero past the end.
template <class Record>
Record RecordAt(const uint8_t* data, size_t size, size_t at)
{
    Record record{};
    if (at < size)
        std::memcpy(&record, data + at, size - at < sizeof(record) ? size - at : sizeof(record));
    return record;
}

uint64_t Align16(uint64_t n) { return (n + 15) & ~15ull; }

void Exercise(qmgl::CShader& shader, const uint8_t* data, size_t size)
{
    shader.CreatePrograms(false);
    shader.ApplyParameterDefaults();
    char name[32];
    for (uint32_t n = 0; const uint8_t* entry = shader.GetDefaultsEntry(n); ++n) {
        const int32_t count = shader.GetOptionCount(entry);
        for (int32_t i = 0; i <= count; ++i)
            shader.GetOptionName(name, sizeof(name), entry, i);
    }
    shader.MatchRenderState(RecordAt<qmgl::S_RENDER_STATE_OPTION>(data, size, 16));
    shader.SetOptionMask(RecordAt<uint32_t>(data, size, 20));
    shader.MatchSkinning(RecordAt<qmgl::S_SKINNING_OPTION>(data, size, 24));
    shader.MatchInputFormat(RecordAt<qmgl::S_INPUT_FORMAT_OPTION>(data, size, 28));
    shader.MatchTextureLayout(RecordAt<qmgl::S_TEXTURE_LAYOUT_OPTION>(data, size, 32));
    shader.MatchVariation(RecordAt<qmgl::S_VARIATION_OPTION>(data, size, 40));
    shader.RefreshStateBlock();
    shader.RefreshProgramOptions();
    shader.UpdateProgram();
    const qmgl::S_TEXTURE_SET_DESC desc = RecordAt<qmgl::S_TEXTURE_SET_DESC>(data, size, 48);
    shader.SetTextureSet(desc, nullptr, 0);
    shader.AssignBoundTextures();
    shader.UploadTextureIndices();
    const float colours[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    shader.SetInputFormat(RecordAt<uint32_t>(data, size, 44), colours);
    const qmgl::S_SKINNING_OPTION skin = RecordAt<qmgl::S_SKINNING_OPTION>(data, size, 60);
    shader.UpdateInputVariant(skin.counts[0] & 0xFF, skin.counts[1], skin.flags, skin.counts[2]);
    for (int32_t pass = 0; pass < shader.GetPassCount() && pass < 8; ++pass)
        shader.RefreshBindingList(pass);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzsupport::ShaderSetup& setup = fuzzsupport::GetShaderSetup();
    Check(setup.context != nullptr);
    qmgl::IMemoryAllocator* allocator = setup.allocator;
    const int64_t used = allocator->GetUsedSize();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data != nullptr ? data : reinterpret_cast<const uint8_t*>(""), 0, size);
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, allocator, allocator);
    if (file != nullptr) {
        // The creator's block: shader, own set, program arrays, state blocks.
        uint64_t bytes = Align16(sizeof(qmgl::CShader));
        const uint64_t setAt = bytes;
        bytes += Align16(qmgl::CShaderParameterSet::SizeFor(&kOwnTable));
        uint64_t arrays[6];
        for (uint32_t stage = 0; stage < 6; ++stage) {
            arrays[stage] = bytes;
            bytes += Align16(8ull * file->GetProgramCount(stage));
        }
        const uint64_t blocksAt = bytes;
        bytes += Align16(2ull * file->GetHeader().stateBlockSize);
        void* memory = bytes < (8ull << 20) ? allocator->AllocateAligned(bytes, 16, &qmgl::kShaderTag) : nullptr;
        if (memory != nullptr) {
            auto* block = static_cast<uint8_t*>(memory);
            std::memset(block, 0, bytes);
            auto* shader = new (block) qmgl::CShader;
            qmgl::S_PROGRAM_BINDING_TABLE** programs[6];
            for (uint32_t stage = 0; stage < 6; ++stage)
                programs[stage] = reinterpret_cast<qmgl::S_PROGRAM_BINDING_TABLE**>(block + arrays[stage]);
            if (shader->Initialize(setup.device, allocator, file, block + setAt, &kOwnTable, 0, nullptr, programs,
                                   block + blocksAt, setup.context))
                Exercise(*shader, data, size);
            shader->ReleaseReference();
        }
        file->ReleaseReference();
    }
    Check(allocator->GetUsedSize() == used);
    return 0;
}
