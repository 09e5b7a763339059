// The group pass: who counts as an enemy, the counts in all and per type,
// each character's nearest enemy with its tie rule, and the scratch it
// takes from the character arena.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "character/act/blackboard_keys.h"
#include "act/sensing_geometry.h"
#include "act/sensor_pass.h"
#include "qmgl/core/math/facing_angles.h"
#include "support/act/behavior_rig.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;
namespace Keys = Act::Keys;

constexpr int32_t kEnemyType = 30;
constexpr uint32_t kEnemy = 0x10 | 0x1;
constexpr uint32_t kHit = 0x20;
constexpr uint32_t kShotHit = 0x40;
constexpr uint32_t kNotCounted = 0x200;

class GroupCountsTest : public testsupport::BehaviorRigTest {
protected:
    // A character with exactly these flags at the position, facing +z; its
    // TargetKind is `marker`, so that whoever finds it as nearest enemy
    // shows which one it found.
    CharacterObject* Add(uint32_t flags, const Vector4& at, int32_t type = kEnemyType, int32_t marker = 0)
    {
        CharacterObject* c = MakeActor(type, m_nextId++);
        if (c == nullptr)
            return nullptr;
        c->flags = flags;
        Place(c, at);
        if (marker != 0)
            c->blackboard.GetInt(Keys::TargetKind) = marker;
        list.push_back(c);
        return c;
    }
    void Pass() { CharacterAct::UpdateGroupCounts(list.data(), list.data() + list.size()); }
    void ReleaseAll()
    {
        for (CharacterObject* c : list)
            Character::CharacterManager::ReleaseCharacter(c);
        list.clear();
    }

    std::vector<CharacterObject*> list;
    uint16_t m_nextId = 100;
};

TEST_F(GroupCountsTest, AnOnlookerFindsTheFirstOfItsNearestEnemies)
{
    struct Case {
        const char* name;
        Vector4 enemies[3];
        int32_t nearest;  // 0-based
        float distance;
        float signedAngle;
    } cases[] = {
        {"30, 20, 10: the third", {{0, 0, 30, 1}, {0, 0, 20, 1}, {0, 0, 10, 1}}, 2, 10.0f, 0.0f},
        {"10, 10, 5: the third", {{0, 0, 10, 1}, {10, 0, 0, 1}, {-5, 0, 0, 1}}, 2, 5.0f, 90.0f},
        {"10, 10, 20: the first", {{10, 0, 0, 1}, {0, 0, 10, 1}, {0, 0, 20, 1}}, 0, 10.0f, -90.0f},
    };
    for (const Case& c : cases) {
        CharacterObject* onlooker = Add(0x1, Vector4{0, 0, 0, 1});
        for (int32_t i = 0; i < 3; ++i)
            Add(kEnemy, c.enemies[i], kEnemyType, 101 + i);
        Pass();
        const Act::Blackboard& b = onlooker->blackboard;
        EXPECT_EQ(b.FindInt(Keys::NearestEnemyTargetKind), 101 + c.nearest) << c.name;
        EXPECT_EQ(b.FindFloat(Keys::NearestEnemyDistance), c.distance) << c.name;
        EXPECT_NEAR(b.FindFloat(Keys::NearestEnemySignedAngle), c.signedAngle, 1e-3f) << c.name;
        EXPECT_EQ(b.FindUInt(Keys::EnemyCount), 3u) << c.name;
        EXPECT_EQ(b.FindUInt(Keys::EnemyTypeCount), 0u) << c.name;
        EXPECT_EQ(b.FindInt(Keys::EnemyIndex), -1) << c.name;
        ReleaseAll();
    }
}

TEST_F(GroupCountsTest, EnemiesOnALineTakeTheFirstOfTwoEqualNeighbours)
{
    CharacterObject* e[3];
    for (int32_t i = 0; i < 3; ++i)
        e[i] = Add(kEnemy, Vector4{10.0f * static_cast<float>(i), 0, 0, 1}, kEnemyType, 101 + i);
    Pass();
    const int32_t nearest[3] = {1, 0, 1};
    const float signedAngle[3] = {-90.0f, 90.0f, 90.0f};
    for (int32_t i = 0; i < 3; ++i) {
        const Act::Blackboard& b = e[i]->blackboard;
        EXPECT_EQ(b.FindInt(Keys::NearestEnemyTargetKind), 101 + nearest[i]) << i;
        EXPECT_EQ(b.FindFloat(Keys::NearestEnemyDistance), 10.0f) << i;
        EXPECT_NEAR(b.FindFloat(Keys::NearestEnemySignedAngle), signedAngle[i], 1e-3f) << i;
        EXPECT_NEAR(b.FindFloat(Keys::NearestEnemyAngle), 90.0f, 1e-3f) << i;
        EXPECT_EQ(b.FindInt(Keys::EnemyIndex), i);
        EXPECT_EQ(b.FindUInt(Keys::EnemyCount), 3u);
    }
}

TEST_F(GroupCountsTest, CountsPerTypeAndInAll)
{
    CharacterObject* a = Add(kEnemy | kHit, Vector4{0, 0, 0, 1}, 50);
    CharacterObject* b = Add(kEnemy | kShotHit, Vector4{100, 0, 0, 1}, 50);
    CharacterObject* c = Add(kEnemy, Vector4{200, 0, 0, 1}, 52);
    CharacterObject* ignored = Add(kEnemy | kNotCounted | kHit, Vector4{300, 0, 0, 1}, 50);
    CharacterObject* onlooker = Add(0x1, Vector4{400, 0, 0, 1}, 1);
    SetTimeControl(a, 1.0f, 0.0f);
    SetTimeControl(b, 0.0f, 2.0f);        // stopped
    SetTimeControl(c, 0.0f, 2.0f, 0.5f);  // released: not stopped
    SetTimeControl(ignored, 1.0f, 1.0f);
    ignored->blackboard.GetInt(Keys::EnemyIndex) = 5;
    Pass();
    struct Expect {
        const char* name;
        const CharacterObject* c;
        uint32_t typeCount, typeHit, typeShotHit, typeSlowed, typeStopped;
        int32_t index;
    } expects[] = {
        {"type 50, hit and slowed", a, 2, 1, 1, 1, 1, 0},
        {"type 50, shot and stopped", b, 2, 1, 1, 1, 1, 1},
        {"type 52, released", c, 1, 0, 0, 0, 0, 2},
        {"not counted: an onlooker", ignored, 0, 0, 0, 0, 0, -1},
        {"onlooker", onlooker, 0, 0, 0, 0, 0, -1},
    };
    for (const Expect& e : expects) {
        const Act::Blackboard& bb = e.c->blackboard;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyCount), 3u) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyHitCount), 1u) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyShotHitCount), 1u) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemySlowedCount), 1u) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyStoppedCount), 1u) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyTypeCount), e.typeCount) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyTypeHitCount), e.typeHit) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyTypeShotHitCount), e.typeShotHit) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyTypeSlowedCount), e.typeSlowed) << e.name;
        EXPECT_EQ(bb.FindUInt(Keys::EnemyTypeStoppedCount), e.typeStopped) << e.name;
        EXPECT_EQ(bb.FindInt(Keys::EnemyIndex), e.index) << e.name;
    }
    // The onlookers' nearest enemy is among the counted ones only.
    EXPECT_EQ(ignored->blackboard.FindFloat(Keys::NearestEnemyDistance), 100.0f);
    EXPECT_EQ(onlooker->blackboard.FindFloat(Keys::NearestEnemyDistance), 200.0f);
}

TEST_F(GroupCountsTest, ALoneEnemyHasNoNearestEnemyAndOthersSeeIt)
{
    CharacterObject* enemy = Add(kEnemy, Vector4{0, 0, 50, 1}, kEnemyType, 7);
    CharacterObject* onlooker = Add(0x1, Vector4{0, 0, 0, 1});
    enemy->blackboard.GetFloat(Keys::NearestEnemyDistance) = 5.0f;
    enemy->blackboard.GetInt(Keys::NearestEnemyTargetKind) = 3;
    Pass();
    const Act::Blackboard& e = enemy->blackboard;
    EXPECT_EQ(e.FindInt(Keys::EnemyIndex), 0);
    EXPECT_EQ(e.FindUInt(Keys::EnemyCount), 1u);
    EXPECT_EQ(e.FindUInt(Keys::EnemyTypeCount), 1u);
    EXPECT_EQ(e.FindFloat(Keys::NearestEnemyDistance), -1.0f);
    EXPECT_EQ(e.FindInt(Keys::NearestEnemyTargetKind), 0);
    EXPECT_EQ(e.Find(Keys::NearestEnemyAngle), nullptr);
    EXPECT_EQ(onlooker->blackboard.FindFloat(Keys::NearestEnemyDistance), 50.0f);
    EXPECT_EQ(onlooker->blackboard.FindInt(Keys::NearestEnemyTargetKind), 7);
}

TEST_F(GroupCountsTest, WithoutEnemiesEveryCountIsZeroAndNoNearestIsKept)
{
    CharacterObject* a = Add(0x1, Vector4{0, 0, 0, 1});
    CharacterObject* b = Add(kEnemy | kNotCounted, Vector4{10, 0, 0, 1});
    a->blackboard.GetFloat(Keys::NearestEnemyDistance) = 30.0f;
    Pass();
    for (const CharacterObject* c : {a, b}) {
        const Act::Blackboard& bb = c->blackboard;
        EXPECT_NE(bb.Find(Keys::EnemyCount), nullptr);
        EXPECT_EQ(bb.FindUInt(Keys::EnemyCount), 0u);
        EXPECT_EQ(bb.FindUInt(Keys::EnemyHitCount), 0u);
        EXPECT_EQ(bb.FindUInt(Keys::EnemyStoppedCount), 0u);
        EXPECT_EQ(bb.FindFloat(Keys::NearestEnemyDistance), -1.0f);
    }
    EXPECT_NE(a->blackboard.Find(Keys::NearestEnemyDistance), nullptr);
    EXPECT_EQ(b->blackboard.Find(Keys::NearestEnemyDistance), nullptr);
    // An empty list touches nothing.
    CharacterAct::UpdateGroupCounts(list.data(), list.data());
}

TEST_F(GroupCountsTest, RandomLayoutsMatchABruteForceSearch)
{
    std::mt19937 random(1641);
    std::uniform_int_distribution<int32_t> grid(-6, 6);  // a coarse grid: many ties
    std::uniform_int_distribution<int32_t> coin(0, 3);
    const int32_t sizes[] = {2, 3, 5, 17, 64, 200};
    for (int32_t n : sizes) {
        std::vector<CharacterObject*> enemies;
        for (int32_t i = 0; i < n; ++i) {
            const Vector4 at{50.0f * static_cast<float>(grid(random)), 25.0f * static_cast<float>(coin(random)),
                             50.0f * static_cast<float>(grid(random)), 1};
            if (coin(random) == 0)
                Add(0x1, at);  // an onlooker between them
            CharacterObject* e = Add(kEnemy | (coin(random) == 0 ? kHit : 0u), at, 40 + coin(random), 1 + i);
            Place(e, at, Vector4{static_cast<float>(grid(random)), 0, static_cast<float>(grid(random)), 0});
            enemies.push_back(e);
        }
        Pass();
        for (size_t j = 0; j < enemies.size(); ++j) {
            size_t best = j == 0 ? 1 : 0;
            for (size_t k = 0; k < enemies.size(); ++k) {
                if (k != j && CharacterObject::DistanceTo(enemies[j], enemies[k]) <
                                  CharacterObject::DistanceTo(enemies[j], enemies[best]))
                    best = k;
            }
            const Vector4 p = Act::SensedPosition(*enemies[j]);
            const Vector4 q = Act::SensedPosition(*enemies[best]);
            const Math::FacingAngle a =
                Math::FacingAngles(Act::SensedForward(*enemies[j]), Vector4{q.x - p.x, 0, q.z - p.z, 0});
            const Act::Blackboard& b = enemies[j]->blackboard;
            ASSERT_EQ(b.FindInt(Keys::NearestEnemyTargetKind), static_cast<int32_t>(best) + 1)
                << "n " << n << " enemy " << j;
            EXPECT_EQ(b.FindFloat(Keys::NearestEnemyDistance), CharacterObject::DistanceTo(enemies[j], enemies[best]));
            EXPECT_EQ(b.FindFloat(Keys::NearestEnemyAngle), a.unsignedDegrees);
            EXPECT_EQ(b.FindFloat(Keys::NearestEnemySignedAngle), a.signedDegrees);
            EXPECT_EQ(b.FindInt(Keys::EnemyIndex), static_cast<int32_t>(j));
            EXPECT_EQ(b.FindUInt(Keys::EnemyCount), static_cast<uint32_t>(n));
        }
        ReleaseAll();
    }
}

TEST_F(GroupCountsTest, TheScratchComesFromTheCharacterArenaAndGoesBack)
{
    for (int32_t i = 0; i < 6; ++i)
        Add(i % 2 == 0 ? kEnemy : 0x1u, Vector4{10.0f * static_cast<float>(i), 0, 0, 1});
    // Every key the pass writes exists already, so the behaviour arena is
    // left alone and the character arena sees just the scratch.
    Pass();
    const int32_t live = characterArena.LiveCount();
    const int32_t frees = characterArena.FreeCount();
    const int32_t entries = behaviorArena.LiveCount();
    Pass();
    EXPECT_EQ(characterArena.LiveCount(), live);
    EXPECT_EQ(characterArena.FreeCount(), frees + 1);
    EXPECT_EQ(behaviorArena.LiveCount(), entries);

    // Without room for the scratch the pass writes nothing.
    CharacterObject* late = Add(kEnemy, Vector4{0, 0, 500, 1});
    characterArena.FailNext(1);
    Pass();
    EXPECT_EQ(late->blackboard.Find(Keys::EnemyCount), nullptr);
    EXPECT_EQ(list[0]->blackboard.FindUInt(Keys::EnemyCount), 3u);
}

}  // namespace
