// Game::Player::PlayerStateRecord: the 352-byte player state the story data
// stores with a save and hands back after loading.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {

// Record kinds: what a capture writes, and the one that asks the apply to
// refill the gauges.
constexpr int32_t kStateRecordCaptured = 2;
constexpr int32_t kStateRecordRefill = 1;

struct PlayerStateRecord {
    int32_t kind;
    int32_t characterType;
    int32_t stageId;
    int32_t pad0;
    Math::Vector4 position;
    float yaw;  // radians
    int32_t life;
    int32_t maxLife;
    float wetness;
    float dryingRate;
    uint8_t saturated;
    uint8_t pad1[11];
    Math::Vector4 respawnPoint;
    uint8_t respawnValid;
    uint8_t pad2[3];
    int32_t psychoGauge;
    int32_t hudGauge2;
    uint8_t rest[260];
};

static_assert(sizeof(PlayerStateRecord) == 352, "the stored record is 352 bytes");
static_assert(offsetof(PlayerStateRecord, position) == 16);
static_assert(offsetof(PlayerStateRecord, yaw) == 32);
static_assert(offsetof(PlayerStateRecord, saturated) == 52);
static_assert(offsetof(PlayerStateRecord, respawnPoint) == 64);
static_assert(offsetof(PlayerStateRecord, respawnValid) == 80);
static_assert(offsetof(PlayerStateRecord, psychoGauge) == 84);
static_assert(offsetof(PlayerStateRecord, hudGauge2) == 88);

}  // namespace Game::Player
