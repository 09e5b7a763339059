// The measures of the Finder's target circles: projection onto the
// reference screen, aim points on joints (and joints a skeleton lacks),
// view cones, line of sight, on-screen rotation and the lock curves.
#include "game/finder/target_circle/target_circle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/target_set/target_entry.h"
#include "target_circle_rig.h"

namespace {

using Game::Player::GetPartWorldPoint;
using Game::Player::WorldToScreen;
using Math::Vector4;


// A view whose view-projection is given outright.
qmgl::CCamera ViewWith(const Math::Matrix44& viewProjection)
{
    qmgl::CCamera view;
    view.viewProjection = viewProjection;
    return view;
}

TEST(TargetCircleProjectionTest, OnScreenOnlyStrictlyInsideAndInFront)
{
    const Math::Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // w = -z: points with z > 0 lie behind the viewer.
    const Math::Matrix44 behind{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 0}}};
    const struct {
        const char* what;
        Math::Matrix44 matrix;
        Vector4 point;
        bool onScreen;
        int32_t x, y;
    } cases[] = {
        {"centre", identity, {0, 0, 0, 1}, true, 960, 540},
        {"upper right quarter", identity, {0.5f, 0.5f, 0, 1}, true, 1440, 270},
        {"lower left quarter", identity, {-0.25f, -0.25f, 0, 1}, true, 720, 675},
        {"truncated towards zero", identity, {-0.0001f, -0.0001f, 0, 1}, true, 959, 541},
        {"right edge", identity, {1.0f, 0, 0, 1}, false, 0, 0},
        {"left edge", identity, {-1.0f, 0, 0, 1}, false, 0, 0},
        {"top edge", identity, {0, 1.0f, 0, 1}, false, 0, 0},
        {"behind, ndc inside", behind, {0.1f, 0.1f, 1.0f, 1}, false, 0, 0},
        {"w exactly 0", behind, {0.1f, 0.1f, 0.0f, 1}, false, 0, 0},
        {"in front", behind, {-0.5f, 0.5f, -1.0f, 1}, true, 480, 270},
    };
    for (const auto& c : cases) {
        const qmgl::CCamera view = ViewWith(c.matrix);
        int32_t x = -7, y = -7;
        EXPECT_EQ(WorldToScreen(&view, c.point, &x, &y), c.onScreen) << c.what;
        EXPECT_EQ(x, c.onScreen ? c.x : -7) << c.what << ": x is written only on success";
        EXPECT_EQ(y, c.onScreen ? c.y : -7) << c.what;
    }
    int32_t x = 0, y = 0;
    EXPECT_FALSE(WorldToScreen(nullptr, Vector4{0, 0, 0, 1}, &x, &y));
}

TEST(TargetCircleCurveTest, DistanceAndScreenFactors)
{
    const struct {
        const char* what;
        float distance;
        bool nearCurve;
        float factor;
    } distances[] = {
        {"close, far curve", 0.5f, false, 1.5f},   {"close, near curve", 1.0f, true, 1.5f},
        {"flat start", 500.0f, false, 1.0f},        {"half way down", 950.0f, false, 0.5f},
        {"far end", 1400.0f, false, 0.0f},          {"beyond", 5000.0f, false, 0.0f},
        {"near curve stays", 2000.0f, true, 1.0f},  {"near curve at 1400", 1400.0f, true, 1.0f},
        {"rising part", 250.5f, false, 1.25f},
    };
    for (const auto& c : distances)
        EXPECT_NEAR(Game::Player::LockDistanceFactor(c.distance, c.nearCurve), c.factor, 1e-5f) << c.what;
    const struct {
        float pixels;
        float factor;
    } screen[] = {{0.0f, 1.1f}, {55.0f, 1.05f}, {110.0f, 1.0f}, {305.0f, 0.55f}, {500.0f, 0.1f}, {900.0f, 0.1f}};
    for (const auto& c : screen)
        EXPECT_NEAR(Game::Player::LockScreenFactor(c.pixels), c.factor, 1e-5f) << c.pixels << " px";
}

class TargetCircleJointTest : public targetcircletest::TargetCircleRig {};

TEST_F(TargetCircleJointTest, PartPointsComeFromTheJointAndAbsentJointsFail)
{
    // A kind whose part 2 sits on joint 502, which this skeleton lacks.
    Character::CharacterObject* ghost = Make(48, {7, 8, 12, 21, 22}, Vector4{10.0f, 20.0f, 30.0f, 1.0f});
    ASSERT_NE(ghost, nullptr);
    // Joint 12 turned a quarter about y: its x axis is -z.
    SkeletonOf(ghost).joints[12] = Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
    Vector4 point{};
    ASSERT_TRUE(GetPartWorldPoint(ghost, 12, Vector4{2.0f, 3.0f, 0.0f, 0.0f}, &point));
    EXPECT_FLOAT_EQ(point.x, 10.0f);
    EXPECT_FLOAT_EQ(point.y, 23.0f);
    EXPECT_FLOAT_EQ(point.z, 28.0f);
    EXPECT_FLOAT_EQ(point.w, 1.0f);

    // The joint table answers for 502, but the joint map is shorter: the
    // map is asked first and the joint counts as absent.
    SkeletonOf(ghost).joints[502] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    const Game::Battle::TargetEntry* part2 = ghost->targetSet.GetEntry(2);
    ASSERT_NE(part2, nullptr);
    ASSERT_EQ(part2->GetId(), 502);
    Vector4 untouched{-1.0f, -1.0f, -1.0f, -1.0f};
    EXPECT_FALSE(GetPartWorldPoint(ghost, part2->GetId(), part2->GetOffset(), &untouched));
    EXPECT_EQ(untouched.x, -1.0f);
    EXPECT_FALSE(Game::Player::IsFacingViewer(&m_view, ghost, part2));
    float rotation = 5.0f;
    EXPECT_FALSE(Game::Player::ComputeScreenRotation(&m_view, ghost, part2, &rotation));
    EXPECT_EQ(rotation, 5.0f);
    EXPECT_FALSE(GetPartWorldPoint(nullptr, 12, Vector4{}, &point));
    EXPECT_FALSE(GetPartWorldPoint(ghost, -1, Vector4{}, &point));
}

TEST_F(TargetCircleJointTest, ViewConeOfAPart)
{
    // The part at the origin; the viewer on +z.
    Character::CharacterObject* ghost = Make(30, {12});
    ASSERT_NE(ghost, nullptr);
    const struct {
        const char* what;
        float halfAngle;
        Vector4 facing;
        bool facingViewer;
    } cases[] = {
        {"half angle pi, facing away", targetcircletest::kCirclePi, {0, 0, -1, 0}, true},
        {"half angle above pi", 4.0f, {0, 0, -1, 0}, true},
        {"half angle 0, facing the viewer", 0.0f, {0, 0, 1, 0}, false},
        {"negative half angle", -1.0f, {0, 0, 1, 0}, false},
        {"facing too short", 1.0f, {0, 0, 0.00005f, 0}, false},
        {"quarter cone, facing the viewer", targetcircletest::kCirclePi / 4, {0, 0, 1, 0}, true},
        {"quarter cone, facing away", targetcircletest::kCirclePi / 4, {0, 0, -1, 0}, false},
        {"quarter cone, facing sideways", targetcircletest::kCirclePi / 4, {1, 0, 0, 0}, false},
        {"wide cone, facing sideways", targetcircletest::kCirclePi * 0.6f, {1, 0, 0, 0}, true},
        {"unnormalised facing", targetcircletest::kCirclePi / 4, {0, 0, 50, 0}, true},
    };
    for (const auto& c : cases) {
        const Game::Battle::TargetPart part{12, 1.0f, c.halfAngle, Vector4{0, 0, 0, 0}, c.facing};
        Game::Battle::TargetEntry entry;
        entry.part = &part;
        EXPECT_EQ(Game::Player::IsFacingViewer(&m_view, ghost, &entry), c.facingViewer) << c.what;
    }
    // The facing turns with the joint: a half turn about y makes -z face the viewer.
    SkeletonOf(ghost).joints[12] = Math::Matrix44{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}};
    const Game::Battle::TargetPart back{12, 1.0f, targetcircletest::kCirclePi / 4, Vector4{0, 0, 0, 0}, Vector4{0, 0, -1, 0}};
    Game::Battle::TargetEntry entry;
    entry.part = &back;
    EXPECT_TRUE(Game::Player::IsFacingViewer(&m_view, ghost, &entry));
}

// The view looks from (0, 0, 1000) at the origin; one box at a time stands
// between (or beyond). The stage's bodies (no category) and categories 0, 1,
// 9 and 10 block the view; any other category, characters' bodies among
// them, lets it through.
TEST_F(TargetCircleJointTest, OnlyBlockingCategoriesCutTheLineOfSight)
{
    const Vector4 target{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Game::Player::HasLineOfSight(m_world, target, &m_view)) << "nothing in the way";
    const struct {
        const char* what;
        float z;
        uint64_t categories;
        bool sight;
    } cases[] = {
        {"a stage body", 500, 0x0, false},
        {"category bit 0", 500, 0x1, false},
        {"category bit 1", 500, 0x2, false},
        {"category bit 9", 500, 0x200, false},
        {"category bit 10", 500, 0x400, false},
        {"category bit 2", 500, 0x4, true},
        {"a character's body", 500, 0x80, true},
        {"a stage body and bit 8", 500, 0x101, true},
        {"a stage body beyond the point", -500, 0x0, true},
    };
    for (const auto& c : cases) {
        qmgl::CCollisionObject* box = AddBox(Vector4{0, 0, c.z, 1}, Vector4{50, 50, 5, 0}, c.categories);
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(Game::Player::HasLineOfSight(m_world, target, &m_view), c.sight) << c.what;
        m_world->RemoveObject(box);
        ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    }
    qmgl::CCollisionObject* wall = AddBox(Vector4{0, 0, 300, 1}, Vector4{50, 50, 5, 0}, 0x0);
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(Game::Player::HasLineOfSight(m_world, target, &m_view));
    EXPECT_TRUE(Game::Player::HasLineOfSight(m_world, Vector4{0, 0, 400, 1}, &m_view)) << "short of the wall";
    EXPECT_FALSE(Game::Player::HasLineOfSight(nullptr, target, &m_view));
}

// The Finder's view is taken from inside the player's own capsule (category
// 0x80, the eye within its radius): the ray leaves it through its far side,
// and that must not hide what she looks at.
TEST_F(TargetCircleJointTest, TheViewFromInsideThePlayersCapsuleSeesOut)
{
    qmgl::CCollisionObject* capsule = m_system->CreateCapsule(
        Vector4{0.0f, -20.0f, targetcircletest::kViewDistance, 1.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 32.5f, 50.0f);
    ASSERT_NE(capsule, nullptr);
    capsule->categoryBits = 0x80;
    ASSERT_TRUE(m_world->AddObject(capsule));
    ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    EXPECT_TRUE(Game::Player::HasLineOfSight(m_world, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, &m_view));
    m_world->RemoveObject(capsule);
    capsule->ReleaseReference();
}

// A ghost in the middle of a warp has its shown flag clear: the Finder
// neither aims at it nor counts it in a photo, wherever it stands.
TEST_F(TargetCircleJointTest, AnEnemyOutOfSightInAWarpIsNoTarget)
{
    constexpr uint32_t kShown = 0x10000;
    constexpr uint32_t kWithdrawn = 0x40000;
    struct Case {
        const char* name;
        uint32_t flags;  // besides the drawn flag the rig sets
        int32_t hitPoints;
        bool targetable;
    };
    const Case cases[] = {
        {"a shown enemy", Character::kCharacterFlagIsEnemy | kShown, 30, true},
        {"an enemy in a warp", Character::kCharacterFlagIsEnemy, 30, false},
        {"someone else, never shown", 0, 30, true},
        {"a withdrawn enemy", Character::kCharacterFlagIsEnemy | kShown | kWithdrawn, 30, false},
        {"a defeated enemy", Character::kCharacterFlagIsEnemy | kShown, 0, false},
    };
    for (const Case& c : cases) {
        Character::CharacterObject* character = Make(28, {0});
        ASSERT_NE(character, nullptr);
        character->flags = 0x1 | c.flags;
        character->hitPoints = c.hitPoints;
        EXPECT_EQ(Game::Player::IsCharacterTargetable(character), c.targetable) << c.name;
    }
    EXPECT_FALSE(Game::Player::IsCharacterTargetable(nullptr));
}

TEST_F(TargetCircleJointTest, ScreenRotationFollowsTheJointAxisLessTheRoll)
{
    Character::CharacterObject* ghost = Make(30, {12});
    ASSERT_NE(ghost, nullptr);
    const Game::Battle::TargetPart part{12, 1.0f, targetcircletest::kCirclePi, Vector4{0, 0, 0, 0}, Vector4{0, 0, 1, 0}};
    Game::Battle::TargetEntry entry;
    entry.part = &part;
    const float c = std::cos(targetcircletest::kCirclePi / 6), s = std::sin(targetcircletest::kCirclePi / 6);
    const struct {
        const char* what;
        Math::Matrix44 joint;
        float rotation;
    } cases[] = {
        {"upright", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 0.0f},
        // Turned 30 degrees about the view axis, towards +x (clockwise on screen).
        {"leaning right", {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, -targetcircletest::kCirclePi / 6},
        {"leaning left", {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, targetcircletest::kCirclePi / 6},
        {"upside down folds to upright", {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}}, 0.0f},
        // Y points at the viewer: Z, pointing down and to the right, stands
        // in; as a line it leans left.
        {"y at the viewer", {{{1, 0, 0, 0}, {0, 0, 1, 0}, {s, -c, 0, 0}, {0, 0, 0, 1}}}, targetcircletest::kCirclePi / 6},
    };
    for (const auto& k : cases) {
        SkeletonOf(ghost).joints[12] = k.joint;
        float rotation = 99.0f;
        ASSERT_TRUE(Game::Player::ComputeScreenRotation(&m_view, ghost, &entry, &rotation)) << k.what;
        EXPECT_NEAR(rotation, k.rotation, 1e-4f) << k.what;
    }
    SkeletonOf(ghost).joints[12] = cases[0].joint;
    m_view.SetRoll(0.25f);
    m_view.Update(false, false);
    float rotation = 0.0f;
    ASSERT_TRUE(Game::Player::ComputeScreenRotation(&m_view, ghost, &entry, &rotation));
    EXPECT_NEAR(rotation, -0.25f, 1e-4f) << "the unrolled view, less the roll";
}

}  // namespace
