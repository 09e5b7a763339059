// The object entry of an event body: an offset table of at least two
// sections. Section 0 (at least 66 bytes): position x, y, z at 0, rotation
// quaternion x, y, z, w at 16, model name (16 bytes) at 32, object name
// (16 bytes) at 48, object id (signed 16 bits) at 64. Section 1: 88-byte
// keys {start f32, length f32, motion i32, part motion i32, 4 reserved
// bytes, two reserved u16, hidden part names (64 bytes, "," between
// names)}, as many as fit whole.
//
// Names need no NUL: each is read up to its field width. An entry with
// fewer than two sections, a header under 66 bytes or a section outside the
// entry reads as invalid.
//
// Thread rules: pure functions over bytes the caller keeps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtm/rtm_event_body.h"

namespace Rtm {

struct RtmObjectKey {
    float start = 0.0f;
    float end = 0.0f;
    int32_t motion = -1;
    int32_t partMotion = -1;
    std::array<uint8_t, 4> reserved{};
    std::array<uint16_t, 2> reservedWords{};
    std::vector<std::string> hiddenParts;
};

struct RtmObjectEntry {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};
    std::string modelName;
    std::string objectName;
    int16_t id = 0;
    std::vector<RtmObjectKey> keys;
};

constexpr uint64_t kRtmObjectHeaderBytes = 66;
constexpr uint64_t kRtmObjectKeyBytes = 88;
constexpr uint64_t kRtmObjectNameBytes = 16;
constexpr uint64_t kRtmHiddenNamesBytes = 64;

// False (out left empty) for an invalid entry.
bool ReadRtmObjectEntry(const RtmBlock& entry, RtmObjectEntry* out);
// The names of a hidden-part field: split at every ","; "" gives none.
void SplitRtmHiddenNames(std::string_view field, std::vector<std::string>* out);

}  // namespace Rtm
