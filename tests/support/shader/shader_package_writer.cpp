#include "support/shader/shader_package_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> WriteShaderPackage(const ShaderPackageSpec& spec)
{
    ByteWriter out;
    const uint32_t count = static_cast<uint32_t>(spec.files.size());
    out.Fill(20, 0x5A);  // not interpreted: filled so that no reader relies on zeros
    out.U32(spec.countOverride >= 0 ? static_cast<uint32_t>(spec.countOverride) : count);
    out.Fill(8, 0x5A);
    const size_t offsetField = out.Placeholder32();
    const size_t sizeField = out.Placeholder32();
    out.Patch32(offsetField, 0);
    out.Patch32(sizeField, 0);
    if (spec.offsetTable)
        out.PatchHere(offsetField);
    std::vector<size_t> offsets;
    for (uint32_t n = 0; n < count; ++n)
        offsets.push_back(out.Placeholder32());
    if (spec.sizeTable)
        out.PatchHere(sizeField);
    for (const std::vector<uint8_t>& file : spec.files)
        out.U32(static_cast<uint32_t>(file.size()));
    for (uint32_t n = 0; n < count; ++n) {
        out.Patch32(offsets[n], 0);
        if (spec.files[n].empty())
            continue;
        out.Align(16);
        out.PatchHere(offsets[n]);
        out.Bytes(spec.files[n].data(), spec.files[n].size());
    }
    return out.Take();
}

}  // namespace testsupport
