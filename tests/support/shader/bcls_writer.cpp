#include "support/shader/bcls_writer.h"

#include "support/byte_writer.h"
#include "support/device/g1t_writer.h"

namespace testsupport {

std::vector<uint8_t> WriteBclsTable(const BclsTableSpec& spec)
{
    ByteWriter w;
    w.Chars("BCLS");
    w.Chars("1000");
    if (spec.magic >= 0)
        w.Patch32(0, static_cast<uint32_t>(spec.magic));
    if (spec.version >= 0)
        w.Patch32(4, static_cast<uint32_t>(spec.version));
    w.U32(0);
    w.U32(spec.count >= 0 ? static_cast<uint32_t>(spec.count) : static_cast<uint32_t>(spec.entries.size()));
    const size_t nameOffsetAt = w.Placeholder32();
    const size_t nameSizeAt = w.Placeholder32();
    const size_t textureAt = w.Placeholder32();
    w.U32(0);
    for (const BclsEntrySpec& e : spec.entries) {
        w.U32(0);
        for (float v : e.scale)
            w.F32(v);
        for (float v : e.offset)
            w.F32(v);
        for (float v : e.size)
            w.F32(v);
        w.Fill(80 - 48);
        for (float v : e.ambient)
            w.F32(v);
    }
    w.PatchHere(nameOffsetAt);
    const size_t namesStart = w.Size();
    for (size_t i = 0; i < spec.names.size(); ++i) {
        w.Chars(spec.names[i]);
        if (i + 1 < spec.names.size() || spec.lastNameTerminated)
            w.U8(0);
    }
    w.Patch32(nameSizeAt, spec.nameBlockSize >= 0 ? static_cast<uint32_t>(spec.nameBlockSize)
                                                  : static_cast<uint32_t>(w.Size() - namesStart));
    w.Fill(spec.gapBeforeTexture);
    w.Patch32(textureAt, spec.textureOffset >= 0 ? static_cast<uint32_t>(spec.textureOffset)
                                                 : static_cast<uint32_t>(w.Size()));
    if (!spec.texture.empty()) {
        w.Bytes(spec.texture.data(), spec.texture.size());
    } else {
        G1TTextureSpec texture;
        texture.log2Width = 2;
        texture.log2Height = 2;
        texture.pixels.assign(4 * 4 * 4, 0x7F);
        const std::vector<uint8_t> file = G1TWriter().Texture(texture).Build();
        w.Bytes(file.data(), file.size());
    }
    return w.Take();
}

BclsTableSpec BclsTableOf(uint32_t count, bool named)
{
    BclsTableSpec spec;
    for (uint32_t i = 0; i < count; ++i) {
        BclsEntrySpec e;
        const auto f = static_cast<float>(i + 1);
        e.scale = {f, 2 * f, 3 * f};
        e.offset = {f, f, f, f};
        e.size = {10 * f, 10 * f, 10 * f, 10 * f};
        e.ambient = {0.5f * f, 0.5f * f, 0.5f * f, 1};
        spec.entries.push_back(e);
        if (named)
            spec.names.push_back("e" + std::to_string(i));
    }
    return spec;
}

}  // namespace testsupport
