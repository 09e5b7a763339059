// Engine-wide root-motion tuning of the cloth parts: the defaults every part
// copies at construction, and a block the shared root step may use instead
// of a part's own limits when its enable bytes are set.
#pragma once
#include <cstdint>

namespace qmgl {

// World up times this is the gravity of a part, in units per second squared.
constexpr float kClothGravity = -980.0f;
// The engine defaults (limits and scales are squares).
constexpr float kClothTeleportLinearLimitSq = 129599995904.0f;   // 360000^2
constexpr float kClothTeleportAngularLimitSq = 31977518.0f;      // (1800 pi)^2
constexpr float kClothAccelerationLinearScaleSq = 51840000.0f;   // 7200^2
constexpr float kClothAccelerationAngularScaleSq = 15791.368f;   // (40 pi)^2
constexpr float kClothStepDisplacementLimit = 3.5530581f;        // node displacement per step
// The engine switches that set part flags 2 (teleport check) and 3
// (acceleration soft limit) at construction; both are on.
constexpr bool kClothTeleportCheckDefault = true;
constexpr bool kClothAccelerationLimitDefault = true;

struct ClothGlobalOverrides {
    float windOffset[3] = {};
    float teleportLimits[2] = {};       // linear, angular (squares)
    float accelerationScales[2] = {};   // linear, angular (squares)
    float stepDisplacementLimit = 0.0f;
    uint8_t teleportEnabled = 0;
    uint8_t accelerationEnabled = 0;
    uint8_t stepDisplacementEnabled = 0;

    // Copies the five engine defaults into the block (the enable bytes and
    // the wind offset stay as they are).
    void LoadDefaults();
};

// The process's block, read by the root step on the thread that owns the
// cloth sets.
ClothGlobalOverrides& GetClothGlobalOverrides();

}  // namespace qmgl
