#include "effect/data/stage_effect_data.h"

#include <cstring>

#include "effect/data/effect_bytes.h"

namespace Effect {


uint32_t CountStageEffectRecords(const uint8_t* image, uint64_t size)
{
    if (image == nullptr || size < kStageEffectHeaderBytes)
        return 0;
    const uint64_t fit = (size - kStageEffectHeaderBytes) / kStageEffectRecordBytes;
    const uint64_t count = bytes::U32(image);
    return static_cast<uint32_t>(count < fit ? count : fit);
}

bool ReadStageEffectRecord(const uint8_t* image, uint64_t size, uint32_t index, StageEffectRecord* out)
{
    if (index >= CountStageEffectRecords(image, size))
        return false;
    const uint8_t* at = image + kStageEffectHeaderBytes + uint64_t{index} * kStageEffectRecordBytes;
    out->number = static_cast<int32_t>(bytes::U32(at));
    out->keyIndex = static_cast<int32_t>(bytes::U32(at + 4));
    out->joint = static_cast<int16_t>(bytes::U16(at + 8));
    out->distanceReduced = bytes::U16(at + 10);
    out->nearDistance = bytes::F32(at + 12);
    out->farDistance = bytes::F32(at + 16);
    out->startsWithStage = static_cast<int16_t>(bytes::U16(at + 20));
    out->eventId = static_cast<int16_t>(bytes::U16(at + 22));
    size_t length = 0;
    while (length < kStageEffectNameBytes && at[24 + length] != 0)
        ++length;
    std::memcpy(out->name, at + 24, length);
    out->name[length] = '\0';
    return true;
}

StageEffectDataResource::StageEffectDataResource(qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(kPath, allocator)
{
    // The records are read in place from the resource's own allocation.
    ownAllocator = true;
}

}  // namespace Effect
