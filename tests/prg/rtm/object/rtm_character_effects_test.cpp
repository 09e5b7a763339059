#include "rtm/object/rtm_character_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/effect_kinds.h"
#include "game/game_object.h"
#include "qmgl/core/math/math_constants.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"

namespace {

// The start records the creators were handed, copied during the call.
struct NamedHanded {
    int32_t kind = -1;
    Math::Matrix44 matrix{};
    uint64_t key = 0;
};
std::vector<NamedHanded> g_namedHanded;
Effect::Creator g_namedLogging = nullptr;

Effect::ControlObject* CopyingNamedCreator(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind)
{
    NamedHanded handed;
    handed.kind = kind;
    if (kind == Effect::kDefaultControlObject)
        handed.matrix = *static_cast<const Math::Matrix44*>(attach);
    else
        std::memcpy(&handed.key, attach, sizeof handed.key);
    g_namedHanded.push_back(handed);
    return g_namedLogging(effectIndex, handle, attach, kind);
}

// Joint 7 of the target sits at (10, 20, 30), turned a quarter about Y.
Math::Matrix44 NamedTargetJoint(const Game::GameObject*, int32_t joint)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    if (joint == 7) {
        m.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
        m.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
        m.r[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    }
    return m;
}
const Game::GameObjectQueries kNamedTargetQueries{nullptr, nullptr, nullptr, &NamedTargetJoint};

class RtmNamedEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_namedLogging = m_rig.Manager().SetCreator(Effect::kDefaultControlObject, &CopyingNamedCreator);
        m_rig.Manager().SetCreator(Effect::kDefaultAttachControlObject, &CopyingNamedCreator);
        g_namedHanded.clear();
        Rtm::TakeNamedEffectLog();  // other suites' event scripts log named effects too
        target.key = 0x0003000500000000ull;  // category 5, id 3
        target.queries = &kNamedTargetQueries;
        // A half turn about Z, scale 2, offset (1, 0, 0) at joint 7.
        placement.target = &target;
        placement.joint = 7;
        placement.rotation = {0.0f, 0.0f, 1.0f, 0.0f};
        placement.second = {2.0f, 2.0f, 2.0f, 0.0f};
        placement.offset = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    void TearDown() override { Rtm::TakeNamedEffectLog(); }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_rig{true, {"spark", "face_mask"}};
    Game::GameObject target;
    Rtm::RtmEffectPlacement placement;
};

void ExpectNamedRows(const Math::Matrix44& m, const float (&rows)[4][4])
{
    for (int r = 0; r < 4; ++r) {
        const float got[4] = {m.r[r].x, m.r[r].y, m.r[r].z, m.r[r].w};
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], rows[r][c], 1e-5f) << "row " << r << " column " << c;
    }
}

// A fixed effect used to be handed the target object as if it were its
// matrix; it now gets the record's transform at the target's joint.
TEST_F(RtmNamedEffectTest, AFixedEffectStartsAtTheRecordsTransformOnTheTargetsJoint)
{
    ASSERT_GE(Rtm::CreateNamedEffect(Effect::kDefaultControlObject, "spark", placement), 0);
    ASSERT_EQ(g_namedHanded.size(), 1u);
    // Local: x -> -2x, y -> -2y, z -> 2z, moved by (1, 0, 0); then the
    // joint's quarter turn (x -> -z, z -> x) and its position.
    const float world[4][4] = {{0, 0, 2, 0}, {0, -2, 0, 0}, {2, 0, 0, 0}, {10, 20, 29, 1}};
    ExpectNamedRows(g_namedHanded[0].matrix, world);
    ExpectNamedRows(Rtm::RtmEffectStartMatrix(placement), world);

    placement.target = nullptr;
    const float local[4][4] = {{-2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, 2, 0}, {1, 0, 0, 1}};
    ExpectNamedRows(Rtm::RtmEffectStartMatrix(placement), local);
}

TEST_F(RtmNamedEffectTest, AFollowingEffectIsHandedTheTargetsKeyAndAnUnknownNameStartsNothing)
{
    ASSERT_GE(Rtm::CreateNamedEffect(Effect::kDefaultAttachControlObject, "face_mask", placement), 0);
    ASSERT_EQ(g_namedHanded.size(), 1u);
    EXPECT_EQ(g_namedHanded[0].key, target.key);

    EXPECT_EQ(Rtm::CreateNamedEffect(Effect::kDefaultControlObject, "nothing", placement), -1);
    EXPECT_EQ(g_namedHanded.size(), 1u);
    const std::vector<Rtm::RtmNamedEffectCall> log = Rtm::TakeNamedEffectLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].handle, -1);
}

// Nothing takes the log in the game: it keeps the newest 64 calls.
TEST_F(RtmNamedEffectTest, TheLogKeepsTheNewestCallsOnly)
{
    Rtm::TakeNamedEffectLog();
    for (int32_t i = 0; i < 70; ++i) {
        placement.joint = i;
        Rtm::CreateNamedEffect(Effect::kDefaultControlObject, "nothing", placement);
    }
    const std::vector<Rtm::RtmNamedEffectCall> log = Rtm::TakeNamedEffectLog();
    ASSERT_EQ(log.size(), 64u);
    EXPECT_EQ(log.front().placement.joint, 6);
    EXPECT_EQ(log.back().placement.joint, 69);
}

}  // namespace
