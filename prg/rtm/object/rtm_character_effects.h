// The effects placed on a cutscene character by the "EFECT" records of its
// animation pack (read by `Effect::FindModelEffectSection` and
// `Effect::ReadModelEffectRecord`, shared with the in-game characters), and
// the logged start of a named effect at such a placement. A record whose
// name holds "mask" makes a mask effect.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Effect {
struct ModelEffectRecord;
}

namespace Game {
struct GameObject;
}

namespace Rtm {

bool IsRtmMaskEffect(const Effect::ModelEffectRecord& record);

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

RtmEffectPlacement MakeRtmEffectPlacement(const Game::GameObject* target, const Effect::ModelEffectRecord& record);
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
