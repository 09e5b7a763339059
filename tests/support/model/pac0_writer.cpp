#include "support/model/pac0_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> BuildPAC0(const PAC0Spec& spec)
{
    ByteWriter w;
    w.Chars(spec.magic).Chars(spec.version).U32(0).U32(spec.frames);
    for (const auto& channel : spec.channels)
        w.U16(static_cast<uint16_t>(channel.size()));
    w.U16(spec.rateCode).U32(0);
    w.U8(spec.basePoses[0]).U8(spec.basePoses[1]).U8(spec.basePoses[2]).U8(0);
    for (const auto& channel : spec.channels)
        for (const PAC0Key& key : channel)
            w.U8(key.pose).U8(key.weight).U8(key.duration);
    return w.Bytes();
}

std::vector<uint8_t> BuildPoseBlock(uint8_t kind, const std::vector<PoseRecordSpec>& records)
{
    ByteWriter w;
    w.U32(0).U32(static_cast<uint32_t>(records.size())).U32(0).U32(0);
    for (const PoseRecordSpec& r : records) {
        if (kind == 12) {
            w.F32(r.scale[0]).F32(r.scale[1]).F32(r.scale[2]);
            w.U16(r.id).U8(0).U8(kind);
            for (float v : r.translation)
                w.F32(v);
        } else {
            w.F32(r.translation[0]).F32(r.translation[1]).F32(r.translation[2]);
            w.U16(r.id).U8(0).U8(kind);
        }
        for (float v : r.rotation)
            w.F32(v);
    }
    return w.Bytes();
}

}  // namespace testsupport
