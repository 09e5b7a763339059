// Writer of the stage effect data file: the record count, 12 zero bytes,
// then one 72-byte record per spec (the name is cut at 48 bytes, without a
// terminator when it fills them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct StageEffectRecordSpec {
    int32_t number = 0;
    int32_t keyIndex = 0;
    int16_t joint = 0;
    uint16_t distanceReduced = 0;
    float nearDistance = -1.0f;
    float farDistance = -1.0f;
    int16_t startsWithStage = 1;
    int16_t eventId = 0;
    std::string name;
};

// `count` overrides the record count word when not negative.
std::vector<uint8_t> BuildStageEffectData(const std::vector<StageEffectRecordSpec>& records, int64_t count = -1);

}  // namespace testsupport
