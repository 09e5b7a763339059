#include "support/scl/qslt_writer.h"

#include <cstring>
#include <string_view>

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> QsltPattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + seed * 31 + 1) & 0xFF);
    return bytes;
}

void SetQsltSheetRect(QsltEntry* entry, float u0, float v0, float u1, float v1)
{
    const float a[4] = {u0, v0, u1, v0};
    const float b[4] = {u0, v1, u1, v1};
    std::memcpy(entry->groupA, a, sizeof(a));
    std::memcpy(entry->groupB, b, sizeof(b));
    entry->kind = 1;
}

std::vector<uint8_t> WriteQslt(const QsltSpec& spec)
{
    const bool longRecords = spec.version == "0013";
    const size_t n = spec.entries.size();
    ByteWriter w;
    // Magic and version are integers whose characters read from the top byte.
    w.Chars(std::string(spec.magic.rbegin(), spec.magic.rend()));
    w.Chars(std::string(spec.version.rbegin(), spec.version.rend()));
    w.U32(spec.countOverride >= 0 ? static_cast<uint32_t>(spec.countOverride) : static_cast<uint32_t>(n));
    w.Fill(8);
    uint32_t namesSize = 0;
    for (const QsltEntry& e : spec.entries)
        namesSize += static_cast<uint32_t>(e.name.size()) + 1;
    w.U32(spec.namesSizeOverride >= 0 ? static_cast<uint32_t>(spec.namesSizeOverride) : namesSize);
    w.Fill(40);
    std::vector<size_t> offsetAt(n);
    for (const QsltEntry& e : spec.entries) {
        const uint32_t nameLength =
            e.nameLengthOverride >= 0 ? static_cast<uint32_t>(e.nameLengthOverride) : static_cast<uint32_t>(e.name.size());
        w.U32(nameLength);
        if (longRecords) {
            for (uint32_t v : e.groupA)
                w.U32(v);
            for (uint32_t v : e.groupB)
                w.U32(v);
            w.U8(e.kind);
            w.Fill(19);
        } else {
            offsetAt[&e - spec.entries.data()] = w.Placeholder32();
        }
    }
    if (longRecords) {
        for (size_t i = 0; i < n; ++i) {
            offsetAt[i] = w.Placeholder32();
            w.Fill(16);
        }
    }
    for (const QsltEntry& e : spec.entries)
        w.CString(e.name);
    std::vector<uint32_t> dataAt(n);
    for (size_t i = 0; i < n; ++i) {
        const QsltEntry& e = spec.entries[i];
        if (e.shareDataOf >= 0) {
            dataAt[i] = dataAt[static_cast<size_t>(e.shareDataOf)];
        } else {
            w.Align(16);
            dataAt[i] = static_cast<uint32_t>(w.Size());
            const QsltTexture& t = e.texture;
            const uint32_t rowSize = t.rowSize != 0 ? t.rowSize : static_cast<uint32_t>(t.width) * 4;
            const uint32_t height = t.height > 0 ? static_cast<uint32_t>(t.height) : 0;
            const uint32_t rows = t.formatIndex >= 1 && t.formatIndex <= 3 ? height / 4 : height;
            const std::vector<uint8_t> pixels =
                !t.pixels.empty() ? t.pixels : QsltPattern(size_t{rowSize} * rows, static_cast<uint32_t>(i));
            w.U32(t.formatIndex).I16(t.width).I16(t.height).U32(t.viewSelector);
            for (uint32_t s : t.samplers)
                w.U32(s);
            w.U32(t.dataSizeOverride >= 0 ? static_cast<uint32_t>(t.dataSizeOverride)
                                          : static_cast<uint32_t>(pixels.size()));
            w.U32(t.rowSizeOverride >= 0 ? static_cast<uint32_t>(t.rowSizeOverride) : rowSize);
            w.Fill(36);
            w.Bytes(pixels.data(), pixels.size());
        }
        w.Patch32(offsetAt[i], e.dataOffsetOverride >= 0 ? static_cast<uint32_t>(e.dataOffsetOverride) : dataAt[i]);
    }
    return w.Take();
}

}  // namespace testsupport
