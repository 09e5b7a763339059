// Effect::StageEffectDataResource and its records: the one fixed file that
// places stage effects ("RES:/effect/effect_stage_data.bin"). Each record
// ties an effect name of a stage's package to a stage object's joint, and
// says whether the effect starts with its stage or waits for an event id.
// The image is read in place; it is never parsed away.
//
// File (little-endian): record count at 0, 12 unread bytes, then 72-byte
// records from byte 16:
//    0  stage data number (int32; the package is in slot number + 2; -1 none)
//    4  stage object key index (int32, 0-149; -1 none)
//    8  joint number (int16)
//   10  distance-reduced (uint16; non-zero: kind 3, else kind 10)
//   12  near distance (float; -1: 2,000)   16  far distance (float; -1: 3,000)
//   20  starts with its stage (int16)      22  event effect id (int16, 0-274)
//   24  effect name, 48 bytes (a name filling all 48 has no terminator)
// Only records that lie wholly inside the image are read, whatever the count.
//
// Thread rules: loaded by the resource loader; read on the update thread.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace Effect {

constexpr uint64_t kStageEffectHeaderBytes = 16;
constexpr uint64_t kStageEffectRecordBytes = 72;
constexpr uint32_t kStageEffectNameBytes = 48;

struct StageEffectRecord {
    int32_t number = -1;
    int32_t keyIndex = -1;
    int16_t joint = 0;
    uint16_t distanceReduced = 0;
    float nearDistance = -1.0f;
    float farDistance = -1.0f;
    int16_t startsWithStage = 0;
    int16_t eventId = 0;
    char name[kStageEffectNameBytes + 1] = {};
};

// Records that lie inside the image (at most the count the file gives).
uint32_t CountStageEffectRecords(const uint8_t* image, uint64_t size);
// False for an index past the readable records.
bool ReadStageEffectRecord(const uint8_t* image, uint64_t size, uint32_t index, StageEffectRecord* out);

class StageEffectDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    static constexpr const char* kPath = "RES:/effect/effect_stage_data.bin";

    explicit StageEffectDataResource(qmgl::IMemoryAllocator* allocator);
    // The image stays for the records.
    void Parse(System::GraphicsSetupContext*) override {}

    // The loaded image, or null and 0 until the whole file arrived.
    const uint8_t* GetImage() const { return IsLoaded() ? image : nullptr; }
    uint64_t GetImageSize() const { return IsLoaded() ? size : 0; }
};

}  // namespace Effect
