// KAGOME's movement root inside the whole behaviour pass: requested states
// run frame by frame with the character updates, with KAGOME's decision
// tree taken out so that only the requests choose the state.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_b/kagome/kagome_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace State = CharacterAct::KAGOME_ComBehavior::KagomeState;
using testsupport::ServiceCall;

constexpr float kHeldForever = 3.4028235e38f;
constexpr int32_t kStatesBarrierKind = 2;

class KagomeMoveStatesTest : public testsupport::FakeCharacterWorld {
protected:
    void TearDown() override
    {
        // The tree goes back before the host is destroyed.
        for (auto& [host, tree] : m_trees)
            host->comRoot = tree;
        FakeCharacterWorld::TearDown();
    }

    // KAGOME of the type at `position` facing -z, deciding only by request.
    Character::CharacterObject* SpawnKagome(int32_t type, const Math::Vector4& position)
    {
        Character::CharacterObject* c = Spawn(type, position, 180.0f);
        EXPECT_NE(c, nullptr);
        Character::ActMacroDataBehavior* host = HostOf(c);
        EXPECT_NE(host, nullptr);
        if (host == nullptr)
            return nullptr;
        m_trees.emplace_back(host, host->comRoot);
        host->comRoot = nullptr;
        return c;
    }
    // Keeps the normal mode: the barrier's fragments are still there.
    void MakeNormal(Character::CharacterObject* c)
    {
        AnswerOwnFragments(c, kStatesBarrierKind, 3);
        c->blackboard.GetInt(KeysBC::Mode) = ModeId("KAGOME_G_NORMAL_MODE");
    }
    void Request(Character::CharacterObject* c, int32_t state, float distance = 0.0f, float height = 0.0f)
    {
        RequestState(c, FakeCharacterWorld::Request{state, kHeldForever, distance, 0.0f, height});
    }
    // The steps (indices into History) in which the service was called.
    std::vector<size_t> StepsCalling(Character::CharacterObject* c, ServiceCall::Service service, size_t from = 0)
    {
        std::vector<size_t> out;
        const auto& history = History(c);
        for (size_t i = from; i < history.size(); ++i)
            for (const ServiceCall& call : history[i].calls)
                if (call.service == service) {
                    out.push_back(i);
                    break;
                }
        return out;
    }

private:
    std::vector<std::pair<Character::ActMacroDataBehavior*, Act::BehaviorNode*>> m_trees;
};

// The left drift plays 7, then its throw motion 8; outside the normal mode
// it throws one projectile a second while 8 plays.
TEST_F(KagomeMoveStatesTest, LeftDriftThrowsOncePerSecondOutsideTheNormalMode)
{
    struct Case {
        const char* name;
        int32_t type;
        bool normal;
        int32_t kind;  // the projectile item kind, -1: no throw
    };
    const Case cases[] = {
        {"type 28 angry", 28, false, 22},
        {"type 29 angry", 29, false, 24},
        {"type 28 normal", 28, true, -1},
    };
    constexpr float kFirstMotion = 0.5f;
    SetMotion(7, kFirstMotion, 0, 8);
    SetMotion(8, 10.0f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Side by side, each far from the others.
        Character::CharacterObject* k = SpawnKagome(c.type, Math::Vector4{x, 0.0f, 1000.0f, 1.0f});
        x += 3000.0f;
        ASSERT_NE(k, nullptr);
        if (c.normal)
            MakeNormal(k);
        Request(k, State::MOVE_LEFT);
        Steps(4 * 60);
        const std::vector<size_t> throws = StepsCalling(k, ServiceCall::kLaunchProjectileAtPlayer);
        if (c.kind < 0) {
            EXPECT_TRUE(throws.empty());
            continue;
        }
        ASSERT_GE(throws.size(), 3u);
        for (size_t i = 1; i < throws.size(); ++i)
            EXPECT_NEAR(static_cast<double>(throws[i] - throws[i - 1]), 60.0, 1.0) << "one a second";
        const auto& history = History(k);
        EXPECT_EQ(history[throws[0]].motion, 8);
        EXPECT_GE(throws[0], 59u) << "the first throw a second after entry at the earliest";
        for (size_t step : throws) {
            for (const ServiceCall& call : history[step].calls) {
                if (call.service != ServiceCall::kLaunchProjectileAtPlayer)
                    continue;
                EXPECT_EQ(call.a, c.kind);
                EXPECT_EQ(call.b, 11);
                EXPECT_EQ(call.c, 0);
            }
        }
    }
}

// Leaving a warp shows KAGOME again over 0.4 s with the post effect of its
// mode: the barrier's in the normal mode, the plain one otherwise.
TEST_F(KagomeMoveStatesTest, LeavingAWarpReappearsWithTheModesPostEffect)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    float x = 0.0f;
    for (const bool normal : {true, false}) {
        SCOPED_TRACE(normal ? "normal" : "angry");
        Character::CharacterObject* k = SpawnKagome(28, Math::Vector4{x, 0.0f, 1000.0f, 1.0f});
        x += 3000.0f;
        ASSERT_NE(k, nullptr);
        if (normal)
            MakeNormal(k);
        Request(k, State::WARP_RANDOM, 350.0f, 20.0f);
        Steps(40);
        const auto& history = History(k);
        const size_t entry = history.size() - 40;
        EXPECT_EQ(history[entry].requestedMotion, 60);
        const std::vector<size_t> placed = StepsCalling(k, ServiceCall::kPlaceFacing, entry);
        ASSERT_EQ(placed.size(), 1u) << "placed once";
        EXPECT_EQ(history[placed[0] - 1].opacity, 0.0f) << "placed on the first hidden frame";
        EXPECT_GT(history[placed[0] - 2].opacity, 0.0f);
        Request(k, State::STAND);
        Step();
        const StepRecord& left = History(k).back();
        EXPECT_EQ(left.postEffectMode, normal ? static_cast<int32_t>(0x80000001u) : 0);
        EXPECT_EQ(left.postEffectValue, 10.0f);
        EXPECT_NE(left.flags & 0x10000u, 0u);
        EXPECT_GT(left.opacity, 0.0f);
        EXPECT_LT(left.opacity, 1.0f);
        Steps(24);
        EXPECT_EQ(History(k).back().opacity, 1.0f) << "shown again after 0.4 s";
        EXPECT_FALSE(k->blackboard.GetBool(KeysBC::WarpPlaced));
    }
}

// Without a player nothing is placed; the wandering alone walks home and
// reappears around it, which needs no target.
TEST_F(KagomeMoveStatesTest, EveryStateRunsAMinuteFrameWithoutAPlayer)
{
    Character::CharacterObject* k = SpawnKagome(28, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    ASSERT_NE(k, nullptr);
    for (int32_t state = -1; state < CharacterAct::KAGOME_ComBehavior::kKagomeStateCount; ++state) {
        SCOPED_TRACE(state);
        const size_t from = History(k).size();
        Request(k, state);
        Steps(60);
        size_t placements = 0;
        for (size_t i = from; i < History(k).size(); ++i)
            for (const ServiceCall& call : History(k)[i].calls)
                if ((call.service == ServiceCall::kPlaceFacing && call.result != 0) ||
                    call.service == ServiceCall::kSetPosition)
                    ++placements;
        if (state == State::CMN_SNEAK_WANDERING_WALK)
            continue;
        EXPECT_EQ(placements, 0u);
    }
}

}  // namespace
