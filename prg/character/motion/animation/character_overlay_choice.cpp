// The player's overlay choice: which whole-body motion plays over the main
// motion. Each family maps the motion key of the running main motion to
// the key of its overlay motion; the player object's state values, the
// ground below and ahead and the main motion pick the family.
#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/motion/character_motion_object.h"
#include "character/motion/animation/motion_keys.h"
#include "character/services/player_facts.h"

namespace Character {
namespace {

enum OverlayFamily : int32_t {
    kOverlayNone = 0,
    kOverlaySidePositive = 1,
    kOverlaySideNegative = 2,
    kOverlayLevel = 3,
    kOverlayConditionA = 4,
    kOverlayConditionB = 5,
    kOverlayConditionC = 6,
    kOverlayMarkedSlopeUp = 7,
    kOverlayMarkedSlopeDown = 8,
    kOverlaySlopeUp = 9,
    kOverlaySlopeDown = 10,
};

struct OverlayKeyPair {
    int32_t mainKey;
    int32_t overlayKey;
};
using OverlayKeyTable = OverlayKeyPair[6];

const OverlayKeyTable kOverlaySidePositiveKeys = {{15, 21}, {16, 22}, {17, 23}, {24, 21}, {25, 22}, {26, 23}};
const OverlayKeyTable kOverlaySideNegativeKeys = {{15, 18}, {16, 19}, {17, 20}, {24, 18}, {25, 19}, {26, 20}};
const OverlayKeyTable kOverlayLevelKeys = {{12, 54}, {13, 55}, {14, 56}, {27, 57}, {28, 58}, {29, 59}};
const OverlayKeyTable kOverlayMarkedUpKeys = {{12, 42}, {13, 43}, {14, 44}, {27, 45}, {28, 46}, {29, 47}};
const OverlayKeyTable kOverlayMarkedDownKeys = {{12, 48}, {13, 49}, {14, 50}, {27, 51}, {28, 52}, {29, 53}};
const OverlayKeyTable kOverlaySlopeUpKeys = {{12, 30}, {13, 31}, {14, 32}, {27, 33}, {28, 34}, {29, 35}};
const OverlayKeyTable kOverlaySlopeDownKeys = {{12, 36}, {13, 37}, {14, 38}, {27, 39}, {28, 40}, {29, 41}};

// Overlay keys whose weight follows the motion object instead of the side
// value (the side family's end poses).
constexpr int32_t kOverlayPositiveHeldKey = 23;
constexpr int32_t kOverlayNegativeHeldKey = 20;
// Side values map to weights over this band.
constexpr float kOverlaySideBand = 0.25f;
// The condition families search the keys up to this one.
constexpr int32_t kOverlayLastConditionKey = 240;
// The column of row 0 that holds the overlay of conditions A, B and C.
constexpr int32_t kOverlayConditionColumns[3] = {2, 3, 1};
// Condition C plays at this share of its level.
constexpr float kOverlayConditionCScale = 0.4f;
// The type that never takes conditions B and C.
constexpr int32_t kOverlayNoConditionBCType = 4;
// Fade of an overlay that the choice drops while it stays playing, and of
// one that a paired motion ends.
constexpr float kOverlayDropFade = 0.4f;
// Letting go: the weight moves to 0 by this share per sub-step.
constexpr float kOverlayReleaseRate = 0.3f;
// Keys whose motions keep the overlay's phase through a start.
constexpr int32_t kOverlayPhaseKeys[2] = {0, 1};
constexpr int32_t kOverlayPhaseBreakKey = 63;
// Slopes: a far probe this much above the ground is taken as a wall.
constexpr float kOverlayFarProbeLimit = 150.0f;
// Height differences within this band are flat ground.
constexpr float kOverlayFlatBand = 3.0f;
// The horizontal run the slope angle is measured over.
constexpr float kOverlaySlopeRun = 30.0f;
constexpr float kOverlayDegreesPerRadian = 57.295776f;
constexpr float kOverlayMinSlopeAngle = 5.0f;
constexpr float kOverlayMaxSlopeAngle = 20.0f;
// The ground attribute that marks the slope families 7 and 8.
constexpr uint64_t kOverlayMarkedGround = 0x40000000;

bool OverlayKindBreaksPhase(int32_t kind)
{
    return kind == 6 || kind == 7 || kind == 8 || kind == 10 || kind == 13 || kind == 14;
}

}  // namespace

void CharacterAnimationObject::UpdateOverlay(CharacterObject* character, int32_t previousId)
{
    PlayerFacts facts;
    if (!GetPlayerFacts(character, &facts))
        return;
    const PlayerFacts* player = &facts;
    CharacterMotionObject& motion = character->motion;
    if (m_fromSource) {
        if (motion.GetOverlay() != nullptr)
            motion.RequestOverlay(nullptr, 0.0f, false);
        return;
    }
    const int32_t current = m_motionId;
    const Animation::MotionRecord& record = GetMotionRecord(current);
    const Animation::MotionParam* row = record.row;
    bool keepPhase = false;
    if (CharacterObject::FindMotionVariant(character, current, kOverlayPhaseKeys[0], true) ||
        CharacterObject::FindMotionVariant(character, current, kOverlayPhaseKeys[1], true)) {
        keepPhase = !m_loopedThisFrame && !OverlayKindBreaksPhase(KindOf(GetMotionRecord(previousId))) &&
                    !CharacterObject::FindMotionVariant(character, previousId, kOverlayPhaseBreakKey, true);
    }
    const auto fadeOut = [&motion] {
        if (motion.GetOverlay() != nullptr)
            motion.RequestOverlay(nullptr, kOverlayDropFade, false);
    };
    const auto letGo = [this, &motion] {
        motion.ApproachOverlayWeight(0.0f, kOverlayReleaseRate);
        overlayState = kOverlayNone;
    };
    const auto play = [&](int32_t overlayId, int32_t family, float weight) {
        motion.SetOverlayMotion(GetMotionRecord(overlayId), row, keepPhase, m_chainedThisFrame,
                                overlayState != family, m_endTime, m_position, weight);
        overlayState = family;
    };
    // The first pair whose main key holds the current motion; -1 for none.
    const auto findPair = [&](const OverlayKeyTable& table, int32_t* overlayKey) {
        for (const OverlayKeyPair& pair : table) {
            if (CharacterObject::FindMotionVariant(character, current, pair.mainKey, false)) {
                *overlayKey = pair.overlayKey;
                return CharacterObject::ResolveMotionInRow(character, pair.overlayKey, 0);
            }
        }
        return -1;
    };
    const auto playTable = [&](const OverlayKeyTable& table, int32_t family, float weight) {
        int32_t key = -1;
        const int32_t overlayId = findPair(table, &key);
        if (overlayId < 0)
            return false;
        play(overlayId, family, weight);
        return true;
    };

    if (player->sideFlag != 0) {
        const float v = player->sideValue;
        if (std::isnan(v)) {
            letGo();
            return;
        }
        const bool blending = motion.GetBlendRemaining() > 0.0f;
        int32_t family = v > 0.0f ? kOverlaySidePositive : kOverlaySideNegative;
        if (family == kOverlaySidePositive && overlayState == kOverlaySideNegative && blending)
            family = kOverlaySideNegative;
        else if (family == kOverlaySideNegative && overlayState == kOverlaySidePositive && blending)
            family = kOverlaySidePositive;
        const bool positive = family == kOverlaySidePositive;
        float weight = positive ? (v - kOverlaySideBand) / (2.0f * kOverlaySideBand)
                                : (v + kOverlaySideBand) / (-2.0f * kOverlaySideBand);
        weight = std::clamp(weight, 0.0f, 1.0f);
        int32_t key = -1;
        const int32_t overlayId = findPair(positive ? kOverlaySidePositiveKeys : kOverlaySideNegativeKeys, &key);
        if (overlayId < 0) {
            if (motion.GetOverlay() != nullptr)
                fadeOut();
            else
                letGo();
            return;
        }
        if (key == (positive ? kOverlayPositiveHeldKey : kOverlayNegativeHeldKey))
            weight = motion.GetOverlayWeight();
        play(overlayId, family, weight);
        return;
    }
    if (player->lifeLow) {
        letGo();
        return;
    }
    const MoveState& ground = character->moveState;
    if (ground.HasGroundFlags() || !(player->overrideLevel < 0.0f)) {
        const float v = player->overrideLevel >= 0.0f ? player->overrideLevel : ground.depth;
        if (v > 0.0f) {
            if (!playTable(kOverlayLevelKeys, kOverlayLevel, std::min(v, 1.0f)))
                fadeOut();
            return;
        }
    }
    if (motion.GetFadeProgress() > 0.0f)
        return;

    int32_t condition = -1;
    float conditionWeight = 0.0f;
    const bool takesBC = character->GetType() != kOverlayNoConditionBCType;
    if (player->conditionLevels[0] > 0.0f) {
        condition = 0;
        conditionWeight = std::min(player->conditionLevels[0], 1.0f);
    } else if (player->conditionLevels[1] > 0.0f && takesBC) {
        condition = 1;
        conditionWeight = std::min(player->conditionLevels[1], 1.0f);
    } else if (player->conditionLevels[2] > 0.0f && takesBC) {
        condition = 2;
        conditionWeight = std::min(player->conditionLevels[2], 1.0f) * kOverlayConditionCScale;
    }
    if (condition >= 0) {
        const int32_t column = kOverlayConditionColumns[condition];
        for (int32_t k = 0; k <= kOverlayLastConditionKey; ++k) {
            if (!CharacterObject::FindMotionVariant(character, current, k, false))
                continue;
            const MotionKeyRecord* keyRecord = FindMotionKey(character->GetType(), static_cast<uint32_t>(k));
            const int32_t overlayId =
                keyRecord != nullptr && keyRecord->rows[0] != nullptr ? keyRecord->rows[0][column] : -1;
            if (overlayId >= 0 && overlayId != current) {
                play(overlayId, kOverlayConditionA + condition, conditionWeight);
                return;
            }
        }
        fadeOut();
        return;
    }

    const float h0 = ground.groundBelow.point.y;
    float d1 = ground.groundAhead60.point.y - h0;
    const float d2 = ground.groundAhead30.point.y - h0;
    if (d1 > kOverlayFarProbeLimit)
        d1 = d2;
    const float w = (d1 * 0.5f + d2) * 0.5f;
    if (!(w > kOverlayFlatBand) && !(w < -kOverlayFlatBand)) {
        letGo();
        return;
    }
    const bool up = w > kOverlayFlatBand;
    float angle = std::atan2(w, kOverlaySlopeRun) * kOverlayDegreesPerRadian;
    if (!up)
        angle = -angle;
    angle = std::clamp(angle, kOverlayMinSlopeAngle, kOverlayMaxSlopeAngle);
    const float weight = (angle - kOverlayMinSlopeAngle) / (kOverlayMaxSlopeAngle - kOverlayMinSlopeAngle);
    const bool marked =
        ground.surfaceBelow.flag != 0 && (ground.surfaceBelow.attribute & kOverlayMarkedGround) != 0;
    const OverlayKeyTable* table = nullptr;
    int32_t family = kOverlayNone;
    if (up) {
        table = marked ? &kOverlayMarkedUpKeys : &kOverlaySlopeUpKeys;
        family = marked ? kOverlayMarkedSlopeUp : kOverlaySlopeUp;
    } else {
        table = marked ? &kOverlayMarkedDownKeys : &kOverlaySlopeDownKeys;
        family = marked ? kOverlayMarkedSlopeDown : kOverlaySlopeDown;
    }
    if (!playTable(*table, family, weight))
        fadeOut();
}

}  // namespace Character
