#include "support/model/g1h_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> BuildG1H(const G1HSpec& spec)
{
    const bool extraWord = spec.version != "0200";
    const uint32_t headerSize = extraWord ? 20 : 16;
    const uint32_t n = static_cast<uint32_t>(spec.entries.size());
    std::vector<ByteWriter> entries;
    for (const G1HEntrySpec& e : spec.entries) {
        ByteWriter body;
        for (size_t t = 0; t < e.targets.size(); ++t)
            body.U32(0xC0DE0000u + static_cast<uint32_t>(t));
        for (const auto& target : e.targets)
            body.Bytes(target.data(), target.size());
        const uint32_t used = 20 + static_cast<uint32_t>(body.Size());
        ByteWriter entry;
        entry.Chars(e.magic).Chars("0100");
        entry.U32(e.usedSizeOverride >= 0 ? uint32_t(e.usedSizeOverride) : used);
        entry.U16(0).U16(e.layoutIndex);
        entry.U32(e.targetCountOverride >= 0 ? uint32_t(e.targetCountOverride) : uint32_t(e.targets.size()));
        entry.Bytes(body.Bytes().data(), body.Size());
        entry.Fill(e.trailingBytes, 0xEE);
        entries.push_back(entry);
    }
    ByteWriter tail;
    if (spec.version == "2200") {
        tail.U16(static_cast<uint16_t>(spec.partSizes.size()));
        for (uint16_t size : spec.partSizes)
            tail.U16(size);
    }
    const uint32_t tableEnd = (headerSize + 4 * n + 15) & ~15u;
    uint32_t at = tableEnd + static_cast<uint32_t>(tail.Size());
    std::vector<uint32_t> offsets;
    for (const ByteWriter& e : entries) {
        offsets.push_back(at);
        at += static_cast<uint32_t>(e.Size());
    }
    ByteWriter file;
    file.Chars("_H1G").Chars(spec.version).U32(at).U16(static_cast<uint16_t>(headerSize));
    file.U16(static_cast<uint16_t>(spec.entryCountOverride >= 0 ? spec.entryCountOverride : n));
    if (extraWord)
        file.U32(0x12345678);
    for (uint32_t i = 0; i < n; ++i) {
        const bool overridden = i < spec.offsetOverrides.size() && spec.offsetOverrides[i] >= 0;
        file.U32(overridden ? uint32_t(spec.offsetOverrides[i]) : offsets[i]);
    }
    file.Align(16);
    file.Bytes(tail.Bytes().data(), tail.Size());
    for (const ByteWriter& e : entries)
        file.Bytes(e.Bytes().data(), e.Size());
    return file.Bytes();
}

}  // namespace testsupport
