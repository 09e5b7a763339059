// The Finder's circle upkeep over a world of ghosts: the range, the lock
// candidate and the lock-on, the lock sounds, display modes, hint circles
// made for the hint points in view and gone while enemies are about, the
// capture circle's target that sends the companion out of the picture, and
// circles destroyed under the layout lock while a render thread reads their
// displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_names.h"
#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "finder_rig.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_upkeep.h"
#include "game/finder/finder_state.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point.h"
#include "game/hint_subject/hint_point_manager.h"
#include "layout/finder/finder_target.h"
#include "support/layout/finder_layout_builder.h"
#include "layout/layout_system.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game/player/player_rig.h"
#include "prg/game/finder/target_circle/target_circle_rig.h"

namespace {

using namespace Game::Player;
using Math::Vector4;

// The range ability at level 0.
constexpr float kRange = 600.0f;

class CircleWalkTest : public targetcircletest::TargetCircleRig {
protected:
    void SetUp() override
    {
        TargetCircleRig::SetUp();
        testsupport::ResetPlayerSurroundings();
        Character::CharacterObject* self = Character::CharacterManager::CreateCharacter(
            GetPlayableCharacterType(0), 1, 0);
        ASSERT_NE(self, nullptr);
        player = CreatePlayerObject(0, self);
        ASSERT_NE(player, nullptr);
        ASSERT_FLOAT_EQ(Finder().GetFinderRange(player), kRange);
    }
    void TearDown() override
    {
        Finder().ClearTargetCircles();
        TargetCircleRig::TearDown();
        ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
    }
    FinderState& Finder() { return player->GetFinder(); }
    // A visible enemy of kind 30 whose joints and position are `distance`
    // in front of the view, `side` to the right.
    Character::CharacterObject* Ghost(float distance, float side = 0.0f)
    {
        const Vector4 at{side, 0.0f, targetcircletest::kViewDistance - distance, 1.0f};
        Character::CharacterObject* ghost = Make(30, {10, 12, 17, 18, 21, 22}, at);
        if (ghost == nullptr)
            return nullptr;
        ghost->flags |= 0x10 | 0x10000;
        Math::Matrix44 world = ghost->GetWorldMatrix();
        world.r[3] = at;
        ghost->PlaceWorldMatrix(world);
        return ghost;
    }
    void Walk() { Finder().UpdateTargetCircles(player, m_world, &m_view); }

    findertest::ScriptedFinderIo io;
    PlayerObject* player = nullptr;
};

TEST_F(CircleWalkTest, AGhostOneBeyondTheRangeGetsNoCircles)
{
    Character::CharacterObject* near = Ghost(kRange);
    Character::CharacterObject* far = Ghost(kRange + 1.0f, 200.0f);
    ASSERT_NE(far, nullptr);
    Walk();
    ASSERT_FALSE(Finder().characterCircles.empty());
    for (const NormalCharacterTargetCircle* circle : Finder().characterCircles)
        EXPECT_EQ(circle->GetSubject(), near);
    EXPECT_EQ(io.Count(kLockGainedSound), 1) << "the lock count left 0";

    // Moved out of range, its circles go unless it is a photo-event subject.
    Math::Matrix44 world = near->GetWorldMatrix();
    world.r[3].z -= 10.0f;
    near->PlaceWorldMatrix(world);
    near->flags |= 0x4000000;
    Walk();
    EXPECT_FALSE(Finder().characterCircles.empty()) << "a photo-event subject keeps its circles";
    near->flags &= ~0x4000000u;
    Walk();
    EXPECT_TRUE(Finder().characterCircles.empty());
    EXPECT_EQ(io.Count(kLockLostSound), 1);
}

TEST_F(CircleWalkTest, TheLockOnTakesTheCandidateOrPlaysTheMissSound)
{
    Finder().lockOnStarted = true;
    Walk();
    EXPECT_EQ(io.Count(kLockMissSound), 1) << "nothing to lock";
    EXPECT_FALSE(Finder().aimLocked);

    Character::CharacterObject* ghost = Ghost(300.0f);
    ASSERT_NE(ghost, nullptr);
    Finder().lockOnStarted = false;
    Walk();
    EXPECT_TRUE(Finder().aimCandidate);
    bool candidate = false;
    for (const NormalCharacterTargetCircle* circle : Finder().characterCircles)
        candidate = candidate || circle->GetLockLevel() == 5;
    EXPECT_TRUE(candidate) << "the centred part is the candidate";
    Finder().lockOnStarted = true;
    Finder().lockOnMode = true;
    Walk();
    EXPECT_TRUE(Finder().aimLocked);
    EXPECT_TRUE(Finder().targetLifeShown);
    EXPECT_EQ(io.Count(kLockMissSound), 1);
    Finder().lockOnStarted = false;
    Walk();
    EXPECT_TRUE(Finder().aimLocked) << "the lock-on keeps its target";
    Finder().lockOnMode = false;
    Walk();
    EXPECT_FALSE(Finder().aimLocked) << "without the lock-on the target drops to 5";
}

TEST_F(CircleWalkTest, DisplayModesDecideWhatShowsWithoutALockedCircle)
{
    Character::CharacterObject* ghost = Ghost(300.0f, 120.0f);  // off centre: no candidate
    ASSERT_NE(ghost, nullptr);
    struct Case {
        int32_t mode;
        bool shown;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        Finder().circleDisplayMode = c.mode;
        Walk();
        ASSERT_FALSE(Finder().characterCircles.empty());
        for (const NormalCharacterTargetCircle* circle : Finder().characterCircles) {
            ASSERT_EQ(circle->GetLockLevel(), 3) << c.mode;
            EXPECT_EQ(circle->IsVisible(), c.shown) << "mode " << c.mode;
        }
    }
}

TEST_F(CircleWalkTest, HintCirclesGoWhileEnemiesArePresent)
{
    Game::HintSubject::HintPoint hint;
    hint.position = Vector4{0.0f, 0.0f, 500.0f, 1.0f};
    hint.enabled = hint.targetable = 1;
    ASSERT_NE(Finder().AddHintCircle(&hint, nullptr), nullptr);
    Walk();
    EXPECT_EQ(Finder().hintCircles.size(), 1u) << "no enemy";
    Finder().enemiesPresent = true;
    Walk();
    EXPECT_TRUE(Finder().hintCircles.empty());
    EXPECT_EQ(hint.circle, nullptr);
}

// Both Finders' upkeep puts a circle on every targetable hint point in
// view, whole and by its sub-points, while no enemy is present.
TEST_F(CircleWalkTest, HintPointsInViewGetCirclesOnlyWhileNoEnemyIsPresent)
{
    Game::HintSubject::HintPointManager* hints = Game::HintSubject::HintPointManager::GetInstance();
    hints->Clear();
    const Vector4 ahead{0.0f, 0.0f, 500.0f, 1.0f};
    ASSERT_TRUE(hints->AddHint(7, ahead));
    ASSERT_TRUE(hints->AddSubPoint(7, Vector4{40.0f, 0.0f, 500.0f, 1.0f}));
    ASSERT_TRUE(hints->AddHint(8, ahead));  // not targetable
    ASSERT_TRUE(hints->AddHint(9, Vector4{0.0f, 0.0f, 2000.0f, 1.0f}));  // behind the view
    for (int32_t id : {7, 9}) {
        hints->SetFlag(id, &Game::HintSubject::HintPoint::enabled, true);
        hints->SetFlag(id, &Game::HintSubject::HintPoint::targetable, true);
    }
    Game::HintSubject::HintPoint* hint = hints->Find(7);
    ASSERT_NE(hint, nullptr);

    struct Case {
        const char* finder;
        std::function<void()> walk;
        std::vector<SolidTargetCircle*>* circles;
        bool* enemies;
    } cases[] = {
        {"ordinary", [&] { Walk(); }, &Finder().hintCircles, &Finder().enemiesPresent},
        {"kind 3", [&] { player->GetAltFinder().UpdateTargetCircles(player, m_world, &m_view); },
         &player->GetAltFinder().hintCircles, &player->GetAltFinder().enemiesPresent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finder);
        *c.enemies = true;
        c.walk();
        EXPECT_TRUE(c.circles->empty()) << "no hint circle while an enemy is present";
        *c.enemies = false;
        c.walk();
        ASSERT_EQ(c.circles->size(), 2u) << "the hint and its sub-point";
        EXPECT_EQ((*c.circles)[0]->GetSubject(), hint);
        EXPECT_EQ((*c.circles)[0]->GetSubPoint(), nullptr);
        EXPECT_EQ(hint->circle, (*c.circles)[0]);
        EXPECT_EQ((*c.circles)[1]->GetSubPoint(), &hint->subPoints[0]);
        EXPECT_EQ(hint->subPoints[0].circle, (*c.circles)[1]);
        c.walk();
        ASSERT_EQ(c.circles->size(), 2u) << "one circle per aim point";
        EXPECT_GE((*c.circles)[0]->GetLockLevel(), TargetCircleBase::kLevelTracked) << "in the frame";
        EXPECT_TRUE(hints->IsCircleTracked(7)) << "the story's condition sees the circle";
        *c.enemies = true;
        c.walk();
        EXPECT_TRUE(c.circles->empty()) << "an enemy takes them away";
        EXPECT_EQ(hint->circle, nullptr);
        *c.enemies = false;
    }
    hints->Clear();
}

// The Finder's update tells the player, each frame, whether its capture
// circle holds a target; the companion steps out of the picture while it
// does.
TEST_F(CircleWalkTest, ACapturedTargetSendsTheCompanionOutOfThePicture)
{
    CharacterAct::BUDDY_ComBehavior::FRAME_OUT_REACTION frameOut;
    Act::Blackboard board;
    board.GetInt(Act::Keys::ModeIndex) = CharacterAct::BUDDY_ComBehavior::BuddyMode::NORMAL;
    qmgl::CCollisionWorld* const* world = &m_world;
    player->RaiseFinder();
    Finder().Update(player, world, &m_view, 1.0f / 60.0f);
    EXPECT_EQ(player->GetFinderSubFlag(), 0) << "nothing in view";
    EXPECT_FALSE(frameOut.Check(board));

    Character::CharacterObject* ghost = Ghost(300.0f);
    ASSERT_NE(ghost, nullptr);
    Finder().Update(player, world, &m_view, 1.0f / 60.0f);
    EXPECT_NE(player->GetFinderSubFlag(), 0) << "a ghost on the view axis";
    EXPECT_TRUE(frameOut.Check(board));

    // Off centre: in the frame, out of the capture circle.
    Math::Matrix44 placed = ghost->GetWorldMatrix();
    placed.r[3].x = 120.0f;
    ghost->PlaceWorldMatrix(placed);
    for (auto& joint : SkeletonOf(ghost).joints)
        joint.second.r[3].x = 120.0f;
    Finder().Update(player, world, &m_view, 1.0f / 60.0f);
    ASSERT_FALSE(Finder().characterCircles.empty());
    EXPECT_EQ(player->GetFinderSubFlag(), 0);
    EXPECT_FALSE(frameOut.Check(board));

    placed.r[3].x = 0.0f;
    ghost->PlaceWorldMatrix(placed);
    for (auto& joint : SkeletonOf(ghost).joints)
        joint.second.r[3].x = 0.0f;
    Finder().Update(player, world, &m_view, 1.0f / 60.0f);
    ASSERT_NE(player->GetFinderSubFlag(), 0);
    player->LowerFinder();
    Finder().Update(player, world, &m_view, 1.0f / 60.0f);
    EXPECT_EQ(player->GetFinderSubFlag(), 0) << "the Finder is down";
    EXPECT_FALSE(frameOut.Check(board));
}

TEST_F(CircleWalkTest, TheTargetListWeighsALockedGhostByItsDistance)
{
    struct Case {
        float distance;
        float t;
    } cases[] = {{50.0f, 1.5f}, {200.0f, 1.0f}, {750.0f, 0.75f}, {2000.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Part 0 aims at joint 12 lifted by 3: the ghost stands 3 lower.
        Character::CharacterObject* ghost = Ghost(c.distance);
        ASSERT_NE(ghost, nullptr);
        for (auto& joint : SkeletonOf(ghost).joints)
            joint.second.r[3].y = -3.0f;
        NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(ghost, ghost->targetSet.GetEntry(0));
        ASSERT_NE(circle, nullptr);
        circle->Update(m_world, &m_view, 100000.0f);
        circle->SetLockLevel(3);
        Finder().BuildTargetList(player, &m_view);
        ASSERT_EQ(Finder().targets.size(), 1u);
        const FinderTargetEntry& entry = Finder().targets[0];
        EXPECT_EQ(entry.character, ghost);
        EXPECT_EQ(entry.lockedParts, 1);
        const float e = std::min(c.distance, kNoTargetDistance);  // the search starts at 1300
        EXPECT_NEAR(entry.nearestDistance, e, 1e-2f);
        EXPECT_NEAR(entry.distanceFactor, c.t, 1e-5f);
        EXPECT_FLOAT_EQ(entry.centringFactor, 1.0f) << "on the view axis";
        EXPECT_FLOAT_EQ(entry.weight, 1.0f) << "the circle weight factor is 0";
        EXPECT_NEAR(Finder().nearestDistance, e, 1e-2f);
        EXPECT_EQ(Finder().lockCount, 1);
        Finder().ClearTargetCircles();
        Release(ghost);
    }
    Finder().BuildTargetList(player, &m_view);
    EXPECT_TRUE(Finder().targets.empty());
    EXPECT_FLOAT_EQ(Finder().nearestDistance, kNoTargetDistance);
}

TEST_F(CircleWalkTest, TheTargetListTakesAGhostsSpecialValueFromItsChanceCurve)
{
    // A curve that favours the moment 0.5 s into the motion.
    int32_t curve = -1;
    for (int32_t id = 0; id < 144 && curve < 0; ++id) {
        if (Character::EvaluateParamCurve(&id, 0.5f) > 0.0f)
            curve = id;
    }
    ASSERT_GE(curve, 0);
    const float expected = Character::EvaluateParamCurve(&curve, 0.5f);
    struct Case {
        int32_t curveId;
        float w;
    } cases[] = {{curve, expected}, {-1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curveId);
        Character::CharacterObject* ghost = Ghost(200.0f);
        ASSERT_NE(ghost, nullptr);
        for (auto& joint : SkeletonOf(ghost).joints)
            joint.second.r[3].y = -3.0f;
        ghost->animation.curveId = c.curveId;
        ghost->animation.SetPosition(0.5f);
        NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(ghost, ghost->targetSet.GetEntry(0));
        ASSERT_NE(circle, nullptr);
        circle->Update(m_world, &m_view, 100000.0f);
        circle->SetLockLevel(3);
        Finder().BuildTargetList(player, &m_view);
        ASSERT_EQ(Finder().targets.size(), 1u);
        EXPECT_FLOAT_EQ(Finder().targets[0].specialValue, c.w);
        Finder().ClearTargetCircles();
        Release(ghost);
    }
}

// The render side reads the circles' displays under the layout lock while
// the update side's walk destroys lost circles under it.
TEST_F(CircleWalkTest, CirclesAreDestroyedUnderTheLayoutLockWhileTheRenderSideReads)
{
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kFinderLayoutKind);
    Layout::MainFinderLayout hud(screen.Instance());
    std::vector<Character::CharacterObject*> ghosts;
    for (int32_t i = 0; i < 12; ++i)
        ghosts.push_back(Ghost(300.0f, -165.0f + 30.0f * static_cast<float>(i)));
    Finder().hudLayout = &hud;
    Walk();
    ASSERT_GT(Finder().characterCircles.size(), ghosts.size() / 2);
    for (NormalCharacterTargetCircle* circle : Finder().characterCircles)
        ASSERT_NE(circle->GetDisplay(), nullptr) << "a bound HUD gives every new circle its display";

    std::atomic<bool> done{false};
    std::atomic<int64_t> reads{0};
    std::thread render([&] {
        while (!done.load(std::memory_order_acquire)) {
            Layout::LayoutSystemLock lock;
            for (const NormalCharacterTargetCircle* circle : Finder().characterCircles)
                if (circle->GetDisplay() != nullptr && circle->GetDisplay()->GetMarkerRoot() != nullptr)
                    reads.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // One ghost goes per frame; its circles fall to level 0 and are destroyed.
    for (Character::CharacterObject* ghost : ghosts) {
        Release(ghost);
        Walk();
    }
    done.store(true, std::memory_order_release);
    render.join();
    EXPECT_TRUE(Finder().characterCircles.empty());
    Finder().hudLayout = nullptr;
}

}  // namespace
