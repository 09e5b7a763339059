// One HAKOME_G in the fake world for a minute: its real behaviour set, the
// sensor and behaviour passes and the character updates, around a player
// who keeps walking. No act may outlast 20 s, every re-placement happens
// while the ghost is fully vanished, and a target removed in the middle of
// an act is never read again (the sanitizers would see it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/fake_character_world.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::HakomeGAct;

constexpr int32_t kHakomeGType = 51;
constexpr int32_t kSteps = 3600;
// A step that moves the ghost this far (horizontally) is a re-placement.
constexpr float kTeleport = 150.0f;
// No act lasts longer than this many steps (20 s).
constexpr int32_t kLongestAct = 1200;
// The player walks a circle of this radius, once a minute.
constexpr float kWalkRadius = 300.0f;

class HakomeGScenarioTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        for (int32_t id = 0; id < kMotionCount; ++id)
            SetMotion(id, 6.0f);
    }
    void WalkPlayer(int32_t step)
    {
        if (playerCharacter == nullptr)
            return;
        const float a = 6.2831855f * static_cast<float>(step) / static_cast<float>(kSteps);
        Place(playerCharacter, Math::Vector4{kWalkRadius * std::sin(a), 0.0f, kWalkRadius * std::cos(a), 1.0f},
              Math::Vector4{std::cos(a), 0.0f, -std::sin(a), 0.0f});
    }
};

TEST_F(HakomeGScenarioTest, AMinuteAroundAWalkingPlayer)
{
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, kWalkRadius, 1.0f}), nullptr);
    qmx::math::SetRandomSeed(12345);
    Character::CharacterObject* ghost = Spawn(kHakomeGType, Math::Vector4{0.0f, 0.0f, 1200.0f, 1.0f}, 180.0f);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(HostOf(ghost), nullptr);
    SetLife(ghost, 100, 100);

    int32_t sinceEntry = 0;
    int32_t longest = 0;
    int32_t replacements = 0;
    std::set<int32_t> acts;
    Math::Vector4 last = ghost->GetWorldMatrix().r[3];
    for (int32_t step = 0; step < kSteps; ++step) {
        WalkPlayer(step);
        Step();
        const Act::Blackboard& bb = ghost->blackboard;
        const int32_t act = bb.FindInt(K::CurrentAct);
        acts.insert(act);
        sinceEntry = bb.FindBool(K::ActChanged) ? 0 : sinceEntry + 1;
        longest = std::max(longest, sinceEntry);
        ASSERT_LE(sinceEntry, kLongestAct) << "act " << act << " at step " << step;
        const Math::Vector4 now = ghost->GetWorldMatrix().r[3];
        const float dx = now.x - last.x;
        const float dz = now.z - last.z;
        if (std::sqrt(dx * dx + dz * dz) > kTeleport) {
            ++replacements;
            EXPECT_EQ(History(ghost).back().opacity, 0.0f) << "re-placed while visible, act " << act << " step "
                                                            << step;
        }
        last = now;
        // Halfway the player goes, in the middle of whatever act runs.
        if (step == kSteps / 2)
            RemovePlayer();
    }
    EXPECT_GT(replacements, 0) << "the ghost never warped";
    EXPECT_GT(acts.size(), 3u) << "the ghost hardly decided";
    EXPECT_EQ(acts.count(A::GRASP), 0u);
}

}  // namespace
