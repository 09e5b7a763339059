// The two hanged ghosts (KUBITSURI_K, type 52, and KUBITSURI_G, type 53) in
// the fake world for half a minute each: their real behaviour sets, the
// sensor and behaviour passes and the character updates. They decide more
// than one act, every re-placement happens while the ghost is fully
// vanished, and a target removed in the middle of an act is never read
// again (the sanitizers would see it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "act/group_f/group_f_keys.h"
#include "support/act/fake_character_world.h"

namespace kubitsuri_k_behavior_test {

namespace K = CharacterAct::KeysF;

constexpr int32_t kSteps = 1800;
// A step that moves the ghost this far (horizontally) is a re-placement.
constexpr float kTeleport = 150.0f;
constexpr uint32_t kFlagShown = 0x10000;

class KubitsuriBehaviorTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        for (int32_t id = 0; id < kMotionCount; ++id)
            SetMotion(id, 3.0f);
        // The follow-ons the movements rely on, and the looping walk.
        SetMotion(6, 3.0f, 0, -1, true);
        SetMotion(15, 0.5f, 0, 16);
        SetMotion(18, 0.5f, 0, 19);
        SetMotion(72, 1.0f, 0, 73);
    }

    void RunHalfAMinute(int32_t type);
};

void KubitsuriBehaviorTest::RunHalfAMinute(int32_t type)
{
    {
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        qmx::math::SetRandomSeed(4242 + type);
        Character::CharacterObject* ghost = Spawn(type, Math::Vector4{0.0f, 0.0f, 700.0f, 1.0f}, 180.0f);
        ASSERT_NE(ghost, nullptr);
        ASSERT_NE(HostOf(ghost), nullptr);
        SetLife(ghost, 100, 100);
        ghost->flags |= kFlagShown;
        std::set<int32_t> acts;
        Math::Vector4 last = ghost->GetWorldMatrix().r[3];
        for (int32_t step = 0; step < kSteps; ++step) {
            Step();
            acts.insert(ghost->blackboard.FindInt(K::CurrentAct));
            const Math::Vector4 now = ghost->GetWorldMatrix().r[3];
            const float dx = now.x - last.x;
            const float dz = now.z - last.z;
            if (std::sqrt(dx * dx + dz * dz) > kTeleport) {
                EXPECT_EQ(History(ghost).back().opacity, 0.0f) << "re-placed while visible at step " << step;
            }
            last = now;
            if (step == kSteps / 2)
                RemovePlayer();
        }
        EXPECT_GT(acts.size(), 2u) << "the ghost hardly decided";
    }
}

TEST_F(KubitsuriBehaviorTest, KubitsuriKHalfAMinuteWithTheTargetRemovedMidway) { RunHalfAMinute(52); }
TEST_F(KubitsuriBehaviorTest, KubitsuriGHalfAMinuteWithTheTargetRemovedMidway) { RunHalfAMinute(53); }

}  // namespace kubitsuri_k_behavior_test
