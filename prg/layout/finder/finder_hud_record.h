// Layout::FinderHudRecord: what the Finder hands its HUD every frame, and
// Layout::FinderRatingRecord: the rating of a shot. The HUD reads the
// record by offset, so its layout is fixed (natural alignment, 104 bytes,
// in the order the HUD's parts read it); the fields marked kind 3 are the
// alternative Finder's and stay 0 for the others.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Layout {

struct FinderHudRecord {
    uint8_t candidatePresent = 0;
    uint8_t targetAimed = 0;
    float rollAngle = 0.0f;
    float rollOffset = 0.0f;
    float totalRoll = 0.0f;
    float playerLife = 0.0f;   // ratio of the maximum
    float psychoGauge = 0.0f;  // ratio of the maximum
    float altChargeRatio = 0.0f;     // kind 3
    int32_t altPsychoGauge = 0;      // kind 3
    int32_t altChargePoints = 0;     // kind 3
    float altHudGaugeRatios[2] = {0.0f, 0.0f};  // kind 3
    uint8_t wetLevel = 0;
    float wetness = 0.0f;
    uint8_t enemyGauge = 0;
    float targetLifeShown = 0.0f;
    float targetLifeTrail = 0.0f;
    float charge = 0.0f;
    int32_t grade = 0;
    float aimAngle = 0.0f;
    uint8_t playerFlag = 0;  // the HUD reads it as the psycho gauge charging
    uint8_t lockCount = 0;
    uint8_t nextLens = 0;
    uint8_t previousLens = 0;
    uint8_t nextFilm = 0;
    uint8_t previousFilm = 0;
    uint8_t hudVisible = 0;  // the HUD reads it as the enemy gauge hold (photo phase)
    uint8_t lensShot = 0;
    uint8_t altShutterFired = 0;    // kind 3
    uint8_t altGaugeDropped = 0;    // kind 3; the HUD reads it as discovered
    uint8_t altSpare = 0;           // kind 3
    uint8_t ghostNearby = 0;
    uint8_t hintPending = 0;
    // Pad 0's first two axes (the left stick, -1..1): the Finder frame
    // sways with them.
    float frameSwayX = 0.0f;
    float frameSwayY = 0.0f;
    int32_t burstRunning = 0;  // low byte: the two-lens missions' lens shot
};
static_assert(sizeof(FinderHudRecord) == 104, "the HUD reads the record by offset");
static_assert(offsetof(FinderHudRecord, rollAngle) == 4);
static_assert(offsetof(FinderHudRecord, wetLevel) == 44);
static_assert(offsetof(FinderHudRecord, grade) == 68);
static_assert(offsetof(FinderHudRecord, aimAngle) == 72);
static_assert(offsetof(FinderHudRecord, nextLens) == 78);
static_assert(offsetof(FinderHudRecord, frameSwayX) == 92);
static_assert(offsetof(FinderHudRecord, burstRunning) == 100);
// Copied whole into the main layout and into every part's update.
static_assert(std::is_trivially_copyable_v<FinderHudRecord>);

// The name the HUD's parts take the record under: one record, two names.
using FinderHudState = FinderHudRecord;

// What the main layout holds before the first record: all 0 but the enemy
// gauge, which is allowed until a feed says otherwise.
inline FinderHudState InitialFinderHudState()
{
    FinderHudState state;
    state.enemyGauge = 1;
    return state;
}

// The rating of one shot, in the rating panel's order.
struct FinderRatingRecord {
    int32_t lockCount = 0;
    int32_t photoKind = 0;
    int32_t score = 0;
    int32_t damage = 0;
    int32_t hits = 0;
    int32_t powerTimesTen = 0;
    int32_t bonusFlags = 0;
};
static_assert(sizeof(FinderRatingRecord) == 28);

}  // namespace Layout
