#include "game/battle/fragment_rules.h"

#include <algorithm>

#include "game/story/story_player_values.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace Game::Battle {
namespace {

// Per difficulty 0..2; difficulty 3 reads as 0.
constexpr float kStayFactors[3] = {1.5f, 1.2f, 0.5f};
constexpr float kChanceFactors[3] = {0.5f, 0.8f, 1.5f};
constexpr float kBaseStayTime = 23.0f;
constexpr float kShortStayTime = 3.0f;
constexpr float kMaxReleaseChance = 0.25f;
constexpr float kModeSecondsFull = 60.0f;

constexpr int32_t kRandomPatterns[5] = {0, 1, 2, 3, 0};
constexpr int32_t kPatternsOfKind57[8] = {1, 2, 3, 0, 6, 7, 8, 9};
constexpr int32_t kPatternsOfKinds30To34[7] = {1, 2, 3, 4, 5, 0, 12};
constexpr int32_t kJointChoices[14] = {3, 4, 5, 6, 7, 8, 10, 12, 15, 16, 17, 18, 19, 20};
constexpr int32_t kLastRandomPattern = 12;

int32_t DifficultyIndex()
{
    const int32_t difficulty = Game::Story::GetDifficulty();
    return difficulty >= 0 && difficulty < 3 ? difficulty : 0;
}

}  // namespace

float DrawBoundStayTime()
{
    return 29.0f + 2.0f * qmx::math::RandomFloat();
}

float GetStayTime(int32_t type, int32_t kind, bool forced)
{
    if (type == kFragmentBound)
        return DrawBoundStayTime();
    if (type == kFragmentBarrier)
        return -1.0f;
    if (type == kFragmentPreset || forced)
        return kShortStayTime;
    if (kind == 40 || kind == 41)
        return 50.0f;
    if (kind == 70)
        return 45.0f;
    if (kind == 36 || kind == 60)
        return 10.0f;
    return kBaseStayTime * kStayFactors[DifficultyIndex()];
}

int32_t GetBonusFragmentCount(int32_t kind)
{
    return kind == 49 || kind == 58 || kind == 59 ? 1 : 0;
}

float GetReleaseChance(float life, float maxLife, float modeSeconds)
{
    // No maximum life to measure the loss against: no chance.
    if (maxLife <= 0.0f)
        return 0.0f;
    const float whole = static_cast<float>(static_cast<int32_t>(life / maxLife));
    const float c = std::min(kMaxReleaseChance,
                             (1.0f - whole + std::min(1.0f, modeSeconds / kModeSecondsFull)) * 0.5f * 0.25f);
    return c * kChanceFactors[DifficultyIndex()];
}

int32_t PickRandomPattern()
{
    return kRandomPatterns[Math::RandomIndex(5)];
}

int32_t PickReleasePattern(int32_t kind, int32_t type)
{
    if (kind == 35 || type == kFragmentForced)
        return 3;
    if (kind == 57)
        return kPatternsOfKind57[Math::RandomIndex(8)];
    if (kind >= 30 && kind <= 34)
        return kPatternsOfKinds30To34[Math::RandomIndex(7)];
    if (kind == 39 || kind == 58 || kind == 59)
        return 11;
    return Math::RandomRange(0, kLastRandomPattern);
}

int32_t PickRandomJoint(const int16_t* jointMap, int32_t jointMapSize, int32_t excluded)
{
    int32_t usable[14];
    int32_t n = 0;
    for (int32_t joint : kJointChoices) {
        if (joint == excluded || jointMap == nullptr || joint >= jointMapSize || jointMap[joint] == -1)
            continue;
        usable[n++] = joint;
    }
    if (n == 0)
        return -1;
    return usable[Math::RandomIndex(n)];
}

int32_t ResolveHitReleaseType(int32_t kind, bool forced, bool suppressed, int32_t presetType, bool kind57Holds94)
{
    if (suppressed || kind == 69 || (kind == 57 && kind57Holds94))
        return -1;
    if (!forced && (kind == 41 || kind == 65 || kind == 66 || kind == 72 || kind == 74 || kind == 75))
        return -1;
    const int32_t mode = forced ? kFragmentForced : kFragmentHit;
    return presetType != -1 ? presetType : mode;
}

int32_t ReleaseCountOf(int32_t pattern, int32_t count)
{
    return pattern == 1 ? count + 1 : count;
}

int32_t DrawChanceCount(float chance, bool flagBit17)
{
    if (!flagBit17)
        return chance >= qmx::math::RandomFloat() ? 1 : 0;
    int32_t count = chance >= qmx::math::RandomFloat() ? 2 : 1;
    if (chance >= qmx::math::RandomFloat())
        ++count;
    return count;
}

int32_t DrawTransferCount(float chance, bool flagBit17)
{
    if (flagBit17)
        return chance >= qmx::math::RandomFloat() ? 2 : 1;
    return 0.5f * chance >= qmx::math::RandomFloat() ? 1 : 0;
}

}  // namespace Game::Battle
