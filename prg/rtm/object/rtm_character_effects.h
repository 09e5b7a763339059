// The "EFECT" section of a character's animation pack: a data block whose
// entries are 120-byte records of effects placed on the character (an
// entry too short for a record is skipped), and the logged start of a
// named effect at such a placement.
//
// Record (little-endian): rotation four i16 / 10000 at 0; offset three i16
// / 100 at 8; joint width i16 at 14 (0: the joint is the byte at 93, else
// the i16 at 92); name (64 bytes) at 16; second vector three i16 / 100 at
// 80; time u16 / 60 at 88; parameter i8 at 91; four i16 at 104. A name
// holding "mask" makes a mask effect.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Game {
struct GameObject;
}

namespace Rtm {

constexpr uint64_t kRtmEffectRecordBytes = 120;

struct RtmEffectRecord {
    Math::Quaternion rotation{};
    Math::Vector4 offset{};
    int32_t joint = 0;
    std::string name;
    Math::Vector4 second{};
    float time = 0.0f;
    int32_t parameter = 0;
    int32_t values[4] = {};

    bool IsMask() const { return name.find("mask") != std::string::npos; }
};

// Only the whole records inside [data, data + size).
void ReadRtmEffectRecords(const uint8_t* data, uint64_t size, std::vector<RtmEffectRecord>* out);

// What the effect manager is handed for a record, in its order.
struct RtmEffectPlacement {
    const Game::GameObject* target = nullptr;
    int32_t joint = 0;
    int32_t parameter = 0;
    int32_t reserved = -1;
    float time = 0.0f;
    Math::Vector4 offset{};
    Math::Vector4 second{};
    Math::Quaternion rotation{};
    int32_t values[4] = {};
};

struct RtmNamedEffectCall {
    int32_t kind = 0;
    std::string name;
    RtmEffectPlacement placement;
    int32_t handle = -1;
};

RtmEffectPlacement MakeRtmEffectPlacement(const Game::GameObject* target, const RtmEffectRecord& record);
// Where a placement puts an effect that stays where it starts: scaled by
// the second vector, rotated, moved by the offset, in the frame of the
// target's joint (its own frame without a target), as the in-game
// character places the same records.
Math::Matrix44 RtmEffectStartMatrix(const RtmEffectPlacement& placement);
// Starts the effect of that name from the first data slot holding it, with
// the creator of `kind`, handing it what that creator reads: a fixed effect
// its start matrix, any other the target (its key). The handle or -1. The
// placement is kept in a log until the effect manager takes placements.
int32_t CreateNamedEffect(int32_t kind, const std::string& name, const RtmEffectPlacement& placement);
// The calls since the last take (the newest 64), oldest first; the log is
// emptied.
std::vector<RtmNamedEffectCall> TakeNamedEffectLog();

}  // namespace Rtm
