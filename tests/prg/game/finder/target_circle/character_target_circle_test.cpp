// The circles on ghosts' parts: lock levels and the Finder-locked flag,
// dwell stages, the per-frame follow-up with its losses, rotation easing,
// selection, reaction codes, the HUD states, and what stays linked when
// the circle, the entry or the character goes first.
#include "game/finder/target_circle/character_target_circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/finder/target_circle/target_circle_geometry.h"
#include "game/story/start_point.h"
#include "support/game/start_point_scope.h"
#include "layout/finder/finder_target.h"
#include "support/layout/finder_layout_builder.h"
#include "layout/layout_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "target_circle_rig.h"

namespace {

using Game::Player::CharacterTargetCircle;
using Game::Player::NormalCharacterTargetCircle;
using Game::Player::SlowCharacterTargetCircle;
using Math::Vector4;

constexpr uint32_t kCircleLockedFlag = CharacterTargetCircle::kFinderLockedFlag;

class CharacterTargetCircleTest : public targetcircletest::TargetCircleRig {
protected:
    // A kind-30 ghost at the origin: layout 0 holds parts 0 (joint 12,
    // primary), 1 (joint 12, never facing) and 2 (joint 10).
    Character::CharacterObject* Ghost(const Vector4& at = Vector4{0.0f, 0.0f, 0.0f, 1.0f})
    {
        return Make(30, {10, 12, 17, 18, 21, 22}, at);
    }
    Game::Battle::TargetEntry* Entry(Character::CharacterObject* ghost, size_t index)
    {
        return ghost->targetSet.GetEntry(index);
    }
    void MoveJoints(Character::CharacterObject* ghost, const Vector4& to)
    {
        for (auto& joint : SkeletonOf(ghost).joints)
            joint.second.r[3] = to;
    }
    // A normal circle on entry 0, brought to `level`.
    std::unique_ptr<NormalCharacterTargetCircle> Tracked(Character::CharacterObject* ghost, int32_t level)
    {
        auto circle = std::make_unique<NormalCharacterTargetCircle>(ghost, Entry(ghost, 0));
        circle->Update(m_world, &m_view, 0.0f);
        circle->SetLockLevel(level);
        return circle;
    }
};

TEST_F(CharacterTargetCircleTest, LockLevelSixCarriesTheFinderLockedFlag)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    {
        NormalCharacterTargetCircle circle(ghost, Entry(ghost, 0));
        EXPECT_EQ(circle.GetLockLevel(), 1);
        EXPECT_EQ(circle.GetWeight(), 1.0f);
        EXPECT_EQ(circle.GetCharacterType(), 30);
        circle.SetLockLevel(6);
        EXPECT_NE(ghost->flags & kCircleLockedFlag, 0u);
        circle.SetLockLevel(5);
        EXPECT_EQ(ghost->flags & kCircleLockedFlag, 0u);
        ghost->flags |= kCircleLockedFlag;
        circle.SetLockLevel(3);
        EXPECT_NE(ghost->flags & kCircleLockedFlag, 0u) << "only leaving level 6 clears it";
        ghost->flags &= ~kCircleLockedFlag;
        circle.SetLockLevel(6);
    }
    EXPECT_EQ(ghost->flags & kCircleLockedFlag, 0u) << "a circle destroyed at level 6 takes the flag away";
    SlowCharacterTargetCircle slow(ghost, Entry(ghost, 2));
    slow.SetLockLevel(6);
    EXPECT_NE(ghost->flags & kCircleLockedFlag, 0u) << "both kinds keep the flag";
    slow.SetLockLevel(0);
    EXPECT_EQ(ghost->flags & kCircleLockedFlag, 0u);
    EXPECT_EQ(slow.GetWeight(), 0.8f);
}

TEST_F(CharacterTargetCircleTest, DwellStagesRiseStrictlyAndSurviveLeavingTheFrame)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    SlowCharacterTargetCircle slow(ghost, Entry(ghost, 0));
    EXPECT_EQ(Entry(ghost, 0)->GetSlowCircle(), &slow);
    slow.AddDwellTime(0.0f);
    EXPECT_EQ(slow.GetStage(), 0);
    slow.Update(m_world, &m_view, 0.0f);
    EXPECT_EQ(slow.GetLockLevel(), 2) << "no dwell time yet";
    EXPECT_TRUE(slow.IsVisible());
    slow.AddDwellTime(1.5f);
    EXPECT_EQ(slow.GetStage(), 1) << "1.5 s is not above 1.5 s";
    slow.Update(m_world, &m_view, 0.0f);
    EXPECT_EQ(slow.GetLockLevel(), 3) << "level 2 with a stage";
    slow.AddDwellTime(0.0001f);
    EXPECT_EQ(slow.GetStage(), 2);
    slow.AddDwellTime(1.5f);
    EXPECT_EQ(slow.GetStage(), 3);
    EXPECT_NEAR(slow.GetDwellTime(), 3.0001f, 1e-6f);

    // Off screen: the circle hides but keeps its level, stage and time.
    MoveJoints(ghost, Vector4{5000.0f, 0.0f, 0.0f, 1.0f});
    slow.SetInFrame(false);
    slow.Update(m_world, &m_view, 0.0f);
    EXPECT_FALSE(slow.IsVisible());
    EXPECT_EQ(slow.GetLockLevel(), 3);
    EXPECT_EQ(slow.GetStage(), 3);
    EXPECT_NEAR(slow.GetDwellTime(), 3.0001f, 1e-6f);
    EXPECT_FALSE(slow.IsSelectable());
}

TEST_F(CharacterTargetCircleTest, UpdateTracksNewCirclesAndDropsLostParts)
{
    const struct {
        const char* what;
        int32_t level;
        int32_t hitPoints;
        uint32_t setFlags;
        bool wall;
        bool linked;
        Vector4 at;
        size_t entry;
        int32_t expected;
    } cases[] = {
        {"new circle", 1, 600, 0, false, false, {0, 0, 0, 1}, 0, 3},
        {"new circle at life 0", 1, 0, 0, false, false, {0, 0, 0, 1}, 0, 3},
        {"new circle behind a wall", 1, 600, 0, true, false, {0, 0, 0, 1}, 0, 3},
        {"tracked", 3, 600, 0, false, false, {0, 0, 0, 1}, 0, 3},
        {"tracked at life 0", 3, 0, 0, false, false, {0, 0, 0, 1}, 0, 0},
        {"tracked, withdrawn", 3, 600, 0x40000, false, false, {0, 0, 0, 1}, 0, 0},
        {"tracked, hidden enemy", 3, 600, 0x10, false, false, {0, 0, 0, 1}, 0, 0},
        {"tracked, shown enemy", 3, 600, 0x10010, false, false, {0, 0, 0, 1}, 0, 3},
        {"tracked behind a wall", 3, 600, 0, true, false, {0, 0, 0, 1}, 0, 0},
        {"behind a wall, sight not needed", 3, 600, 0x20000000, true, false, {0, 0, 0, 1}, 0, 3},
        {"behind a wall, held", 3, 600, 0, true, true, {0, 0, 0, 1}, 0, 3},
        {"part never facing", 3, 600, 0, false, false, {0, 0, 0, 1}, 1, 0},
        {"off screen", 3, 600, 0, false, false, {5000, 0, 0, 1}, 0, 0},
        {"new, off screen", 1, 600, 0, false, false, {5000, 0, 0, 1}, 0, 0},
        {"lost stays lost", 0, 600, 0, false, false, {0, 0, 0, 1}, 0, 0},
    };
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    const uint32_t startFlags = ghost->flags;
    qmgl::CCollisionObject* wall = AddBox(Vector4{0, 0, 500, 1}, Vector4{50, 50, 5, 0}, 0);
    ASSERT_NE(wall, nullptr);
    for (const auto& c : cases) {
        ghost->hitPoints = c.hitPoints;
        ghost->flags = (startFlags & ~0x10010u) | c.setFlags;
        ghost->GetActLink().linked = c.linked ? 1 : 0;
        wall->categoryBits = c.wall ? targetcircletest::kSightBlockingWall : targetcircletest::kSeeThroughBody;
        MoveJoints(ghost, c.at);
        NormalCharacterTargetCircle circle(ghost, Entry(ghost, c.entry));
        circle.SetLockLevel(c.level);
        circle.Update(m_world, &m_view, 0.0f);
        EXPECT_EQ(circle.GetLockLevel(), c.expected) << c.what;
    }
    ghost->GetActLink().linked = 0;
    NormalCharacterTargetCircle orphan(nullptr, nullptr);
    orphan.Update(m_world, &m_view, 0.0f);
    EXPECT_EQ(orphan.GetLockLevel(), 0) << "no subject";
}

TEST_F(CharacterTargetCircleTest, AJointTheMapLacksLosesTheCircleWithoutReading)
{
    // Kind 48's part 2 sits on joint 502; this skeleton's map ends at 22,
    // although its joint table would answer for 502.
    Character::CharacterObject* ghost = Make(48, {7, 8, 12, 21, 22});
    ASSERT_NE(ghost, nullptr);
    SkeletonOf(ghost).joints[502] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Game::Battle::TargetEntry* part2 = Entry(ghost, 2);
    ASSERT_NE(part2, nullptr);
    ASSERT_EQ(part2->GetId(), 502);
    for (int32_t level : {1, 3}) {
        NormalCharacterTargetCircle circle(ghost, part2);
        circle.SetLockLevel(level);
        circle.Update(m_world, &m_view, 0.0f);
        EXPECT_EQ(circle.GetLockLevel(), 0) << "from level " << level;
        SlowCharacterTargetCircle slow(ghost, part2);
        slow.SetLockLevel(level);
        slow.Update(m_world, &m_view, 0.0f);
        EXPECT_EQ(slow.GetLockLevel(), 0) << "slow, from level " << level;
    }
    NormalCharacterTargetCircle head(ghost, Entry(ghost, 0));
    head.Update(m_world, &m_view, 0.0f);
    EXPECT_EQ(head.GetLockLevel(), 3) << "the joints it has still work";
}

TEST_F(CharacterTargetCircleTest, HeldCirclesEaseTheirRotation)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    const float c = std::cos(targetcircletest::kCirclePi / 6), s = std::sin(targetcircletest::kCirclePi / 6);
    // Joint 12 leans 30 degrees to the right on screen.
    SkeletonOf(ghost).joints[12] = Math::Matrix44{{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    auto tracked = Tracked(ghost, 3);
    tracked->Update(m_world, &m_view, 0.0f);
    EXPECT_NEAR(tracked->GetRotation(), -targetcircletest::kCirclePi / 6, 1e-4f) << "a tracked circle jumps";
    tracked.reset();

    auto held = Tracked(ghost, 7);
    EXPECT_NEAR(held->GetRotation(), -targetcircletest::kCirclePi / 6, 1e-4f);
    // Now upright: one eighth of the way per frame.
    SkeletonOf(ghost).joints[12] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    held->Update(m_world, &m_view, 0.0f);
    EXPECT_NEAR(held->GetRotation(), -targetcircletest::kCirclePi / 6 * 7 / 8, 1e-4f);
    held->Update(m_world, &m_view, 0.0f);
    EXPECT_NEAR(held->GetRotation(), -targetcircletest::kCirclePi / 6 * 49 / 64, 1e-4f);
    EXPECT_EQ(held->GetLockLevel(), 7);
}

TEST_F(CharacterTargetCircleTest, OnlyFreePrimaryPartsAreSelectable)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    NormalCharacterTargetCircle primary(ghost, Entry(ghost, 0));
    NormalCharacterTargetCircle secondary(ghost, Entry(ghost, 2));
    EXPECT_TRUE(primary.IsSelectable());
    EXPECT_FALSE(secondary.IsSelectable()) << "not a primary part";
    primary.SetExcluded(true);
    EXPECT_FALSE(primary.IsSelectable()) << "excluded";
    primary.SetExcluded(false);
    ghost->flags |= 0x4000;
    EXPECT_FALSE(primary.IsSelectable()) << "the character's parts are not selectable";
    ghost->flags &= ~0x4000u;
    {
        SlowCharacterTargetCircle slow(ghost, Entry(ghost, 0));
        EXPECT_FALSE(primary.IsSelectable()) << "the part has a slow circle";
    }
    EXPECT_TRUE(primary.IsSelectable()) << "the slow circle took itself off the entry";
}

TEST_F(CharacterTargetCircleTest, ReactionCodesGoToTheRequestedAct)
{
    // Kind 73's head carries code 289; kind 36's part 3 the alternative 278.
    Character::CharacterObject* trace = Make(73, {12});
    Character::CharacterObject* other = Make(36, {10, 12, 21, 22});
    ASSERT_NE(trace, nullptr);
    ASSERT_NE(other, nullptr);
    // The act the character is asked to play next (0x76C72A60).
    EXPECT_EQ(&Game::Player::kFinderReactionKey, &Act::Keys::NextAct);
    int32_t& requested = trace->blackboard.GetInt(Game::Player::kFinderReactionKey);
    requested = 5;
    NormalCharacterTargetCircle head(trace, Entry(trace, 0));
    head.WriteAltReactionCode();
    EXPECT_EQ(requested, 5) << "no alternative code: nothing written";
    head.WriteReactionCode();
    EXPECT_EQ(trace->blackboard.GetInt(Game::Player::kFinderReactionKey), 289);

    NormalCharacterTargetCircle arm(other, Entry(other, 2));
    ASSERT_EQ(Entry(other, 2)->partIndex, 3);
    arm.WriteAltReactionCode();
    EXPECT_EQ(other->blackboard.GetInt(Game::Player::kFinderReactionKey), 278);
    NormalCharacterTargetCircle bare(other, nullptr);
    other->blackboard.GetInt(Game::Player::kFinderReactionKey) = 1;
    bare.WriteAltReactionCode();
    bare.WriteReactionCode();
    EXPECT_EQ(other->blackboard.GetInt(Game::Player::kFinderReactionKey), 1) << "no entry";
}

TEST_F(CharacterTargetCircleTest, HudStatesCarryTheCircle)
{
    Character::CharacterObject* ghost = Ghost(Vector4{120.0f, -40.0f, 0.0f, 1.0f});
    ASSERT_NE(ghost, nullptr);
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kFinderLayoutKind);
    Layout::MainFinderLayout hud(screen.Instance());

    auto circle = Tracked(ghost, 6);
    ASSERT_TRUE(circle->CreateDisplay(&hud));
    EXPECT_FALSE(circle->CreateDisplay(&hud)) << "one display per circle";
    ASSERT_NE(circle->GetDisplay(), nullptr);
    ASSERT_NE(screen.Pane("00_target_all"), nullptr) << "instance 0 of each template";
    EXPECT_EQ(circle->GetDisplay()->GetMarkerRoot(), screen.Pane("00_target_all"));
    EXPECT_EQ(circle->GetDisplay()->GetLockRoot(), screen.Pane("00_main_lock_marker"));
    circle->SetVisible(true);
    circle->SetChargedFlag(true);
    circle->UpdateDisplay(&m_view);
    const Layout::FinderTargetState& state = circle->GetDisplay()->GetState();
    int32_t x = 0, y = 0, expectedX = 0, expectedY = 0;
    circle->GetScreenPosition(&x, &y);
    ASSERT_TRUE(Game::Player::WorldToScreen(&m_view, Vector4{120.0f, -37.0f, 0.0f, 1.0f}, &expectedX, &expectedY));
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
    EXPECT_GT(x, 960);
    EXPECT_GT(y, 540);
    EXPECT_EQ(state.visible, 1);
    EXPECT_EQ(state.main, 1);
    EXPECT_EQ(state.locked, 1);
    EXPECT_EQ(state.lockedHigh, 1);
    EXPECT_EQ(state.lockedMax, 1);
    EXPECT_EQ(state.chance, 1);
    EXPECT_EQ(state.chanceSub, 0);
    EXPECT_EQ(state.position.x, static_cast<float>(x - 960));
    EXPECT_EQ(state.position.y, static_cast<float>(540 - y));
    EXPECT_EQ(state.position.z, 0.0f);
    EXPECT_EQ(state.position.w, 1.0f);
    EXPECT_EQ(screen.Pane("00_target_all")->GetTranslation().x, state.position.x) << "the marker applied the state";
    EXPECT_EQ(screen.Pane("00_main_lock_marker")->GetTranslation().y, state.position.y);
    EXPECT_NEAR(state.angle, 0.0f, 1e-3f);
    // 12.5 units across at 1000 away, through the projection's x scale.
    const float pixels = 12.5f * m_view.projection.r[0].x / targetcircletest::kViewDistance * 960.0f;
    EXPECT_NEAR(state.zoom, std::trunc(pixels) / 2.0f, 1e-4f);
    EXPECT_NEAR(circle->GetScreenRadius(), std::trunc(pixels), 1e-3f);

    circle->SetLockLevel(4);
    circle->SetAltFlag(true);
    circle->UpdateDisplay(&m_view);
    EXPECT_EQ(state.locked, 1);
    EXPECT_EQ(state.lockedHigh, 0);
    EXPECT_EQ(state.lockedMax, 0);
    EXPECT_EQ(state.chanceSub, 1);

    // Close up the radius passes 200 pixels and counts as 200.
    MoveJoints(ghost, Vector4{0.0f, -3.0f, 990.0f, 1.0f});
    circle->SetLockLevel(1);
    circle->Update(m_world, &m_view, 0.0f);
    circle->UpdateDisplay(&m_view);
    EXPECT_EQ(circle->GetRadiusRatio(), 1.0f);
    EXPECT_EQ(circle->GetScreenRadius(), 200.0f);
    EXPECT_EQ(state.zoom, 100.0f);

    SlowCharacterTargetCircle slow(ghost, Entry(ghost, 2));
    ASSERT_TRUE(slow.CreateSlowDisplay(&hud));
    EXPECT_EQ(slow.GetSlowDisplay()->GetMarkerRoot(), screen.Pane("00_slow_marker"));
    slow.AddDwellTime(2.0f);
    slow.SetLockLevel(5);
    slow.UpdateDisplay(&m_view);
    const Layout::FinderSlowTargetState& slowState = slow.GetSlowDisplay()->GetState();
    EXPECT_EQ(slowState.visible, 0);
    EXPECT_EQ(slowState.locked, 1);
    EXPECT_EQ(slowState.lockedHigh, 1);
    EXPECT_EQ(slowState.slowLevel, 2u);
    EXPECT_EQ(slowState.position.w, 1.0f);
}

TEST_F(CharacterTargetCircleTest, EitherSideMayGoFirst)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    Layout::MainFinderLayout hud(nullptr);
    qmgl::IMemoryAllocator* layoutArena = System::get_layout_allocator();
    ASSERT_NE(layoutArena, nullptr);
    const int32_t baseline = layoutArena->GetAllocationCount();
    Game::Battle::TargetEntry* head = Entry(ghost, 0);
    Game::Battle::TargetEntry* body = Entry(ghost, 2);
    {
        NormalCharacterTargetCircle normal(ghost, head);
        SlowCharacterTargetCircle slow(ghost, body);
        ASSERT_TRUE(normal.CreateDisplay(&hud));
        ASSERT_TRUE(slow.CreateSlowDisplay(&hud));
        EXPECT_EQ(layoutArena->GetAllocationCount(), baseline + 2);
        EXPECT_EQ(head->GetTargetCircle(), &normal);
        EXPECT_EQ(body->GetSlowCircle(), &slow);
        EXPECT_EQ(ghost->GetHandles()->character, ghost);
    }
    EXPECT_EQ(head->GetTargetCircle(), nullptr);
    EXPECT_EQ(body->GetSlowCircle(), nullptr);
    EXPECT_EQ(ghost->GetHandles(), nullptr) << "both handles unlinked";
    EXPECT_EQ(layoutArena->GetAllocationCount(), baseline) << "the displays went back to the layout arena";

    // Switching layouts moves the circle of a shared part to its new entry;
    // the character going sets its circles to 0 and detaches them.
    NormalCharacterTargetCircle kept(ghost, head);
    NormalCharacterTargetCircle dropped(ghost, body);
    ghost->targetSet.SetMarkerFromFirstEntry();
    NormalCharacterTargetCircle marked(ghost, ghost->targetSet.GetMarker());
    kept.SetLockLevel(6);
    dropped.SetLockLevel(3);
    marked.SetLockLevel(3);
    ASSERT_TRUE(ghost->targetSet.SelectLayout(2));  // parts 5 and 6 only
    EXPECT_EQ(kept.GetEntry(), nullptr);
    EXPECT_EQ(kept.GetLockLevel(), 0);
    EXPECT_EQ(ghost->flags & kCircleLockedFlag, 0u);
    ASSERT_TRUE(ghost->targetSet.SelectLayout(1));
    NormalCharacterTargetCircle onFive(ghost, Entry(ghost, 5));
    ASSERT_TRUE(ghost->targetSet.SelectLayout(2));
    EXPECT_EQ(onFive.GetEntry(), Entry(ghost, 0)) << "part 5 moved over";
    EXPECT_EQ(Entry(ghost, 0)->GetTargetCircle(), &onFive);
    EXPECT_EQ(marked.GetEntry(), ghost->targetSet.GetMarker()) << "the marker outlives layouts";
    ghost->targetSet.ClearMarker();
    EXPECT_EQ(marked.GetEntry(), nullptr);
    EXPECT_EQ(marked.GetLockLevel(), 0);

    onFive.SetLockLevel(6);
    Release(ghost);
    EXPECT_EQ(onFive.GetLockLevel(), 0);
    EXPECT_EQ(onFive.GetEntry(), nullptr);
    EXPECT_EQ(onFive.GetSubject(), nullptr);
    onFive.Update(m_world, &m_view, 0.0f);
    EXPECT_EQ(onFive.GetLockLevel(), 0);
}

}  // namespace

namespace {

TEST_F(CharacterTargetCircleTest, MissionKindThreeHasNoMainLockMarker)
{
    Character::CharacterObject* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    Layout::LayoutManager* manager = Layout::LayoutManager::Create();
    ASSERT_NE(manager, nullptr);
    const testsupport::ScopedStartPoint point(100, testsupport::MissionStartPoint(3, 890, 0));
    manager->SetMission(100);
    ASSERT_EQ(manager->GetMissionKind(), 3);
    {
        testsupport::FinderLayoutRig screen;
        screen.Build(testsupport::kHideFinderLayoutKind);
        Layout::MainFinderLayout hud(screen.Instance());
        NormalCharacterTargetCircle circle(ghost, Entry(ghost, 0));
        ASSERT_TRUE(circle.CreateDisplay(&hud));
        EXPECT_EQ(circle.GetDisplay()->GetMarkerRoot(), screen.Pane("00_target_all"));
        EXPECT_EQ(circle.GetDisplay()->GetLockRoot(), nullptr);
        EXPECT_EQ(screen.Pane("00_main_lock_marker_RootNull"), nullptr) << "no lock marker was made";
    }
    Layout::LayoutManager::Destroy();
}

}  // namespace
