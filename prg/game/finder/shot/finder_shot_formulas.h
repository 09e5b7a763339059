// The arithmetic of a Finder shot, free of the objects it reads: grade and
// base multiplier, chained multiplier, lens factor, damage, fragment count,
// life bonus and score. The shot evaluation gathers the inputs from the
// Finder state, the characters and the customisation, and applies these.
//
// Thread rules: none (pure functions); the tuning is read on the update thread.
#pragma once
#include <cstdint>

namespace Game::Player {

class FinderTuning;

// Grades of a shot.
constexpr int32_t kGradeNone = 0;
constexpr int32_t kGradeLocked = 1;
constexpr int32_t kGradeFullLock = 2;
constexpr int32_t kGradeSpecial = 3;
constexpr int32_t kGradeHintSubject = 4;

// The special value a target needs for a special shot, by difficulty 0..3.
float SpecialThreshold(int32_t difficulty);

struct GradeInputs {
    bool shutter = false;
    int32_t lensKind = -1;
    bool fullLock = false;       // lock count >= required locks
    float maxSpecial = 0.0f;     // the largest special value w of the targets
    float specialThreshold = 70.0f;
    bool chainActive = false;
    bool partThreeActive = false;
    bool hasTargets = false;
    float power = 0.0f;          // P
    int32_t chainCount = 0;
};

struct ShotGrade {
    int32_t grade = kGradeNone;
    float multiplier = 1.0f;     // M
    float chained = 1.0f;        // M' after the chained shots
    bool strong = false;
};

// Grade, M, M' and the strong flag (before the hint-subject and held tests).
ShotGrade GradeShot(const GradeInputs& in, const FinderTuning& tuning);

// The hint-subject and held overrides, in their order: a whole hint point's
// circle at lock level 3+ raises grade 0 to 1, and a complete weak point makes
// grade 4; while held, a holder within the angle tolerance makes grade 3.
struct GradeOverrides {
    bool hintCircleLocked = false;
    bool hintSubjectComplete = false;
    bool heldWithinTolerance = false;
};
void ApplyGradeOverrides(const GradeOverrides& in, ShotGrade* grade, bool* hintHit);

// The lens factor E before burst and wetness. Lens 7 grows with the life the
// player has lost; a maximum of 100 or less gives 1.
float ComputeLensFactor(int32_t lensKind, float lensPower, float life, float maxLife);
// E after the player's wetness: doubled at the wet level, x1.2 from wetness 1,
// else x(1 + 0.1 wetness) above 0.
float ApplyWetness(float factor, bool wetLevel, float wetness);

struct DamageInputs {
    float t = 0.0f;              // distance factor
    float k = 0.0f;              // weight
    float v = 0.0f;              // centring factor
    float power = 0.0f;          // P
    float filmPower = 0.0f;      // Q
    float powerFactor = 1.0f;    // d
    float lensFactor = 1.0f;     // E
    float chained = 1.0f;        // M'
    bool fullLock = false;
    int32_t grade = kGradeNone;
};
// A, the damage before the target's defence.
float ComputeRawDamage(const DamageInputs& in);
// floor(A - A x defence / 100).
float ApplyDefence(float raw, float defence);

struct FragmentCountInputs {
    float nearestDistance = 0.0f;   // e
    float damage = 0.0f;            // D
    uint32_t bonusFlags = 0;
    float lockedParts = 0.0f;
    bool lockLevelSixWithBit11 = false;
    int32_t characterType = 0;
    int32_t capturedFragments = 0;  // m
};
// At least 1, and at least one more than the fragments already captured.
int32_t ComputeFragmentCount(const FragmentCountInputs& in);

// 500 - trunc(life / maximum x -1000) in float; a maximum of 0 or less gives 500.
int32_t ComputeLifeBonus(float life, float maxLife);
// The same points, as the defeat screens ask for them.
inline int32_t GetDefeatPoints(float life, float maxLife)
{
    return ComputeLifeBonus(life, maxLife);
}

// The bonus bits that need no scene test (bits 0..3, 5..9, 12 and 13; bit
// 10, 11 and 14 come from the view and are passed in as they stand). Bits 9
// and later count only with a counted target.
struct BonusInputs {
    int32_t grade = kGradeNone;
    bool fullLock = false;
    bool chainActive = false;
    bool playerHeld = false;
    float nearestDistance = 1300.0f;
    int32_t countedTargets = 0;
    bool usesLens = false;
    int32_t lensKind = -1;
    uint32_t viewBits = 0;  // bits 4, 10, 11 and 14 as the scene tests found them
};
uint32_t ComputeBaseBonusFlags(const BonusInputs& in);
// Bits 15..21 of a shot: the kills, a ghost left at -100 or below, and the
// kill bits by bits 0, 1 and 13 (or lens kind 4).
uint32_t ComputeKillBonusFlags(uint32_t flags, int32_t kills, bool overkill, int32_t lensKind);

// x2.25 for two ghosts under status three, else 1.5 per ghost.
float StatusScoreFactor(int32_t statusCount);
// P x 10 + 100 per set bonus bit 0..21 + event points + subject bonus, times
// the status factor; P counts only when the shot did damage.
float ComputeShotScore(float power, bool didDamage, uint32_t bonusFlags, float eventPoints, float subjectBonus,
                       int32_t statusCount);

// The chain timer when a chain starts: P - 2 after a grip break, else P + 15;
// never below 15.
float StartChainTimer(float power, bool gripBreak);
// A running chain: timer + 0.7^count x P x 0.5, and P when the special value
// reached 100 and P is above the new timer.
float ExtendChainTimer(float timer, int32_t chainCount, float power, float maxSpecial);

}  // namespace Game::Player
