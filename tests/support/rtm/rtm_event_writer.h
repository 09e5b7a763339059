// Builds cutscene event files byte by byte: the counted offset table
// ({count, {offset, size}...}, offsets from the table start) that nests at
// every level, the event body on it (header, origin tracks, curve block,
// stage keys, stage-motion tracks, the other entries as given or empty) and
// the motion pack (one whole animation file per entry). Every build
// reports where its table words lie, so that tests can patch them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using RtmBlob = std::vector<uint8_t>;

struct RtmTableOptions {
    bool reverse = false;  // entries stored last-first behind the table
    size_t gap = 0;        // zero bytes between the table and the first entry
};

struct RtmTableFile {
    std::vector<uint8_t> bytes;
    std::vector<size_t> offsetWords;  // position of entry i's offset word
    std::vector<size_t> sizeWords;    // position of entry i's size word
    std::vector<size_t> entryStarts;  // where entry i's bytes begin

    void Patch32(size_t position, uint32_t value);
    void PatchF32(size_t position, float value);
};

// Entries aligned to 16 bytes; an empty entry gets offset 0 and size 0.
RtmTableFile BuildRtmTable(const std::vector<RtmBlob>& entries, const RtmTableOptions& options = {});

struct RtmCurveKeySpec {
    float time = 0.0f;
    float value = 0.0f;
    float afterLast = 0.0f;
};

struct RtmCurveSpec {
    std::vector<RtmCurveKeySpec> keys;
    float defaultValue = 0.0f;
    float minimum = -1.0e30f;
    float maximum = 1.0e30f;
    // The stored key count when set (NaN allowed); the key count otherwise.
    bool countOverride = false;
    float storedCount = 0.0f;
};

// One curve row: the 32-byte header and its keys.
RtmBlob BuildRtmCurveRow(const RtmCurveSpec& curve);
// The curve block: a table of curve rows; no curves give an empty block.
RtmBlob BuildRtmCurveBlock(const std::vector<RtmCurveSpec>& curves);

struct RtmEventHeaderSpec {
    std::array<float, 3> position{};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float endFrame = 0.0f;
    std::array<int32_t, 3> stageIds{-1, -1, -1};
};

struct RtmOriginKeySpec {
    uint16_t start = 0;
    uint16_t length = 0;
    std::array<uint16_t, 6> curves{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // x, y, z, yaw, pitch, roll
};

struct RtmStageKeySpec {
    float start = 0.0f;
    float length = 0.0f;
    std::array<int32_t, 8> ids{-1, -1, -1, -1, -1, -1, -1, -1};
};

struct RtmStageMotionKeySpec {
    float start = 0.0f;
    float length = 0.0f;
    int32_t motion = -1;
    std::array<uint16_t, 3> curves{0xFFFF, 0xFFFF, 0xFFFF};
};

struct RtmStageMotionTrackSpec {
    std::array<uint8_t, 32> objectKey{};
    std::vector<RtmStageMotionKeySpec> keys;
};

struct RtmEventBodySpec {
    RtmEventHeaderSpec header;
    std::vector<std::vector<RtmOriginKeySpec>> originTracks;
    std::vector<RtmCurveSpec> curves;
    std::vector<RtmStageKeySpec> stageKeys;
    std::vector<RtmStageMotionTrackSpec> stageMotions;
    RtmBlob camera;
    std::vector<RtmBlob> objects;
    std::vector<RtmBlob> effects;
    size_t entryCount = 16;  // top-level entries written (at least 16 for a valid body)
};

RtmBlob BuildRtmEventHeader(const RtmEventHeaderSpec& header);
// The top-level table: entry i of the result is body entry i.
RtmTableFile BuildRtmEventBody(const RtmEventBodySpec& spec);

// One 88-byte key of an object entry; `hidden` is stored as given, cut
// to its 64-byte field (no NUL when it fills the field).
struct RtmObjectKeySpec {
    float start = 0.0f;
    float length = 0.0f;
    int32_t motion = -1;
    int32_t partMotion = -1;
    std::string hidden;
};

struct RtmObjectEntrySpec {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::string modelName;  // 16-byte field, no NUL when 16 long
    std::string objectName;
    int16_t id = 0;
    std::vector<RtmObjectKeySpec> keys;
    size_t headerBytes = 68;  // section 0's size (at least 66 for a valid entry)
};

// The section-0 header and the key section.
RtmBlob BuildRtmObjectHeader(const RtmObjectEntrySpec& spec);
RtmBlob BuildRtmObjectKeys(const std::vector<RtmObjectKeySpec>& keys);
// The entry: a table of {header, keys}.
RtmTableFile BuildRtmObjectEntry(const RtmObjectEntrySpec& spec);

// A camera track (body entry 2): a table whose entry 0 holds the 20-byte
// cut records; `trailing` bytes follow the records inside that entry.
struct RtmCameraCutSpec {
    float start = 0.0f;
    float length = 0.0f;
    int32_t motion = -1;
    std::array<int16_t, 4> curves{-1, -1, -1, -1};  // near, far, aperture, focal
};
RtmBlob BuildRtmCameraTrack(const std::vector<RtmCameraCutSpec>& cuts, size_t trailing = 0);

// An effect track (one entry of body entry 6): the 144-byte description
// (cut to `descriptionBytes` when smaller) and the (start, length) ranges.
struct RtmEffectTrackSpec {
    std::array<float, 4> position{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> scale{1.0f, 1.0f, 1.0f, 0.0f};
    std::string name;  // 64-byte field, no NUL when 64 long
    std::array<float, 4> colour{};
    std::array<int32_t, 2> parameters{};
    float attachParameter = 0.0f;
    int16_t objectId = -1;
    int16_t placement = 0;
    std::vector<std::array<float, 2>> ranges;
    size_t descriptionBytes = 144;
};
RtmBlob BuildRtmEffectTrack(const RtmEffectTrackSpec& spec);

// The motion pack: entry i is animation file i.
RtmTableFile BuildRtmMotionPack(const std::vector<RtmBlob>& animations, const RtmTableOptions& options = {});

}  // namespace testsupport
