#include "support/effect/effect_stage_data_writer.h"

#include <algorithm>

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> BuildStageEffectData(const std::vector<StageEffectRecordSpec>& records, int64_t count)
{
    ByteWriter w;
    w.U32(count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(records.size())).Fill(12);
    for (const StageEffectRecordSpec& record : records) {
        w.I32(record.number).I32(record.keyIndex).I16(record.joint).U16(record.distanceReduced);
        w.F32(record.nearDistance).F32(record.farDistance).I16(record.startsWithStage).I16(record.eventId);
        const size_t length = std::min<size_t>(record.name.size(), 48);
        w.Chars(record.name.substr(0, length)).Fill(48 - length);
    }
    return w.Take();
}

}  // namespace testsupport
