// The fragment release rules: stay times, chances, counts and random picks.
#include <gtest/gtest.h>

#include "game/battle/fragment_rules.h"
#include "game/story/story_player_values.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"
#include "support/random_script.h"

namespace {

using namespace Game::Battle;

class DifficultyScope {
public:
    explicit DifficultyScope(int32_t difficulty) : m_saved(Game::Story::GetDifficulty())
    {
        Game::Story::SetDifficulty(difficulty);
    }
    ~DifficultyScope() { Game::Story::SetDifficulty(m_saved); }

private:
    int32_t m_saved;
};

TEST(FragmentRules, StayTimeByTypeKindAndDifficulty)
{
    struct Case {
        const char* name;
        int32_t type;
        int32_t kind;
        bool forced;
        int32_t difficulty;
        float seconds;
    } cases[] = {
        {"barrier", 2, 70, true, 0, -1.0f},     {"forced", 0, 70, true, 0, 3.0f},
        {"preset type 4", 4, 0, false, 0, 3.0f}, {"kind 41", 0, 41, false, 0, 50.0f},
        {"kind 70", 0, 70, false, 0, 45.0f},    {"kind 60", 0, 60, false, 0, 10.0f},
        {"difficulty 0", 0, 1, false, 0, 23.0f * 1.5f}, {"difficulty 1", 0, 1, false, 1, 23.0f * 1.2f},
        {"difficulty 2", 0, 1, false, 2, 23.0f * 0.5f}, {"difficulty 3 as 0", 3, 1, false, 3, 23.0f * 1.5f},
    };
    for (const Case& c : cases) {
        DifficultyScope difficulty(c.difficulty);
        EXPECT_FLOAT_EQ(GetStayTime(c.type, c.kind, c.forced), c.seconds) << c.name;
    }
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_FLOAT_EQ(GetStayTime(1, 0, false), 31.0f);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    EXPECT_FLOAT_EQ(GetStayTime(1, 0, false), 29.0f);
}

TEST(FragmentRules, BonusCountsAndReleaseChance)
{
    struct Kind {
        int32_t kind;
        int32_t count;
    } kinds[] = {{49, 1}, {58, 1}, {59, 1}, {48, 0}, {57, 0}, {0, 0}};
    for (const Kind& k : kinds)
        EXPECT_EQ(GetBonusFragmentCount(k.kind), k.count) << k.kind;

    DifficultyScope difficulty(2);
    struct Case {
        const char* name;
        float life;
        float maxLife;
        float seconds;
        float chance;
    } cases[] = {
        {"full life, no time", 100.0f, 100.0f, 0.0f, 0.0f},
        {"below full life", 99.0f, 100.0f, 0.0f, 0.125f * 1.5f},
        {"full life, 30 s", 100.0f, 100.0f, 30.0f, 0.0625f * 1.5f},
        {"capped at 0.25", 10.0f, 100.0f, 120.0f, 0.25f * 1.5f},
        // No maximum life: no chance instead of a division by zero.
        {"maximum 0", 10.0f, 0.0f, 120.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetReleaseChance(c.life, c.maxLife, c.seconds), c.chance) << c.name;
}

TEST(FragmentRules, ChanceCountsDrawAsTheFlagSays)
{
    // c = 0 never releases without bit 17, and always at least once with it.
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero + 1);
    EXPECT_EQ(DrawChanceCount(0.0f, false), 0);
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_GE(DrawChanceCount(0.0f, true), 1);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    EXPECT_EQ(DrawChanceCount(0.5f, false), 1);
    // A transfer halves the chance: c 0.5 against r just above 0.25.
    testsupport::ScriptNextRandomValue(16500);
    EXPECT_EQ(DrawTransferCount(0.5f, false), 0);
    testsupport::ScriptNextRandomValue(16500);
    EXPECT_EQ(DrawChanceCount(0.5f, false), 1);
}

TEST(FragmentRules, PatternPicks)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t type;
        uint16_t draw;
        int32_t pattern;
    } cases[] = {
        {"kind 35", 35, 0, testsupport::kRandomZero, 3},
        {"forced type", 0, 3, testsupport::kRandomZero, 3},
        {"kind 57 first", 57, 0, testsupport::kRandomZero, 1},
        {"kind 57 last", 57, 0, testsupport::kRandomOne, 9},
        {"kind 31 last", 31, 0, testsupport::kRandomOne, 12},
        {"kind 58", 58, 0, testsupport::kRandomZero, 11},
        {"range low", 1, 0, testsupport::kRandomZero, 0},
        {"range high", 1, 0, testsupport::kRandomOne, 12},
    };
    for (const Case& c : cases) {
        testsupport::ScriptNextRandomValue(c.draw);
        EXPECT_EQ(PickReleasePattern(c.kind, c.type), c.pattern) << c.name;
    }
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(PickRandomPattern(), 0);
    testsupport::ScriptNextRandomValue(testsupport::kRandomHalf);
    EXPECT_EQ(PickRandomPattern(), 2);
}

TEST(FragmentRules, HitReleaseTypeAndItsPattern)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool forced;
        bool suppressed;
        int32_t preset;
        bool holds94;
        int32_t type;
    } cases[] = {
        {"kind 41 unforced", 41, false, false, -1, false, -1},
        {"kind 41 forced", 41, true, false, -1, false, 3},
        {"ordinary hit", 10, false, false, -1, false, 0},
        {"preset type 2", 10, false, false, 2, false, 2},
        {"suppressed", 10, true, true, -1, false, -1},
        {"kind 69", 69, true, false, -1, false, -1},
        {"kind 57 holding 94", 57, false, false, -1, true, -1},
        {"kind 57 otherwise", 57, false, false, -1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveHitReleaseType(c.kind, c.forced, c.suppressed, c.preset, c.holds94), c.type) << c.name;
    // A forced hit without a preset releases type 3 in pattern 3.
    EXPECT_EQ(PickReleasePattern(41, ResolveHitReleaseType(41, true, false, -1, false)), 3);
    // Preset type 2 gives no stay limit.
    EXPECT_FLOAT_EQ(GetStayTime(ResolveHitReleaseType(10, false, false, 2, false), 10, false), -1.0f);
    EXPECT_EQ(ReleaseCountOf(1, 3), 4);
    EXPECT_EQ(ReleaseCountOf(2, 3), 3);
}

TEST(FragmentRules, RandomRangeCoversBothEnds)
{
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(Math::RandomRange(0, 12), 12);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    EXPECT_EQ(Math::RandomRange(-3, 3), -3);
    const uint32_t before = qmx::math::GetRandomSeed();
    EXPECT_EQ(Math::RandomRange(5, 5), 5);
    EXPECT_EQ(Math::RandomRange(7, 2), 7);
    EXPECT_EQ(qmx::math::GetRandomSeed(), before);  // no step
}

TEST(FragmentRules, RandomJointSkipsJointsTheMapLacks)
{
    int16_t map[21];
    for (int16_t& entry : map)
        entry = -1;
    map[5] = 2;
    map[17] = 9;
    map[20] = 11;
    // Usable: 5, 17 and 20 (20 only while the map reaches it).
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    EXPECT_EQ(PickRandomJoint(map, 21, -1), 5);
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(PickRandomJoint(map, 21, -1), 20);
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(PickRandomJoint(map, 20, -1), 17);
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(PickRandomJoint(map, 20, 17), 5);
    EXPECT_EQ(PickRandomJoint(map, 6, 5), -1);
    EXPECT_EQ(PickRandomJoint(nullptr, 0, -1), -1);
}

}  // namespace
