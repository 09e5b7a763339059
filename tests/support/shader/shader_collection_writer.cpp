#include "support/shader/shader_collection_writer.h"

#include "support/byte_writer.h"

namespace testsupport {
namespace {

constexpr size_t kHeaderBytes = 68;
constexpr size_t kCollectionRecordBytes = 20;
constexpr size_t kNameBytes = 16;

}  // namespace

std::vector<uint8_t> WriteShaderCollection(const ShaderCollectionSpec& spec)
{
    ByteWriter w;
    const auto count = static_cast<uint32_t>(spec.entries.size());
    if (spec.magic >= 0)
        w.U32(static_cast<uint32_t>(spec.magic));
    else
        w.Chars("CS1G");
    if (spec.version >= 0)
        w.U32(static_cast<uint32_t>(spec.version));
    else
        w.Chars("1100");
    w.Fill(8, 0xAA).Fill(32, 0xBB).U32(0xCCCCCCCC);
    w.U32(spec.mapperType).U32(spec.flags).U32(0xDDDDDDDD);
    w.U32(spec.count >= 0 ? static_cast<uint32_t>(spec.count) : count);
    for (uint32_t n = 0; n < count; ++n)
        w.U32(0xEE000000u + n);
    for (const ShaderCollectionEntry& entry : spec.entries) {
        w.U32(entry.slot);
        std::string field = entry.name.substr(0, kNameBytes);
        field.resize(kNameBytes, entry.terminated ? '\0' : 'x');
        if (entry.terminated && entry.name.size() >= kNameBytes)
            field[kNameBytes - 1] = '\0';
        w.Chars(field);
        w.Bytes(entry.file.data(), entry.file.size());
    }
    return w.Take();
}

size_t ShaderCollectionFileOffset(const ShaderCollectionSpec& spec, size_t n)
{
    size_t at = kHeaderBytes + 4 * spec.entries.size();
    for (size_t k = 0; k < n && k < spec.entries.size(); ++k)
        at += kCollectionRecordBytes + spec.entries[k].file.size();
    return at + kCollectionRecordBytes;
}

}  // namespace testsupport
