// Ground probes, lines of sight and the free ground point searches over a
// stage world with a floor, one wall and a marked ground box.
#include "character/navigation/ground_probes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "../stage_world_fixture.h"
#include "../../game/player/player_rig.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;

// Kinds of the world's objects besides the wall: ground, the marked box.
constexpr uint64_t kFloorKind = 0x1;
constexpr uint64_t kMarkedKind = 0x10;

// What a recording line test saw, and whether it blocks.
struct LineCall {
    Vector4 from;
    Vector4 to;
};
std::vector<LineCall> g_lineCalls;
bool BlockEverything(const Vector4& from, const Vector4& to, qmgl::CCollisionWorld*)
{
    g_lineCalls.push_back(LineCall{from, to});
    return true;
}

class GroundProbesTest : public charactertest::StageWorldTest {
protected:
    void SetUp() override
    {
        StageWorldTest::SetUp();
        // The floor: top at 0 over [-2000, 2000] in x and z.
        AddBox(Vector4{0, -10, 0, 1}, Vector4{2000, 10, 2000, 0}, kFloorKind);
        // The wall: 300 wide across +z at 200.
        AddWall(0, 200, 150);
        // A marked ground box, top at 50, around (-600, 0, -600), of the
        // height group only.
        m_marked.word = 0x4000080;
        AddBox(Vector4{-600, 25, -600, 1}, Vector4{50, 25, 50, 0}, kMarkedKind, &m_marked);
        // A box of the height group without the marks, at (600, 0, -600).
        AddBox(Vector4{600, 25, -600, 1}, Vector4{50, 25, 50, 0}, kMarkedKind, &m_plain);
        m_c = Character::CharacterManager::CreateCharacter(30, 1, 0);
        ASSERT_NE(m_c, nullptr);
        g_lineCalls.clear();
    }

    Collision::SurfaceAttributes m_marked;
    Collision::SurfaceAttributes m_plain;
    CharacterObject* m_c = nullptr;
};

TEST_F(GroundProbesTest, GroundSamplesHitTheFloorTheMarkedBoxOrNothing)
{
    struct Case {
        const char* name;
        Vector4 at;
        float ground;       // SampleGround's height
        float heightGround; // SampleGroundHeight's
    } cases[] = {
        {"open floor", {100, 30, 100, 1}, 0.0f, 0.0f},
        {"the marked box", {-600, 30, -600, 1}, 0.0f, 50.0f},
        {"a height-group box without the marks", {600, 30, -600, 1}, 0.0f, 0.0f},
        {"empty space", {5000, 30, 7, 1}, -10000.0f, -10000.0f},
        {"too far above the floor", {100, 2100, 100, 1}, -10000.0f, -10000.0f},
    };
    for (const Case& c : cases) {
        const Vector4 g = Character::SampleGround(c.at);
        EXPECT_NEAR(g.y, c.ground, 1e-3f) << c.name;
        EXPECT_NEAR(g.x, c.at.x, 1e-3f) << c.name;
        EXPECT_NEAR(Character::SampleGroundHeight(c.at).y, c.heightGround, 1e-3f) << c.name;
    }
    const Vector4 none = Character::SampleGround(Vector4{5000, 30, 7, 1});
    EXPECT_EQ(none.z, 7.0f);
    EXPECT_EQ(none.w, 0.0f) << "the no-ground point";

    // Without a stage world every probe answers no ground.
    Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(nullptr);
    EXPECT_EQ(Character::SampleGround(Vector4{100, 30, 100, 1}).y, -10000.0f);
    EXPECT_EQ(Character::SampleGroundHeight(Vector4{-600, 30, -600, 1}).y, -10000.0f);
}

TEST_F(GroundProbesTest, LinesAreBlockedByTheWallButNotByTheFloor)
{
    const Vector4 eye{0, 100, 0, 1};
    EXPECT_TRUE(Character::IsLineBlocked(eye, Vector4{0, 100, 400, 1}, m_world));
    EXPECT_TRUE(Character::IsLineBlockedForSight(eye, Vector4{0, 100, 400, 1}, m_world));
    EXPECT_FALSE(Character::IsLineBlocked(eye, Vector4{0, 100, 150, 1}, m_world)) << "short of the wall";
    EXPECT_FALSE(Character::IsLineBlocked(eye, Vector4{400, 100, 0, 1}, m_world));
    EXPECT_FALSE(Character::IsLineBlocked(Vector4{0, 0, -100, 1}, Vector4{0, 0, -500, 1}, m_world))
        << "along the floor's top";
    EXPECT_FALSE(Character::IsLineBlocked(eye, eye, m_world)) << "a zero-length line";
    EXPECT_FALSE(Character::IsLineBlocked(eye, Vector4{0, 100, 400, 1}, nullptr));
}

// A line passes through what is no ground and no wall: the capsule of the
// character it starts from, the area boxes it lies in (the world reports a
// ray's exit from a box it starts inside), a water surface. Walls and
// ground block it; a see-through body (0x100) blocks a line, not a sight.
TEST_F(GroundProbesTest, LinesPassCapsulesAreasAndSurfacesButNotWalls)
{
    const Vector4 eye{0, 100, -500, 1};
    AddBox(Vector4{0, 100, -500, 1}, Vector4{30, 90, 30, 0}, 0x80);        // her capsule
    AddBox(Vector4{0, 150, -500, 1}, Vector4{1000, 150, 400, 0}, 0x40);    // a wind area
    AddBox(Vector4{0, 150, -500, 1}, Vector4{1000, 150, 400, 0}, 0x20);    // a light area
    AddBox(Vector4{-500, 100, -500, 1}, Vector4{50, 100, 300, 0}, 0x810);  // water
    AddBox(Vector4{500, 100, -500, 1}, Vector4{50, 100, 300, 0}, 0x101);   // see-through ground
    struct Case {
        const char* name;
        Vector4 to;
        bool line;
        bool sight;
    } cases[] = {
        {"out of her capsule and the areas", {0, 100, -800, 1}, false, false},
        {"through the water", {-800, 100, -500, 1}, false, false},
        {"through a see-through body", {800, 100, -500, 1}, true, false},
        {"into the wall", {0, 100, 400, 1}, true, true},
        {"into the floor", {0, -50, -800, 1}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Character::IsLineBlocked(eye, c.to, m_world), c.line) << c.name;
        EXPECT_EQ(Character::IsLineBlockedForSight(eye, c.to, m_world), c.sight) << c.name;
    }
}

TEST_F(GroundProbesTest, TheSearchStepsThroughDirectionsAndDistancesInItsOrder)
{
    struct Case {
        const char* name;
        float distance;
        bool wide;
        std::vector<float> degrees;    // of each direction, in order
        std::vector<float> distances;  // tried per direction
    } cases[] = {
        {"narrow at 200: one distance", 200.0f, false, {0, 30, -30, 60, -60, 90, -90}, {200}},
        {"narrow at 350: three distances", 350.0f, false, {0, 30, -30, 60, -60, 90, -90}, {350, 300, 250}},
        {"wide", 300.0f, true, {0, 30, -30, 60, -60, 90, -90, 120, -120, 150, -150, 180}, {300, 250}},
    };
    for (const Case& c : cases) {
        g_lineCalls.clear();
        const Vector4 point = Character::FindGroundPointAround(m_c, 0.0f, c.distance, BlockEverything,
                                                               Vector4{0, 0, 0, 1}, Vector4{0, 7, 0, 0}, c.wide);
        ASSERT_EQ(g_lineCalls.size(), c.degrees.size() * c.distances.size()) << c.name;
        for (size_t i = 0; i < g_lineCalls.size(); ++i) {
            const Vector4& to = g_lineCalls[i].to;
            const float expectedDegrees = c.degrees[i / c.distances.size()];
            const float expectedDistance = c.distances[i % c.distances.size()];
            float degrees = std::atan2(to.x, to.z) * 57.295776f;
            if (expectedDegrees == 180.0f && degrees < 0.0f)
                degrees += 360.0f;
            EXPECT_NEAR(degrees, expectedDegrees, 1e-3f) << c.name << " call " << i;
            EXPECT_NEAR(std::sqrt(to.x * to.x + to.z * to.z), expectedDistance, 1e-2f) << c.name << " call " << i;
            EXPECT_NEAR(to.y, 7.0f, 1e-3f) << "raised by the offset: " << c.name;
        }
        EXPECT_EQ(point.y, -10000.0f) << "nothing clear and no route node: " << c.name;
    }
}

// Distances come from data (a home radius an event script sets). From
// about 1.07e9 on, a radius stepped down by 50 in a float rounded back to
// itself and the search never ended; 1e6 took 20,000 probes a direction.
// A huge or infinite distance ends at the point the full search would give:
// the farthest ground ahead, at the floor's edge.
TEST_F(GroundProbesTest, AHugeOrInfiniteDistanceEndsAtTheFarthestGround)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float distance;
        bool ground;  // false: nothing tried, the no-ground point
    } cases[] = {
        {"1e6", 1e6f, true},
        {"2e9", 2e9f, true},
        {"infinite", inf, true},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        const Vector4 p = Character::FindGroundPointAround(m_c, 0.0f, c.distance, nullptr, Vector4{0, 0, 0, 1},
                                                           Vector4{0, 0, 0, 0}, false);
        if (!c.ground) {
            EXPECT_EQ(p.y, -10000.0f) << c.name;
            continue;
        }
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(p.x, 0.0f, 1e-2f) << c.name << ": the first direction";
        EXPECT_GE(p.z, 1950.0f) << c.name;
        EXPECT_LE(p.z, 2000.0f) << c.name;
    }
    // The entry the behaviour trees call (without a player: untested).
    const Vector4 q = Character::FindGroundPointInPlayerSight(m_c, 0.0f, inf, false);
    EXPECT_NEAR(q.y, 0.0f, 1e-3f);
    EXPECT_GE(q.z, 1950.0f);
}

TEST_F(GroundProbesTest, WithTheWallAheadThePointComesFromTheFirstClearDirection)
{
    const Vector4 eye{0, 100, 0, 1};
    const Vector4 raise{0, 100, 0, 0};
    // 0 and +-30 degrees look through the wall; +60 is the first clear one.
    const Vector4 p = Character::FindGroundPointAround(m_c, 0.0f, 400.0f, Character::IsLineBlocked, eye, raise, true);
    EXPECT_NEAR(p.x, 400.0f * std::sin(1.0471976f), 1e-2f);
    EXPECT_NEAR(p.z, 400.0f * std::cos(1.0471976f), 1e-2f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    // Without a test the first direction with ground answers.
    const Vector4 q = Character::FindGroundPointAround(m_c, 0.0f, 400.0f, nullptr, eye, raise, false);
    EXPECT_NEAR(q.z, 400.0f, 1e-2f);
    EXPECT_NEAR(q.x, 0.0f, 1e-2f);

    // Out over empty space the search ends at the nearest route node.
    CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {9000, 0, 0, 1}}});
    EXPECT_EQ(Character::FindGroundPointAround(m_c, 0.0f, 400.0f, nullptr, eye, raise, false).y, -10000.0f);
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    Game::RouteSearch::RouteNode* node = graph->AddNode(Vector4{8800, 5, 0, 1}, 0, 0, -1, 0, -1);
    Game::Story::AreaBox area;
    area.InitBoxValues(8800, 0, 0, 2000, 2000, 2000, 0, 0, 0, true);
    node->AddArea(area);
    const Vector4 r = Character::FindGroundPointAround(m_c, 0.0f, 400.0f, nullptr, eye, raise, false);
    EXPECT_EQ(r.x, 8800.0f);
    EXPECT_EQ(r.y, 5.0f);
}

TEST_F(GroundProbesTest, OwnSightFallsBackBehindTheCharacter)
{
    // Facing the wall from the floor (eye at the feet without a model):
    // +60 degrees is the first clear direction.
    const Vector4 own = Character::FindGroundPointInOwnSight(m_c, 0.0f, 400.0f);
    EXPECT_NEAR(own.x, 400.0f * std::sin(1.0471976f), 1e-2f);
    EXPECT_NEAR(own.z, 400.0f * std::cos(1.0471976f), 1e-2f);
    // Over empty space without a route node: 110 behind the character.
    CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {9000, 0, 0, 1}}});
    const Vector4 behind = Character::FindGroundPointInOwnSight(m_c, 0.0f, 400.0f);
    EXPECT_NEAR(behind.x, 9000.0f, 1e-3f);
    EXPECT_NEAR(behind.z, -110.0f, 1e-3f);
}

TEST_F(GroundProbesTest, PlayerSightSearchesAroundThePlayerWhenTheCharacterFindsNothing)
{
    testsupport::ResetPlayerSurroundings();
    CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {9000, 0, 0, 1}}});
    // Without a player the search runs untested and never goes round her.
    EXPECT_EQ(Character::FindGroundPointInPlayerSight(m_c, 0.0f, 400.0f, true).y, -10000.0f);

    CharacterObject* c = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 2, 0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, c), nullptr);
    EXPECT_EQ(Character::FindGroundPointInPlayerSight(m_c, 0.0f, 400.0f, false).y, -10000.0f);
    // Around the player at the origin, facing the wall: +60 degrees, seen
    // from her eye inside her own capsule and the room's area box.
    AddBox(Vector4{0, 100, 0, 1}, Vector4{30, 90, 30, 0}, 0x80);
    AddBox(Vector4{0, 150, 0, 1}, Vector4{1000, 150, 1000, 0}, 0x40);
    const Vector4 around = Character::FindGroundPointInPlayerSight(m_c, 0.0f, 400.0f, true);
    EXPECT_NEAR(around.x, 400.0f * std::sin(1.0471976f), 1e-2f);
    EXPECT_NEAR(around.z, 400.0f * std::cos(1.0471976f), 1e-2f);
    // The player herself over empty space: 150 in front of her.
    CharacterObject::SetWorldMatrix(c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-9000, 0, 0, 1}}});
    const Vector4 before = Character::FindGroundPointInPlayerSight(c, 0.0f, 400.0f, true);
    EXPECT_NEAR(before.x, -9000.0f, 1e-3f);
    EXPECT_NEAR(before.z, 150.0f, 1e-3f);
    Game::Player::ClearPlayerCharacter();
}

}  // namespace
