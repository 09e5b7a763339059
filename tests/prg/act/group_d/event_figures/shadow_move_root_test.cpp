// The SHADOW's movement root inside the whole behaviour pass (60 Hz), on a
// path of three points 100 apart along +z over the flat floor.
#include "act/group_d/event_figures/shadow_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "act/group_d/event_figures/shadow_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/char_path.h"
#include "game/story/story_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace ShadowAct = CharacterAct::SHADOW_ComBehavior::ShadowAct;

constexpr int32_t kShadowType = 73;
constexpr uint32_t kShadowFlagFading = 0x100;
constexpr uint32_t kShadowFlagVanished = 0x200;
constexpr uint32_t kShadowFlagHit = 0x20;
constexpr int32_t kShadowStopMotion = 3;

float Distance3(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

class ShadowMoveRootTest : public testsupport::GroupDMoveRig {
public:
    static constexpr float kSpacing = 100.0f;

    void SetUp() override
    {
        GroupDMoveRig::SetUp();
        graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
        SetUpPath();
    }
    // The three points and the path through them, in the story's route data.
    void SetUpPath()
    {
        path = graph->AddCharPath(-1);
        for (int32_t i = 0; i < 3; ++i)
            path->nodes.push_back(graph->AddNode(Point(i), 0, 0, -1, 0, -1));
    }
    static Math::Vector4 Point(int32_t i) { return Math::Vector4{0.0f, 0.0f, kSpacing * static_cast<float>(i), 1.0f}; }

    // A SHADOW at the first point on the path (or on none), told to walk.
    Character::CharacterObject* Walker(bool withPath = true)
    {
        Character::CharacterObject* c = Spawn(kShadowType, Point(0));
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        if (withPath) {
            EXPECT_TRUE(CharacterAct::SHADOW_MoveBehavior::SetPath(c, path->id, 0));
        }
        Macro(c, "SHADOW_MOVE");
        return c;
    }
    void Macro(Character::CharacterObject* c, const char* name) { c->blackboard.GetInt(ActKey::RequestedMacro) = MacroId(name); }
    int32_t ModeOf(Character::CharacterObject* c) { return c->blackboard.FindInt(ActKey::Mode); }

    Game::RouteSearch::AreaLookup* graph = nullptr;
    Game::RouteSearch::CharPath* path = nullptr;
    Character::CharacterObject* walker = nullptr;
};

TEST_F(ShadowMoveRootTest, WalksPointToPointHaltsAtTheGoalThenStandsAndFades)
{
    Character::CharacterObject* c = Walker();
    ASSERT_NE(c, nullptr);
    const int64_t atGoal =
        StepUntil(c, [&](const StepRecord&) { return ModeOf(c) == ModeId("AT_GOAL"); }, 600);
    ASSERT_GE(atGoal, 0);
    const auto& h = History(c);
    EXPECT_EQ(h[0].act, ShadowAct::MOVE);
    EXPECT_EQ(h[0].move.maximumSpeed, 160.0f);
    EXPECT_EQ(h[0].move.acceleration, 53.333332f);
    EXPECT_EQ(h[0].move.mode, 13);
    EXPECT_EQ(h[0].move.facingRule, 1);
    EXPECT_EQ(h[0].requestedMotion, 1);
    int64_t secondLeg = -1;
    for (int64_t i = 1; i < atGoal; ++i) {
        EXPECT_EQ(h[i].act, ShadowAct::MOVE) << "step " << i;
        EXPECT_LE(h[i].move.speed, 160.0f) << "step " << i;
        EXPECT_GE(h[i].position.z, h[i - 1].position.z) << "step " << i;
        if (secondLeg < 0 && h[i].move.targetPoint.z == 2.0f * kSpacing)
            secondLeg = i;
    }
    // The second point is taken in the pass that came within 10 of the first.
    ASSERT_GT(secondLeg, 1);
    EXPECT_LT(Distance3(h[secondLeg - 1].position, Point(1)), 10.0f);
    EXPECT_GE(Distance3(h[secondLeg - 2].position, Point(1)), 10.0f);
    EXPECT_EQ(h[secondLeg - 1].move.targetPoint.z, kSpacing);
    // At the last point: halted, and the act ends.
    EXPECT_LT(Distance3(h[atGoal - 1].position, Point(2)), 10.0f);
    EXPECT_EQ(h[atGoal].move.speed, 0.0f);
    EXPECT_EQ(h[atGoal].move.maximumSpeed, 500.0f);
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
    // It stands: motion 0 forced, no stop motion.
    Step();
    const size_t stand = static_cast<size_t>(atGoal) + 1;
    EXPECT_EQ(h[stand].act, ShadowAct::STAND);
    EXPECT_EQ(h[stand].requestedMotion, 0);
    EXPECT_EQ(ModeOf(c), ModeId("AT_GOAL"));
    // A one-second vanish from the pass in which motion 0 passes 1 s.
    const int64_t fading = StepUntil(c, [](const StepRecord& r) { return r.opacity < 1.0f; }, 200);
    ASSERT_GE(fading, 0);
    EXPECT_NEAR(static_cast<double>(fading - static_cast<int64_t>(stand)), 60.0, 1.0);
    EXPECT_EQ(c->fade0.fadeOutLength, 1.0f);
    const int64_t gone = StepUntil(c, [](const StepRecord& r) { return r.opacity == 0.0f; }, 200);
    EXPECT_NEAR(static_cast<double>(gone - fading), 60.0, 1.0);
    for (const StepRecord& r : h)
        EXPECT_NE(r.requestedMotion, kShadowStopMotion);
}

// The ghost trace puts its SHADOW with the route and the point it chose in
// the character's record, and asks it to walk.
TEST_F(ShadowMoveRootTest, WalksThePathItsSpawnerPutInItsRecordFromThePointGiven)
{
    Game::RouteSearch::CharPath* route = graph->AddCharPath(7);
    route->nodes = path->nodes;
    Character::CharacterObject* c = Walker(false);
    ASSERT_NE(c, nullptr);
    c->routeState = route;
    c->routeWaypoint = route->nodes[1];
    const int64_t atGoal = StepUntil(c, [&](const StepRecord&) { return ModeOf(c) == ModeId("AT_GOAL"); }, 600);
    ASSERT_GE(atGoal, 0);
    const auto& h = History(c);
    // From the second point on: the first target is the last point.
    EXPECT_EQ(h[0].act, ShadowAct::MOVE);
    EXPECT_EQ(h[0].move.targetPoint.z, 2.0f * kSpacing);
    EXPECT_LT(Distance3(h[atGoal - 1].position, Point(2)), 10.0f);
    EXPECT_EQ(c->routeState, nullptr) << "the record lets go of the route";
}

TEST_F(ShadowMoveRootTest, OnAPathOfOnePointItWalksToThePointAndHalts)
{
    Game::RouteSearch::CharPath* single = graph->AddCharPath(-1);
    single->nodes.push_back(graph->AddNode(Math::Vector4{0.0f, 0.0f, 50.0f, 1.0f}, 0, 0, -1, 0, -1));
    Character::CharacterObject* c = Spawn(kShadowType, Point(0));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterAct::SHADOW_MoveBehavior::SetPath(c, single->id, 0));
    Macro(c, "SHADOW_MOVE");
    Step();
    EXPECT_EQ(History(c).back().move.targetPoint.z, 50.0f);
    const int64_t atGoal =
        StepUntil(c, [&](const StepRecord&) { return ModeOf(c) == ModeId("AT_GOAL"); }, 600);
    ASSERT_GT(atGoal, 0);
    EXPECT_LT(std::fabs(History(c)[atGoal - 1].position.z - 50.0f), 10.0f);
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
}

TEST_F(ShadowMoveRootTest, APathThatComesBackToItsFirstPointEndsThereInsteadOfGoingRound)
{
    // Out along the three points and back to the first: the last entry is
    // the first node again.
    path->nodes.push_back(path->nodes[0]);
    Character::CharacterObject* c = Walker();
    ASSERT_NE(c, nullptr);
    const int64_t atGoal =
        StepUntil(c, [&](const StepRecord&) { return ModeOf(c) == ModeId("AT_GOAL"); }, 1200);
    ASSERT_GT(atGoal, 0);
    const auto& h = History(c);
    EXPECT_LT(Distance3(h[atGoal - 1].position, Point(0)), 10.0f);
    // The targets in order: the second point, the third, then back to the first.
    float targets[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int32_t legs = 0;
    for (int64_t i = 0; i < atGoal && legs < 4; ++i) {
        const float z = h[i].move.targetPoint.z;
        if (legs == 0 || targets[legs - 1] != z)
            targets[legs++] = z;
    }
    EXPECT_EQ(legs, 3);
    EXPECT_EQ(targets[0], kSpacing);
    EXPECT_EQ(targets[1], 2.0f * kSpacing);
    EXPECT_EQ(targets[2], 0.0f);
}

TEST_F(ShadowMoveRootTest, AStandMacroMidWalkPlaysTheStopMotionFirstAndAFadeDoesNot)
{
    struct Case {
        const char* macro;
        int32_t motion;  // requested on the pass of the change
    };
    for (const Case& k : {Case{"SHADOW_STAND", kShadowStopMotion}, Case{"SHADOW_FADEOUT", -1}}) {
        SCOPED_TRACE(k.macro);
        Character::CharacterObject* c = Walker();
        ASSERT_NE(c, nullptr);
        Steps(30);
        ASSERT_EQ(History(c).back().motion, 1);
        ASSERT_EQ(ModeOf(c), ModeId("NORMAL"));
        Macro(c, k.macro);
        Step();
        EXPECT_EQ(History(c).back().requestedMotion, k.motion);
        c->InstallBehavior(nullptr, nullptr);
    }
    // The stand waits for the stop motion, then halts.
    Character::CharacterObject* c = Walker();
    ASSERT_NE(c, nullptr);
    Steps(30);
    Macro(c, "SHADOW_STAND");
    Step();
    const size_t change = History(c).size() - 1;
    const int64_t halted = StepUntil(c, [](const StepRecord& r) { return r.requestedMotion == 0; }, 200);
    ASSERT_GE(halted, 0);
    EXPECT_NEAR(static_cast<double>(halted - static_cast<int64_t>(change)), 120.0, 1.0);
    EXPECT_EQ(History(c)[halted].move.speed, 0.0f);
    EXPECT_EQ(History(c)[halted - 1].motion, kShadowStopMotion);
}

TEST_F(ShadowMoveRootTest, WithoutAResolvablePathTheWalkHaltsAndEndsKeepingTheMode)
{
    struct Case {
        const char* name;
        bool withPath;
        std::function<void(ShadowMoveRootTest&)> breakPath;
    };
    const Case cases[] = {
        {"no path given", false, {}},
        {"an entry past the path", true,
         [](ShadowMoveRootTest& t) { CharacterAct::SHADOW_MoveBehavior::SetPath(t.walker, t.path->id, 3); }},
        {"the path removed mid-walk", true,
         [](ShadowMoveRootTest& t) {
             t.graph->RemoveCharPath(t.path);
             t.path = nullptr;
         }},
        {"the route data cleared mid-walk", true, [](ShadowMoveRootTest& t) { t.graph->Clear(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (path == nullptr || graph->GetPaths().empty()) {
            graph->Clear();
            SetUpPath();
        }
        walker = Walker(k.withPath);
        ASSERT_NE(walker, nullptr);
        if (k.breakPath) {
            Steps(20);
            ASSERT_EQ(History(walker).back().act, ShadowAct::MOVE);
            k.breakPath(*this);
        }
        const int32_t mode = ModeOf(walker);
        Step();
        EXPECT_EQ(History(walker).back().act, ShadowAct::MOVE);
        EXPECT_EQ(History(walker).back().move.speed, 0.0f);
        EXPECT_TRUE(walker->blackboard.FindBool(ActKey::EndActRequest));
        Step();
        EXPECT_EQ(History(walker).back().act, ShadowAct::STAND);
        EXPECT_EQ(ModeOf(walker), mode);
        walker->InstallBehavior(nullptr, nullptr);
    }
}

TEST_F(ShadowMoveRootTest, FadeOutAndClearLeaveThePass)
{
    Character::CharacterObject* fading = Spawn(kShadowType, Point(0));
    Character::CharacterObject* cleared = Spawn(kShadowType, Point(1));
    ASSERT_NE(fading, nullptr);
    ASSERT_NE(cleared, nullptr);
    Step();
    Macro(fading, "SHADOW_FADEOUT");
    Macro(cleared, "SHADOW_CLEAR");
    Step();
    EXPECT_NE(fading->flags & kShadowFlagFading, 0u);
    EXPECT_EQ(fading->fade0.fadeOutLength, 1.0f);
    EXPECT_LT(History(fading).back().opacity, 1.0f);
    EXPECT_EQ(fading->flags & kShadowFlagVanished, 0u);
    EXPECT_NE(cleared->flags & kShadowFlagVanished, 0u);
    // The character update leaves the faded one uncounted within an update
    // of the fade's end.
    const int64_t clear = StepUntil(fading, [](const StepRecord& r) { return r.opacity == 0.0f; }, 100);
    ASSERT_GE(clear, 0);
    if ((fading->flags & kShadowFlagVanished) == 0)
        Step();
    EXPECT_NE(fading->flags & kShadowFlagVanished, 0u);
}

TEST_F(ShadowMoveRootTest, APhotographSetsAStandingShadowWalkingAndIsCleared)
{
    Character::CharacterObject* c = Spawn(kShadowType, Point(0));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterAct::SHADOW_MoveBehavior::SetPath(c, path->id, 0));
    Step();
    c->flags |= kShadowFlagHit;
    Step();
    EXPECT_EQ(History(c).back().act, ShadowAct::MOVE);
    EXPECT_EQ(c->flags & kShadowFlagHit, 0u);
}

}  // namespace
