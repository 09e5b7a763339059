#include "support/model/g1a_writer.h"

#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {

void G1AFile::Patch32(size_t position, uint32_t value)
{
    std::memcpy(bytes.data() + position, &value, sizeof(value));
}

G1ACurveSpec ConstantCurve(float value, float end)
{
    return G1ACurveSpec{{{0.0f, 0.0f, 0.0f, value}}, {end}};
}

G1AFile BuildG1A(const G1ASpec& spec)
{
    G1AFile file;
    ByteWriter w;
    w.Chars("_A1G");
    w.Chars(std::string(spec.version.rbegin(), spec.version.rend()));
    w.U32(0);  // size, patched below
    w.U8(spec.kind).Fill(3);
    w.F32(spec.duration).Fill(12);
    for (size_t g = 0; g < spec.groups.size(); ++g)
        file.groupOffsets.push_back(w.Placeholder32());
    w.Align(16);
    if (w.Size() < 48)
        w.Fill(48 - w.Size());
    for (size_t g = 0; g < spec.groups.size(); ++g) {
        const auto& entries = spec.groups[g];
        const size_t group = w.Size();
        w.Patch32(file.groupOffsets[g], static_cast<uint32_t>((group - 32) / 16));
        w.U16(static_cast<uint16_t>(entries.size())).U16(0);
        std::vector<size_t> offsets;
        for (const auto& entry : entries) {
            w.I32(entry.id);
            offsets.push_back(w.Placeholder32());
            file.entryOffsets.push_back(offsets.back());
        }
        w.Align(16);
        for (size_t e = 0; e < entries.size(); ++e) {
            const auto& track = entries[e].track;
            const size_t record = w.Size();
            w.Patch32(offsets[e], static_cast<uint32_t>((record - group) / 16));
            w.I32(track.type);
            std::vector<size_t> curveOffsets;
            for (const auto& curve : track.curves) {
                file.keyCounts.push_back(w.Size());
                w.I32(static_cast<int32_t>(curve.keyTimes.size()));
                curveOffsets.push_back(w.Placeholder32());
                file.curveOffsets.push_back(curveOffsets.back());
            }
            w.Align(16);
            for (size_t c = 0; c < track.curves.size(); ++c) {
                w.Patch32(curveOffsets[c], static_cast<uint32_t>((w.Size() - record) / 16));
                for (const auto& block : track.curves[c].coefficients)
                    for (float value : block)
                        w.F32(value);
                for (float time : track.curves[c].keyTimes)
                    w.F32(time);
                w.Align(16);
            }
        }
    }
    w.Align(16);
    w.Patch32(8, spec.sizeUnitsOverride >= 0 ? static_cast<uint32_t>(spec.sizeUnitsOverride)
                                            : static_cast<uint32_t>(w.Size() / 16));
    file.bytes = w.Take();
    return file;
}

}  // namespace testsupport
