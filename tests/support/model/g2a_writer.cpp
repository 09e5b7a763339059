#include "support/model/g2a_writer.h"

#include <cmath>

#include "support/byte_writer.h"

namespace testsupport {

uint64_t PackG2ATerm(uint32_t exponent, int32_t x, int32_t y, int32_t z)
{
    auto field = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0xFFFFFu); };
    return (uint64_t{exponent & 0xF} << 60) | (field(x) << 40) | (field(y) << 20) | field(z);
}

uint64_t PackG2ATermFloats(float x, float y, float z)
{
    for (uint32_t e = 0; e < 16; ++e) {
        const double scale = std::ldexp(1.0, 15 - static_cast<int>(e));
        const double v[3] = {std::nearbyint(x * scale), std::nearbyint(y * scale), std::nearbyint(z * scale)};
        if (std::fabs(v[0]) <= 524287 && std::fabs(v[1]) <= 524287 && std::fabs(v[2]) <= 524287 && v[0] >= -524288)
            return PackG2ATerm(e, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]));
    }
    return PackG2ATerm(15, 0x7FFFF, 0x7FFFF, 0x7FFFF);
}

G2ARecord G2ACubic(const std::array<float, 3>& c0, const std::array<float, 3>& c1, const std::array<float, 3>& c2,
                   const std::array<float, 3>& c3)
{
    return {PackG2ATermFloats(c0[0], c0[1], c0[2]), PackG2ATermFloats(c1[0], c1[1], c1[2]),
            PackG2ATermFloats(c2[0], c2[1], c2[2]), PackG2ATermFloats(c3[0], c3[1], c3[2])};
}

G2AFile BuildG2A(const G2ASpec& spec)
{
    const bool longHeader = spec.version == "0400" || spec.version == "0500";
    const bool packedKind = !(spec.version == "0100" || spec.version == "0200");
    ByteWriter curves;
    std::vector<G2ARecord> records;
    std::vector<uint32_t> entries;
    for (const G2AEntrySpec& entry : spec.entries) {
        const uint32_t position = static_cast<uint32_t>(curves.Size() / 4);
        for (const G2ACurveSpec& curve : entry.curves) {
            const uint32_t first = curve.firstRecordOverride >= 0 ? static_cast<uint32_t>(curve.firstRecordOverride)
                                                                  : static_cast<uint32_t>(records.size());
            curves.I16(curve.kind).U16(static_cast<uint16_t>(curve.keys.size())).U32(first);
            for (uint16_t key : curve.keys)
                curves.U16(key);
            curves.Align(4);
            records.insert(records.end(), curve.records.begin(), curve.records.end());
        }
        const uint32_t count =
            entry.curveCountOverride >= 0 ? uint32_t(entry.curveCountOverride) : uint32_t(entry.curves.size());
        const uint32_t at = entry.positionOverride >= 0 ? uint32_t(entry.positionOverride) : position;
        entries.push_back((at << 16) | (uint32_t{entry.jointId & 0xFFFu} << 4) | (count & 0xF));
    }
    const uint32_t entryCount = static_cast<uint32_t>(entries.size());
    ByteWriter file;
    file.Chars("_A2G").Chars(spec.version).U32(0).F32(spec.frameRate).U16(spec.frameCount);
    file.U16(static_cast<uint16_t>(packedKind ? (entryCount << 4) | (spec.kind & 0xF) : entryCount));
    file.U32(spec.curveBytesOverride >= 0 ? uint32_t(spec.curveBytesOverride) : uint32_t(curves.Size()));
    file.U32(spec.recordCountOverride >= 0 ? uint32_t(spec.recordCountOverride) : uint32_t(records.size()));
    if (longHeader)
        file.U8(spec.targetIndex).U8(0).U16(0);
    G2AFile out;
    out.headerBytes = static_cast<uint32_t>(file.Size());
    for (uint32_t e : entries)
        file.U32(e);
    out.curveAreaOffset = static_cast<uint32_t>(file.Size());
    file.Bytes(curves.Bytes().data(), curves.Size());
    out.recordsOffset = static_cast<uint32_t>(file.Size());
    for (const G2ARecord& r : records)
        for (uint64_t word : r)
            file.U64(word);
    out.bytes = file.Bytes();
    return out;
}

}  // namespace testsupport
