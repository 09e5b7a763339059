// Shader packages of the template game: one package for every shader slot of
// the shader manager (the post-effect slots are the post-effect files). Each
// file is a small shader file with a vertex and a pixel program that declare
// one constant buffer; the programs are never run beyond what the software
// device runs, they only have to load and create their class.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/shader/shader_manager.h"
#include "support/content/template_content.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace testsupport {
namespace {

constexpr std::string_view kResourcePrefix = "RES:/";
// The newest profile codes of the six stages.
constexpr uint32_t kProfiles[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
// Files of a model package: the slot's first, second and deferred shader.
constexpr uint32_t kModelFiles = 3;

std::vector<uint8_t> Program(ShaderKind kind, const std::string& constant)
{
    ShaderContainerWriter writer(kind, 5, 0);
    writer.ConstantBuffer({"cb", 16, 0, 0, {ShaderContainerWriter::Float4(constant, 0)}});
    ShaderBindingSpec binding;
    binding.name = "cb";
    binding.type = 0;
    binding.bindPoint = 0;
    writer.Binding(binding);
    return writer.Build();
}

std::vector<uint8_t> ShaderFile(const std::string& name)
{
    ShaderFileSpec spec;
    spec.name = name;
    for (int n = 0; n < 6; ++n)
        spec.profiles[n] = kProfiles[n];
    spec.programs[0] = {Program(ShaderKind::Vertex, "v")};
    spec.programs[1] = {Program(ShaderKind::Pixel, "p")};
    spec.passes = {{0, 0}};
    return WriteShaderFile(spec, ShaderFileLayout::G2S0003);
}

}  // namespace

void TemplateContent::WriteShaders()
{
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const Graphics::ShaderSlotRow& row = rows[i];
        if (row.kind == Graphics::ShaderPackageKind::kPostEffect)
            continue;
        std::string_view path = row.path;
        if (path.substr(0, kResourcePrefix.size()) == kResourcePrefix)
            path.remove_prefix(kResourcePrefix.size());
        const std::string name(path.substr(path.rfind('/') + 1));
        ShaderPackageSpec package;
        const uint32_t files = row.kind == Graphics::ShaderPackageKind::kModel ? kModelFiles : 1;
        for (uint32_t f = 0; f < files; ++f)
            package.files.push_back(ShaderFile(name));
        Write(path, WriteShaderPackage(package));
    }
}

}  // namespace testsupport
