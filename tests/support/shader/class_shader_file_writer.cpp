#include "support/shader/class_shader_file_writer.h"

#include <set>

#include "qmgl/core/name_hash.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_options.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"

namespace testsupport {
namespace {

// The newest profile codes of the six stages.
constexpr uint32_t kProfiles[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
// Programs of the container's newest form.
constexpr uint32_t kContainerMajor = 5;
// Stage bits of a parameter record, and the registers a value takes.
constexpr uint8_t kVertexBit = 1;
constexpr uint8_t kPixelBit = 2;
constexpr uint32_t kRegisterBytes = 16;

ShaderVariableSpec Variable(const qmgl::S_SHADER_PARAMETER_DESC& desc, uint32_t offset)
{
    const uint16_t elements = desc.elementCount;
    if (desc.type == qmgl::kParameterMatrix)
        return ShaderContainerWriter::Matrix(desc.name, offset, elements);
    return ShaderContainerWriter::Float4(desc.name, offset, elements);
}

// One buffer of every parameter the stage may use; a name met twice (a
// record linked twice) is declared once.
std::vector<uint8_t> Program(ShaderKind kind, uint8_t stageBit, const ClassShaderFileSpec& spec)
{
    ShaderConstantBufferSpec buffer;
    buffer.name = "cb" + spec.name;
    std::set<std::string> declared;
    uint32_t offset = 0;
    for (const qmgl::S_SHADER_PARAMETER_TABLE* head : spec.ranges) {
        for (const qmgl::S_SHADER_PARAMETER_TABLE* range = head; range != nullptr; range = range->next) {
            for (uint32_t i = 0; i < range->count; ++i) {
                const qmgl::S_SHADER_PARAMETER_DESC& desc = range->entries[i];
                if ((desc.stageMask & stageBit) == 0 || desc.name == nullptr || !declared.insert(desc.name).second)
                    continue;
                buffer.variables.push_back(Variable(desc, offset));
                offset += buffer.variables.back().size;
            }
        }
    }
    buffer.size = offset > 0 ? offset : kRegisterBytes;
    ShaderContainerWriter writer(kind, kContainerMajor, 0);
    writer.ConstantBuffer(buffer);
    ShaderBindingSpec binding;
    binding.name = buffer.name;
    writer.Binding(binding);
    return writer.Build();
}

}  // namespace

std::vector<uint8_t> WriteClassShaderFile(const ClassShaderFileSpec& spec)
{
    ShaderFileSpec file;
    file.name = spec.name;
    file.contentVersion = spec.contentVersion;
    for (int n = 0; n < 6; ++n)
        file.profiles[n] = kProfiles[n];
    file.programs[0] = {Program(ShaderKind::Vertex, kVertexBit, spec)};
    file.programs[1] = {Program(ShaderKind::Pixel, kPixelBit, spec)};
    file.passCount = spec.passCount;
    if (!spec.variationKeys.empty()) {
        file.optionCounts[qmgl::kOptionVariation] = static_cast<uint32_t>(spec.variationKeys.size());
        file.optionTables[qmgl::kOptionVariation] = OptionTableBytes(spec.variationKeys);
    }
    if (!spec.skinning.empty()) {
        file.optionCounts[qmgl::kOptionSkinning] = static_cast<uint32_t>(spec.skinning.size());
        file.optionTables[qmgl::kOptionSkinning] = OptionTableBytes(spec.skinning);
    }
    if (!spec.inputFormats.empty()) {
        file.optionCounts[qmgl::kOptionInputFormat] = static_cast<uint32_t>(spec.inputFormats.size());
        file.optionTables[qmgl::kOptionInputFormat] = OptionTableBytes(spec.inputFormats);
    }
    // Every combination of the entries draws with the same two programs.
    const size_t techniques = spec.variationKeys.empty() ? 1 : spec.variationKeys.size();
    const size_t skinnings = spec.skinning.empty() ? 1 : spec.skinning.size();
    const size_t formats = spec.inputFormats.empty() ? 1 : spec.inputFormats.size();
    file.passes.assign(techniques * skinnings * formats * spec.passCount, {0, 0});
    for (const ClassShaderFileSpec::Accessory& named : spec.accessories) {
        ShaderFileAccessory accessory;
        accessory.name = named.name;
        accessory.nameHash = qmgl::HashNameX27(named.name.c_str());
        for (const auto& [attribute, value] : named.attributes)
            accessory.attributes.emplace_back(qmgl::HashNameX27(attribute.c_str()), value);
        file.accessories.push_back(accessory);
    }
    file.dataBlock.assign(spec.userDataBytes, 0);
    return WriteShaderFile(file, ShaderFileLayout::G2S0003);
}

}  // namespace testsupport
