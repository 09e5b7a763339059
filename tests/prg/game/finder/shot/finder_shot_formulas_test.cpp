// The arithmetic of a Finder shot: grades, multipliers, damage, fragment
// counts, life bonus and score.
#include <gtest/gtest.h>

#include "game/finder/shot/finder_shot_formulas.h"
#include "game/finder/finder_tuning.h"

namespace {

using namespace Game::Player;

TEST(FinderShotFormulas, DamageOverDefenceWithAndWithoutAFullLock)
{
    FinderTuning tuning;
    // Film power 50 (film 0 at difficulty 0), d = E = 1, one target with t
    // 1.5, K 1, v 1 and power 0.
    struct Case {
        const char* name;
        bool fullLock;
        float defence;
        int32_t grade;
        float raw;
        float damage;
    } cases[] = {
        {"no lock, defence 0", false, 0.0f, kGradeNone, 75.0f, 75.0f},
        {"no lock, defence 50", false, 50.0f, kGradeNone, 75.0f, 37.0f},
        {"no lock, defence 100", false, 100.0f, kGradeNone, 75.0f, 0.0f},
        {"full lock, defence 0", true, 0.0f, kGradeFullLock, 150.0f, 150.0f},
        {"full lock, defence 50", true, 50.0f, kGradeFullLock, 150.0f, 75.0f},
    };
    for (const Case& c : cases) {
        GradeInputs grading;
        grading.fullLock = c.fullLock;
        grading.specialThreshold = SpecialThreshold(0);
        const ShotGrade grade = GradeShot(grading, tuning);
        EXPECT_EQ(grade.grade, c.grade) << c.name;
        DamageInputs in;
        in.t = 1.5f;
        in.k = 1.0f;
        in.v = 1.0f;
        in.filmPower = 50.0f;
        in.fullLock = c.fullLock;
        in.grade = grade.grade;
        in.chained = grade.chained;
        const float raw = ComputeRawDamage(in);
        EXPECT_FLOAT_EQ(raw, c.raw) << c.name;
        EXPECT_FLOAT_EQ(ApplyDefence(raw, c.defence), c.damage) << c.name;
    }
}

TEST(FinderShotFormulas, TheSpecialBranchesSquareTheWeightOnlyWhenItGrows)
{
    DamageInputs in;
    in.k = 1.0f;
    in.v = 1.0f;
    in.power = 100.0f;
    in.filmPower = 50.0f;
    in.grade = kGradeSpecial;
    struct Case {
        const char* name;
        bool fullLock;
        float t;
        float raw;
    } cases[] = {
        // (P/100 + 1) Q W x W without a full lock.
        {"no lock, W 1.5", false, 1.5f, 2.0f * 50.0f * 1.5f * 1.5f},
        // X = (P + Q)(P/100 + 1) W, times W only when W > 1.
        {"full lock, W 1.5", true, 1.5f, 150.0f * 2.0f * 1.5f * 1.5f},
        {"full lock, W 0.5", true, 0.5f, 150.0f * 2.0f * 0.5f},
    };
    for (const Case& c : cases) {
        in.fullLock = c.fullLock;
        in.t = c.t;
        EXPECT_FLOAT_EQ(ComputeRawDamage(in), c.raw) << c.name;
    }
}

TEST(FinderShotFormulas, GradeTable)
{
    FinderTuning tuning;
    struct Case {
        const char* name;
        GradeInputs in;
        int32_t grade;
        float multiplier;
        bool strong;
    };
    auto make = [](auto edit) {
        GradeInputs in;
        in.specialThreshold = 70.0f;
        edit(in);
        return in;
    };
    const Case cases[] = {
        {"nothing", make([](GradeInputs&) {}), kGradeNone, 1.0f, false},
        {"power", make([](GradeInputs& in) { in.power = 10.0f; }), kGradeLocked, 1.0f, false},
        {"full lock", make([](GradeInputs& in) { in.fullLock = true; }), kGradeFullLock, 2.0f, true},
        {"chain", make([](GradeInputs& in) { in.chainActive = true; }), kGradeSpecial, 1.7f, true},
        {"special value", make([](GradeInputs& in) { in.maxSpecial = 70.0f; }), kGradeSpecial, 2.0f, true},
        {"special value, full lock", make([](GradeInputs& in) { in.maxSpecial = 80.0f; in.fullLock = true; }),
         kGradeSpecial, 3.0f, true},
        {"part three with targets", make([](GradeInputs& in) { in.partThreeActive = true; in.hasTargets = true; }),
         kGradeSpecial, 2.0f, true},
        {"part three during a chain", make([](GradeInputs& in) {
             in.partThreeActive = true;
             in.hasTargets = true;
             in.chainActive = true;
         }),
         kGradeSpecial, 1.7f, true},
        {"lens 9 shutter, full lock", make([](GradeInputs& in) {
             in.lensKind = 9;
             in.shutter = true;
             in.fullLock = true;
         }),
         kGradeSpecial, 3.0f, true},
        {"lens 9 without shutter", make([](GradeInputs& in) { in.lensKind = 9; in.fullLock = true; }),
         kGradeFullLock, 2.0f, true},
    };
    for (const Case& c : cases) {
        const ShotGrade grade = GradeShot(c.in, tuning);
        EXPECT_EQ(grade.grade, c.grade) << c.name;
        EXPECT_FLOAT_EQ(grade.multiplier, c.multiplier) << c.name;
        EXPECT_EQ(grade.strong, c.strong) << c.name;
    }
    struct Threshold {
        int32_t difficulty;
        float value;
    } thresholds[] = {{0, 70.0f}, {1, 100.0f}, {2, 105.0f}, {3, 70.0f}};
    for (const Threshold& t : thresholds)
        EXPECT_FLOAT_EQ(SpecialThreshold(t.difficulty), t.value) << t.difficulty;
}

TEST(FinderShotFormulas, HintSubjectAndHeldOverrides)
{
    struct Case {
        const char* name;
        int32_t before;
        GradeOverrides in;
        int32_t grade;
        bool hintHit;
    } cases[] = {
        {"hint circle raises none", kGradeNone, {true, false, false}, kGradeLocked, false},
        {"hint circle keeps a full lock", kGradeFullLock, {true, false, false}, kGradeFullLock, false},
        {"complete weak point", kGradeSpecial, {true, true, false}, kGradeHintSubject, true},
        {"held within tolerance", kGradeNone, {false, false, true}, kGradeSpecial, false},
        {"held after a hint subject", kGradeNone, {true, true, true}, kGradeSpecial, true},
    };
    for (const Case& c : cases) {
        ShotGrade grade;
        grade.grade = c.before;
        bool hintHit = true;
        ApplyGradeOverrides(c.in, &grade, &hintHit);
        EXPECT_EQ(grade.grade, c.grade) << c.name;
        EXPECT_EQ(hintHit, c.hintHit) << c.name;
    }
}

TEST(FinderShotFormulas, ChainedShotsLowerTheMultiplierForTenShots)
{
    FinderTuning tuning;
    GradeInputs in;
    in.chainActive = true;
    struct Case {
        int32_t count;
        float chained;
    } cases[] = {{0, 1.7f}, {1, 1.6f}, {9, 0.8f}, {10, 0.7f}, {12, 0.7f}};
    for (const Case& c : cases) {
        in.chainCount = c.count;
        EXPECT_NEAR(GradeShot(in, tuning).chained, c.chained, 1e-5f) << c.count;
    }
}

TEST(FinderShotFormulas, LensFactorAndWetness)
{
    struct Case {
        const char* name;
        int32_t lens;
        float power;
        float life;
        float maxLife;
        float factor;
    } cases[] = {
        {"no lens", -1, 3.0f, 10.0f, 200.0f, 1.0f},
        {"lens 5", 5, 3.0f, 10.0f, 200.0f, 2.0f},
        {"lens 6", 6, 1.4f, 10.0f, 200.0f, 1.4f},
        {"lens 7 at full life", 7, 3.0f, 200.0f, 200.0f, 1.0f},
        {"lens 7 half way", 7, 3.0f, 150.0f, 200.0f, 2.0f},
        {"lens 7 past the base", 7, 3.0f, 20.0f, 200.0f, 3.0f},
        // A maximum of 100 would divide by zero: the factor stays 1.
        {"lens 7 at maximum 100", 7, 3.0f, 50.0f, 100.0f, 1.0f},
        {"lens 7 below maximum 100", 7, 3.0f, 50.0f, 80.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeLensFactor(c.lens, c.power, c.life, c.maxLife), c.factor) << c.name;
    EXPECT_FLOAT_EQ(ApplyWetness(1.5f, true, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(ApplyWetness(1.5f, false, 1.0f), 1.8f);
    EXPECT_FLOAT_EQ(ApplyWetness(1.0f, false, 0.5f), 1.05f);
    EXPECT_FLOAT_EQ(ApplyWetness(1.0f, false, 0.0f), 1.0f);
}

TEST(FinderShotFormulas, FragmentCountByDistanceAndItsFloors)
{
    struct Case {
        const char* name;
        FragmentCountInputs in;
        int32_t count;
    };
    auto at = [](float e, float damage, uint32_t bits, float parts, int32_t type, int32_t captured) {
        FragmentCountInputs in;
        in.nearestDistance = e;
        in.damage = damage;
        in.bonusFlags = bits;
        in.lockedParts = parts;
        in.characterType = type;
        in.capturedFragments = captured;
        return in;
    };
    const Case cases[] = {
        // (h + c + x + f) x 0.5 + b with h = 2 (4 bits), c = 1 (2.5 parts), x = 2 (D 250).
        {"49", at(49.0f, 250.0f, 0xF, 2.5f, 0, 0), 4},     // 2.5 + 1.5
        {"50", at(50.0f, 250.0f, 0xF, 2.5f, 0, 0), 3},     // 2.5 + 1.25
        {"700", at(700.0f, 250.0f, 0xF, 2.5f, 0, 0), 2},   // 2.5 + 0
        {"701", at(701.0f, 250.0f, 0xF, 2.5f, 0, 0), 2},   // 2.5 + 0
        {"699", at(699.0f, 250.0f, 0xF, 2.5f, 0, 0), 3},   // 2.5 + 0.5
        {"zero becomes 1", at(800.0f, 0.0f, 0, 0.0f, 0, 0), 1},
        {"type 30 adds 1", at(800.0f, 0.0f, 0, 0.0f, 30, 0), 2},
        {"type 57 adds 1", at(10.0f, 0.0f, 0, 0.0f, 57, 0), 2},
        {"captured fragments", at(10.0f, 0.0f, 0, 0.0f, 0, 4), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeFragmentCount(c.in), c.count) << c.name;
    FragmentCountInputs six = at(800.0f, 0.0f, 0x800, 0.0f, 0, 0);
    six.lockLevelSixWithBit11 = true;
    EXPECT_EQ(ComputeFragmentCount(six), 1);  // (0 + 0 + 0 + 1) x 0.5 = 0 -> 1
}

TEST(FinderShotFormulas, LifeBonusIsTheDefeatPoints)
{
    struct Case {
        float life;
        float maxLife;
        int32_t points;
    } cases[] = {
        {300.0f, 600.0f, 1000}, {251.0f, 500.0f, 1001}, {0.0f, 500.0f, 500}, {500.0f, 500.0f, 1500},
        // A maximum of 0 has no share to take: the base points.
        {10.0f, 0.0f, 500}, {10.0f, -5.0f, 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeLifeBonus(c.life, c.maxLife), c.points) << c.life << "/" << c.maxLife;
        EXPECT_EQ(GetDefeatPoints(c.life, c.maxLife), c.points) << c.life << "/" << c.maxLife;
    }
}

TEST(FinderShotFormulas, ScoreCountsBitsPowerAndStatus)
{
    // No targets: 100 per set bit 0..3 only.
    EXPECT_FLOAT_EQ(ComputeShotScore(0.0f, false, 0x8, 0.0f, 0.0f, 0), 100.0f);
    // Power counts only with damage; bits above 21 never score.
    EXPECT_FLOAT_EQ(ComputeShotScore(40.0f, false, 0x400000, 0.0f, 0.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(ComputeShotScore(40.0f, true, 0x3, 25.0f, 1000.0f, 0), 400.0f + 200.0f + 25.0f + 1000.0f);
    struct Case {
        int32_t status;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 1.5f}, {2, 2.25f}, {3, 3.375f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeShotScore(10.0f, true, 0, 0.0f, 0.0f, c.status), 100.0f * c.factor) << c.status;
}

TEST(FinderShotFormulas, BonusBits)
{
    struct Case {
        const char* name;
        BonusInputs in;
        uint32_t flags;
    };
    auto make = [](auto edit) {
        BonusInputs in;
        edit(in);
        return in;
    };
    const Case cases[] = {
        {"nothing", make([](BonusInputs&) {}), 0},
        {"special with a full lock", make([](BonusInputs& in) { in.grade = 3; in.fullLock = true; }), 0x7},
        {"chain alone", make([](BonusInputs& in) { in.grade = 3; in.chainActive = true; }), 0xA},
        // Without a counted target bits 9 and later stay clear.
        {"lens without targets", make([](BonusInputs& in) { in.usesLens = true; in.viewBits = 0x4C10; }), 0x10},
        {"two close targets with a lens", make([](BonusInputs& in) {
             in.countedTargets = 2;
             in.nearestDistance = 99.0f;
             in.usesLens = true;
         }),
         0x260},
        {"four targets, far", make([](BonusInputs& in) { in.countedTargets = 4; }), 0x100},
        {"held with lens 4", make([](BonusInputs& in) {
             in.countedTargets = 1;
             in.playerHeld = true;
             in.nearestDistance = 10.0f;
             in.lensKind = 4;
         }),
         0x3000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBaseBonusFlags(c.in), c.flags) << c.name;
    struct Kill {
        const char* name;
        uint32_t flags;
        int32_t kills;
        bool overkill;
        int32_t lens;
        uint32_t result;
    } kills[] = {
        {"two kills alone", 0, 2, false, -1, 0x8000},
        {"three, special", 0x2, 3, false, -1, 0x2 | 0x10000 | 0x80000},
        {"four, special full lock", 0x3, 4, true, -1, 0x3 | 0x20000 | 0x40000 | 0x100000},
        {"one, lens 4", 0, 1, false, 4, 0x200000},
        {"no kill", 0x3, 0, false, -1, 0x3},
    };
    for (const Kill& k : kills)
        EXPECT_EQ(ComputeKillBonusFlags(k.flags, k.kills, k.overkill, k.lens), k.result) << k.name;
    // Two ghosts in the frame, both killed, nothing else: bits 6 and 15, 200 points.
    BonusInputs two;
    two.countedTargets = 2;
    const uint32_t shot = ComputeKillBonusFlags(ComputeBaseBonusFlags(two), 2, false, -1);
    EXPECT_EQ(shot, 0x8040u);
    EXPECT_FLOAT_EQ(ComputeShotScore(0.0f, true, shot, 0.0f, 0.0f, 0), 200.0f);
}

TEST(FinderShotFormulas, ChainTimerNeverStartsBelowFifteen)
{
    EXPECT_FLOAT_EQ(StartChainTimer(0.0f, false), 15.0f);
    EXPECT_FLOAT_EQ(StartChainTimer(10.0f, true), 15.0f);
    EXPECT_FLOAT_EQ(StartChainTimer(40.0f, true), 38.0f);
    EXPECT_FLOAT_EQ(StartChainTimer(40.0f, false), 55.0f);
    EXPECT_FLOAT_EQ(ExtendChainTimer(10.0f, 0, 20.0f, 0.0f), 20.0f);
    EXPECT_FLOAT_EQ(ExtendChainTimer(10.0f, 1, 20.0f, 0.0f), 17.0f);
    EXPECT_FLOAT_EQ(ExtendChainTimer(10.0f, 1, 20.0f, 100.0f), 20.0f);
}

TEST(FinderTuningSettings, DefaultsAndTheAngleInDegrees)
{
    FinderTuning tuning;
    EXPECT_NEAR(tuning.GetSpecialAngleTolerance(), 0.34906584f, 1e-6f);
    EXPECT_NEAR(tuning.GetSpecialAngleToleranceDegrees(), 20.0f, 1e-4f);
    tuning.SetSpecialAngleToleranceDegrees(45.0f);
    EXPECT_NEAR(tuning.GetSpecialAngleTolerance(), 0.78539816f, 1e-6f);
    EXPECT_FLOAT_EQ(tuning.GetDistancePoint(2).at, 1300.0f);
    EXPECT_FLOAT_EQ(tuning.GetCentringPoint(2).value, 0.8f);
    EXPECT_FLOAT_EQ(tuning.GetChainStep(), -0.1f);
    EXPECT_EQ(tuning.GetChainStepsCounted(), 10);
    EXPECT_FLOAT_EQ(tuning.GetSpecialFragmentCircleWeight(), 1.2f);
    EXPECT_FALSE(tuning.GetGripDamageScores());
    tuning.SetChainBonus(1.0f);
    GradeInputs chain;
    chain.chainActive = true;
    EXPECT_FLOAT_EQ(GradeShot(chain, tuning).multiplier, 2.0f);
}

}  // namespace
