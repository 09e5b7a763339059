// The hand union in the 60 Hz fake world: several ISAME at distinct
// distances from the player (so the behaviour pass runs them in a fixed
// order), their real trees and move controllers, the act command queue run
// after the character updates.
#include <gtest/gtest.h>

#include <vector>

#include "act/act_time.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_names.h"
#include "character/character_manager.h"
#include "support/act/fake_character_world.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace IsameAct = CharacterAct::ISAME_ComBehavior::IsameAct;
using Character::CharacterObject;
using CharacterAct::ISAME_ComBehavior::kIsameType;

// Steps the union may take to gather (fades of 0.4 s at 60 Hz, twice).
constexpr int32_t kGatherSteps = 120;
constexpr int32_t kUnionSize = 5;

class IsameHandUnionTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        for (const float z : {300.0f, 500.0f, 700.0f}) {
            CharacterObject* c = Spawn(kIsameType, Math::Vector4{0.0f, 0.0f, z, 1.0f}, 180.0f);
            ASSERT_NE(c, nullptr);
            members.push_back(c);
        }
    }
    // Every ISAME there is, spawned ones included.
    std::vector<CharacterObject*> AllIsame() const
    {
        std::vector<CharacterObject*> out;
        for (uint16_t id = kFirstSpawnId; id < kFirstSpawnId + 32; ++id)
            if (CharacterObject* c = Character::CharacterManager::Find(kIsameType, id))
                out.push_back(c);
        return out;
    }
    int32_t Mode(CharacterObject* c) const { return c->blackboard.FindInt(KeysE::kMode); }
    void CallWith(CharacterObject* c)
    {
        Request r;
        r.moveState = IsameAct::HAND_UNION_ATTACK_WAIT;
        r.moveTime = Act::kNoTimeLimit;
        RequestState(c, r);
    }

    std::vector<CharacterObject*> members;
};

TEST_F(IsameHandUnionTest, ThreeIsameGatherFiveAndAttackTogether)
{
    carryOutSpawns = true;
    const int32_t normal = ModeId("ISAME_NORMAL_MODE");
    const int32_t call = ModeId("ISAMES_HAND_CALL_MODE");
    const int32_t ready = ModeId("ISAMES_HAND_READY_MODE");
    CallWith(members[0]);
    Step();
    EXPECT_EQ(Mode(members[0]), call);
    EXPECT_EQ(members[0]->flags & 0x10000u, 0u) << "the caller vanishes";
    ASSERT_FALSE(SpawnsByStep().empty());
    EXPECT_EQ(SpawnsByStep().back().count, 2);
    const auto& spawn = SpawnsByStep().back().first;
    EXPECT_EQ(spawn.type, kIsameType);
    EXPECT_FLOAT_EQ(spawn.position.y, -1000.0f);
    EXPECT_FLOAT_EQ(spawn.position.z, 300.0f);
    EXPECT_EQ(spawn.yaw, 0.0f);
    EXPECT_EQ(spawn.modeValue, normal);
    EXPECT_NE(spawn.keepFade, 0) << "created shown";
    // The others answer, and wait in mode 0 until they have faded out.
    for (size_t i = 1; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->blackboard.FindInt(KeysE::kAct), IsameAct::HAND_UNION_ATTACK_WAIT) << i;
        EXPECT_EQ(Mode(members[i]), normal) << i;
    }
    std::vector<Math::Vector4> readyAt(64);
    std::vector<bool> seenReady(64, false);
    for (int32_t step = 0; step < kGatherSteps; ++step) {
        Step();
        const std::vector<CharacterObject*> all = AllIsame();
        ASSERT_LE(static_cast<int32_t>(all.size()), kUnionSize) << "the union never grows past five";
        for (size_t i = 0; i < all.size(); ++i)
            if (Mode(all[i]) == ready && !seenReady[i]) {
                seenReady[i] = true;
                readyAt[i] = all[i]->GetWorldMatrix().r[3];
            }
        bool allAttack = static_cast<int32_t>(all.size()) == kUnionSize;
        for (CharacterObject* c : all)
            allAttack = allAttack && c->blackboard.FindInt(KeysE::kAct) == IsameAct::HAND_UNION_ATTACK;
        if (allAttack)
            break;
    }
    const std::vector<CharacterObject*> all = AllIsame();
    ASSERT_EQ(static_cast<int32_t>(all.size()), kUnionSize);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mode(all[i]), ready);
        EXPECT_EQ(all[i]->blackboard.FindInt(KeysE::kAct), IsameAct::HAND_UNION_ATTACK);
        EXPECT_EQ(all[i]->blackboard.FindFloat(KeysE::kActTimer) > 990.0f, true);
        ASSERT_TRUE(seenReady[i]);
        EXPECT_NEAR(readyAt[i].x, 0.0f, 1e-3f);
        EXPECT_NEAR(readyAt[i].z, 10.0f, 1e-3f) << "10 in front of the target";
    }
    int32_t spawned = 0;
    for (const QueuedSpawns& s : SpawnsByStep())
        spawned += s.count;
    EXPECT_EQ(spawned, 2) << "no further spawns";
}

TEST_F(IsameHandUnionTest, CallersInModeFiveOnOneStepQueueOnlyWhatIsMissing)
{
    // Every spawn is lost (no put scene): each step queues the shortfall
    // once, however many callers count it.
    const int32_t call = ModeId("ISAMES_HAND_CALL_MODE");
    for (CharacterObject* c : members) {
        c->blackboard.GetInt(KeysE::kMode) = call;
        CallWith(c);
    }
    for (int32_t step = 0; step < 30; ++step) {
        Step();
        EXPECT_EQ(SpawnsByStep().back().count, 2) << "step " << step;
    }
    EXPECT_EQ(static_cast<int32_t>(AllIsame().size()), 3) << "nothing was created";
}

}  // namespace
