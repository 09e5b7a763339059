// SHIRAGIKU's spawning acts in one fake world with the real act command
// queue: the dolls of a doll creation, the fakes of a summon and the dolls
// the fakes leave, and the whole summon cycle run by the trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_move_root.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/item_object.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Shira = CharacterAct::SHIRAGIKU_ComBehavior;
namespace Acts = CharacterAct::SHIRAGIKU_ComBehavior::ShiragikuAct;

constexpr int32_t kSummonsGhostType = 60;
constexpr int32_t kSummonsDollType = 65;
constexpr int32_t kSummonsDoll2Type = 66;
constexpr uint32_t kSummonsFlagShown = 0x10000;
constexpr uint32_t kSummonsFlagGone = 0x200;
constexpr uint32_t kSummonsFlagDollsMade = 0x8000;
constexpr int32_t kSummonsSeSummon = 126738;

// The covers have no model here, so the item pass would leave their fades
// alone: they are advanced as a modelled item's would be.
void ShiragikuSummonsUpdateCovers(float dt)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (Item::ItemObject* cover = Character::FindEquipmentObject(c, CharacterAct::SHIRAGIKU_ComBehavior::kFaceCover))
            cover->fade.Update(dt);
    }
    walk.End();
}

class ShiragikuSummonsTest : public testsupport::GroupDMoveRig {
protected:
    ShiragikuSummonsTest() { carryOutSpawns = true; }

    // The player at the origin facing +z, the ghost `distance` ahead facing her.
    Character::CharacterObject* Scene(bool requestsOnly, float distance = 1000.0f)
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnGhost(kSummonsGhostType, Math::Vector4{0.0f, 0.0f, distance, 1.0f}, 180.0f, requestsOnly);
    }
    void StepWorld(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i) {
            Step();
            ShiragikuSummonsUpdateCovers(kFrameTime);
        }
    }
    // Steps until `test` holds; the steps taken, -1 when it never did.
    int32_t StepWorldUntil(const std::function<bool()>& test, int32_t limit)
    {
        for (int32_t i = 1; i <= limit; ++i) {
            StepWorld();
            if (test())
                return i;
        }
        return -1;
    }
    // Every character of the type other than `except`, vanished ones too.
    static std::vector<Character::CharacterObject*> OfType(int32_t type, const Character::CharacterObject* except = nullptr)
    {
        std::vector<Character::CharacterObject*> out;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
            if (c->GetType() == type && c != except)
                out.push_back(c);
        }
        walk.End();
        return out;
    }
    static int32_t CharacterCount()
    {
        int32_t count = 0;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
            ++count;
        walk.End();
        return count;
    }
    static int32_t Alive(int32_t type) { return Character::CharacterManager::CountOfType(type, false); }
    static int32_t ModeOf(const Character::CharacterObject* c) { return c->blackboard.FindInt(ActKey::Mode); }
};

TEST_F(ShiragikuSummonsTest, ADollCreationMakesOneDollOfEachTypeAtATimeThenReappears)
{
    SetMotion(17, 4.0f);
    SetMotion(18, 4.0f);
    SetMotion(2, 1.0f, 0, 3);
    Character::CharacterObject* ghost = Scene(true);
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    ghost->blackboard.GetInt(ActKey::CounterB) = 4;
    Request(ghost, Acts::HIDE_CREATE_DOLL_WARP, Act::kNoTimeLimit, 300.0f, 0.0f);
    const int32_t first = StepWorldUntil([] { return Alive(kSummonsDollType) == 1; }, 600);
    ASSERT_GT(first, 0);
    const std::vector<Character::CharacterObject*> dolls = OfType(kSummonsDollType);
    ASSERT_EQ(dolls.size(), 1u);
    EXPECT_EQ(ModeOf(dolls[0]), ModeId("DOLL_SUMMON_ATTACK_MODE"));
    EXPECT_EQ(dolls[0]->GetOpacity(), 0.0f) << "a created doll starts hidden";
    EXPECT_EQ(ghost->GetOpacity(), 0.0f) << "the ghost stays invisible while it makes dolls";
    EXPECT_EQ(StepsPlaying(ghost, kSummonsSeSummon).size(), 1u);
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterB), 3);
    StepWorld();
    ASSERT_EQ(Alive(kSummonsDoll2Type), 1);
    EXPECT_EQ(ModeOf(OfType(kSummonsDoll2Type)[0]), ModeId("DOLL_SUMMON_ATTACK_MODE"));
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterB), 2);
    // Both alive: nothing more.
    StepWorld(30);
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterB), 2);
    EXPECT_EQ(StepsPlaying(ghost, kSummonsSeSummon).size(), 2u);
    // One of them gone: the next doll of its type comes.
    OfType(kSummonsDollType)[0]->flags |= kSummonsFlagGone;
    StepWorld();
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterB), 1);
    EXPECT_EQ(OfType(kSummonsDollType).size(), 2u);
    for (Character::CharacterObject* c : OfType(kSummonsDollType))
        c->flags |= kSummonsFlagGone;
    StepWorld();
    // The last one: the ghost stands and reappears.
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterB), 0);
    const size_t last = History(ghost).size() - 1;
    EXPECT_EQ(History(ghost)[last].requestedMotion, 1);
    StepWorld(40);
    const int64_t appears = FirstStep(
        ghost, [](const StepRecord& r) { return (r.flags & kSummonsFlagDollsMade) != 0; }, last);
    EXPECT_EQ(appears - static_cast<int64_t>(last), 20);
    const int64_t shown = FirstStep(ghost, [](const StepRecord& r) { return (r.flags & kSummonsFlagShown) != 0; }, last);
    EXPECT_EQ(shown - static_cast<int64_t>(last), 35);
    EXPECT_EQ(History(ghost)[static_cast<size_t>(shown)].postEffectMode, 0);
    EXPECT_EQ(History(ghost)[static_cast<size_t>(shown)].postEffectValue, 10.0f);
    // The end request: without a tree the act starts over on the next pass.
    const int32_t restart = History(ghost)[static_cast<size_t>(shown) + 1].requestedMotion;
    EXPECT_TRUE(restart == 17 || restart == 18) << restart;
}

TEST_F(ShiragikuSummonsTest, TheFirstSummonSpawnsTwoVisibleFakesThatDressAsFakes)
{
    SetMotion(9, 4.0f);
    Character::CharacterObject* ghost = Scene(true);
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::SUMMON_FAKE_1ST, Act::kNoTimeLimit, 400.0f, 0.0f);
    const int32_t spawned = StepWorldUntil([ghost] { return OfType(kSummonsGhostType, ghost).size() == 2; }, 400);
    ASSERT_GT(spawned, 0);
    EXPECT_NEAR(spawned, 181, 1);
    std::vector<Character::CharacterObject*> fakes = OfType(kSummonsGhostType, ghost);
    EXPECT_EQ(ModeOf(fakes[0]) == ModeId("FAKE_SHIRAGIKU_LEFT_BORN_MODE") ? ModeOf(fakes[1]) : ModeOf(fakes[0]),
              ModeId("FAKE_SHIRAGIKU_RIGHT_BORN_MODE"));
    for (Character::CharacterObject* fake : fakes) {
        EXPECT_EQ(fake->GetOpacity(), 1.0f);
    }
    EXPECT_EQ(StepsPlaying(ghost, kSummonsSeSummon, entry).size(), 1u);
    // The ghost came back at its warp point, 400 in front of the player.
    EXPECT_NEAR(ghost->GetWorldMatrix().r[3].z, 400.0f, 1.0f);
    StepWorld();
    for (Character::CharacterObject* fake : fakes) {
        SCOPED_TRACE(ModeOf(fake));
        const int32_t act = fake->blackboard.FindInt(ActKey::CurrentAct);
        EXPECT_TRUE(act == Acts::FAKE_SHIRAGIKU_LEFT_MOVE || act == Acts::FAKE_SHIRAGIKU_RIGHT_MOVE);
        EXPECT_EQ(ModeOf(fake), ModeId(act == Acts::FAKE_SHIRAGIKU_LEFT_MOVE ? "FAKE_SHIRAGIKU_ACT_MODE1"
                                                                           : "FAKE_SHIRAGIKU_ACT_MODE2"));
        EXPECT_EQ(fake->hitPoints, 1);
        EXPECT_NE(Character::FindEquipmentObject(fake, Shira::kFaceCover), nullptr);
        // The fake hairband and accessory in place of the real ones.
        std::vector<std::pair<std::string, int32_t>> parts;
        for (const testsupport::ServiceCall& call : CallsOf(fake, testsupport::ServiceCall::kSetPartVisible))
            parts.emplace_back(call.text, call.a);
        EXPECT_EQ(parts, (std::vector<std::pair<std::string, int32_t>>{{"G_SIR_A_P_hairband_fake", 1},
                                                                        {"G_SIR_A_P_accessory_fake", 1},
                                                                        {"G_SIR_A_P_hairband", 0},
                                                                        {"G_SIR_A_P_accessory", 0}}));
    }
    EXPECT_TRUE(CallsOf(ghost, testsupport::ServiceCall::kSetPartVisible).empty()) << "the real one keeps its own";
    // At 0.667 s they glide out to both sides of the player, 1000 away.
    StepWorld(45);
    for (Character::CharacterObject* fake : fakes) {
        const bool left = fake->blackboard.FindInt(ActKey::CurrentAct) == Acts::FAKE_SHIRAGIKU_LEFT_MOVE;
        SCOPED_TRACE(left ? "left" : "right");
        EXPECT_NEAR(fake->moveState.targetPoint.x, left ? -1000.0f : 1000.0f, 1.0f);
        EXPECT_NEAR(fake->moveState.targetPoint.z, 0.0f, 1.0f);
        EXPECT_EQ(fake->moveState.acceleration, 200.0f);
    }
}

TEST_F(ShiragikuSummonsTest, AFakeLeavesADollOfItsSideAndIsGoneWhenItsDeathEnds)
{
    Character::CharacterObject* ghost = Scene(true);
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    struct Case {
        const char* mode;
        int32_t doll;
    };
    for (const Case c : {Case{"FAKE_SHIRAGIKU_ACT_MODE1", kSummonsDollType}, Case{"FAKE_SHIRAGIKU_ACT_MODE2", kSummonsDoll2Type}}) {
        SCOPED_TRACE(c.mode);
        Character::CharacterObject* fake =
            SpawnGhost(kSummonsGhostType, Math::Vector4{500.0f, 0.0f, 500.0f, 1.0f}, 180.0f, true);
        ASSERT_NE(fake, nullptr);
        StepWorld();
        fake->blackboard.GetInt(ActKey::Mode) = ModeId(c.mode);
        Request(fake, Acts::FAKE_SHIRAGIKU_DEAD_REACTION);
        StepWorld();
        ASSERT_EQ(OfType(c.doll).size(), 1u);
        Character::CharacterObject* doll = OfType(c.doll)[0];
        EXPECT_EQ(ModeOf(doll), ModeId("DOLL_INSTANT_DEAD_MODE"));
        EXPECT_EQ(doll->GetOpacity(), 1.0f) << "a fake's doll is seen at once";
        EXPECT_NEAR(doll->GetWorldMatrix().r[3].x, 500.0f, 1.0f);
        EXPECT_EQ(fake->flags & kSummonsFlagGone, 0u);
        const int32_t gone = StepWorldUntil([fake] { return (fake->flags & kSummonsFlagGone) != 0; }, 200);
        EXPECT_NEAR(gone, 120, 2) << "when motion 74 has ended";
        EXPECT_EQ(History(fake).back().motion, 74);
        EXPECT_EQ(OfType(c.doll).size(), 1u);
    }
}

// The whole cycle by the trees: the first summon below half life, the
// fakes' births and joint attack, the summoner's return to the solo mode,
// the fakes' deaths with their dolls, and the dolls' own instant deaths.
TEST_F(ShiragikuSummonsTest, TheSummonCycleRunsThroughTheTreesEndToEnd)
{
    SetMotion(9, 3.5f);
    SetMotion(25, 3.5f);
    SetMotion(74, 1.0f);
    SetMotion(42, 3.0f);
    Character::CharacterObject* ghost = Scene(false, 220.0f);
    ASSERT_NE(ghost, nullptr);
    SetLife(ghost, 50, 100);
    const int32_t summoned = StepWorldUntil([ghost] { return OfType(kSummonsGhostType, ghost).size() == 2; }, 600);
    ASSERT_GT(summoned, 0);
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CurrentAct), Acts::SUMMON_FAKE_1ST);
    const std::vector<Character::CharacterObject*> fakes = OfType(kSummonsGhostType, ghost);
    // The fakes join the joint attack; the summoner waits, then attacks too.
    const auto allInAct = [&](int32_t act) {
        for (Character::CharacterObject* fake : fakes) {
            if (fake->blackboard.FindInt(ActKey::CurrentAct) != act)
                return false;
        }
        return true;
    };
    ASSERT_GT(StepWorldUntil([&] { return allInAct(Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK); }, 600), 0);
    ASSERT_GT(StepWorldUntil([ghost] {
                  return ghost->blackboard.FindInt(ActKey::CurrentAct) == Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK;
              }, 600), 0);
    EXPECT_EQ(ModeOf(ghost), ModeId("SHIRAGIKU_FAKE_SUMMON_MODE"));
    // Without root motion nobody walks up: the player comes to them.
    Math::Matrix44 world = playerCharacter->GetWorldMatrix();
    world.r[3] = ghost->GetWorldMatrix().r[3];
    world.r[3].x += 10.0f;
    Character::CharacterObject::SetWorldMatrix(playerCharacter, world);
    ASSERT_GT(StepWorldUntil([ghost] { return ModeOf(ghost) == ModeId("SHIRAGIKU_SOLO_MODE"); }, 900), 0);
    // Each fake dies and leaves a doll of its side.
    ASSERT_GT(StepWorldUntil([] { return Alive(kSummonsDollType) == 1 && Alive(kSummonsDoll2Type) == 1; }, 900), 0);
    for (const int32_t type : {kSummonsDollType, kSummonsDoll2Type})
        EXPECT_EQ(ModeOf(OfType(type)[0]), ModeId("DOLL_INSTANT_DEAD_MODE"));
    ASSERT_GT(StepWorldUntil([&] {
                  for (Character::CharacterObject* fake : fakes) {
                      if ((fake->flags & kSummonsFlagGone) == 0)
                          return false;
                  }
                  return true;
              }, 900), 0);
    // The dolls die by their own trees.
    ASSERT_GT(StepWorldUntil([] { return Alive(kSummonsDollType) == 0 && Alive(kSummonsDoll2Type) == 0; }, 900), 0);
    EXPECT_EQ(Alive(kSummonsGhostType), 1);
}

// A fake that has finished its death leaves the behaviour pass: it makes
// no further doll, however long the world runs.
TEST_F(ShiragikuSummonsTest, ADismissedFakeMakesOneDollOnly)
{
    SetMotion(74, 1.0f);
    Character::CharacterObject* ghost = Scene(true);
    ASSERT_NE(ghost, nullptr);
    Character::CharacterObject* fake =
        SpawnGhost(kSummonsGhostType, Math::Vector4{500.0f, 0.0f, 500.0f, 1.0f}, 180.0f, false);
    ASSERT_NE(fake, nullptr);
    StepWorld();
    fake->blackboard.GetInt(ActKey::Mode) = ModeId("FAKE_SHIRAGIKU_ACT_MODE1");
    SetLife(fake, 0, 1);
    ASSERT_GT(StepWorldUntil([fake] { return (fake->flags & kSummonsFlagGone) != 0; }, 600), 0);
    const int32_t count = CharacterCount();
    EXPECT_EQ(OfType(kSummonsDollType).size(), 1u);
    for (int32_t i = 0; i < 360; ++i) {
        StepWorld(100);
        ASSERT_EQ(CharacterCount(), count) << "after " << (i + 1) * 100 << " updates";
    }
    EXPECT_EQ(OfType(kSummonsDollType).size(), 1u);
}

// A later summon in the final battle: the fakes start hidden in the warp
// birth modes, and the ghost reappears in the following stand.
TEST_F(ShiragikuSummonsTest, AFinalBattleSummonSpawnsHiddenFakesAndFadesBackIn)
{
    SetMotion(9, 3.0f);
    Character::CharacterObject* ghost = Scene(true);
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    Request(ghost, Acts::SUMMON_FAKE, Act::kNoTimeLimit, 400.0f, 0.0f);
    const int32_t spawned = StepWorldUntil([ghost] { return OfType(kSummonsGhostType, ghost).size() == 2; }, 400);
    EXPECT_NEAR(spawned, 121, 1);
    std::vector<int32_t> modes;
    for (Character::CharacterObject* fake : OfType(kSummonsGhostType, ghost)) {
        EXPECT_EQ(fake->GetOpacity(), 0.0f);
        modes.push_back(ModeOf(fake));
    }
    EXPECT_TRUE((modes == std::vector<int32_t>{ModeId("FAKE_SHIRAGIKU_LEFT_BORN_WARP_MODE"),
                                               ModeId("FAKE_SHIRAGIKU_RIGHT_BORN_WARP_MODE")}) ||
                (modes == std::vector<int32_t>{ModeId("FAKE_SHIRAGIKU_RIGHT_BORN_WARP_MODE"),
                                               ModeId("FAKE_SHIRAGIKU_LEFT_BORN_WARP_MODE")}));
    EXPECT_NEAR(ghost->GetWorldMatrix().r[3].z, 400.0f, 1.0f) << "placed, still hidden";
    EXPECT_LT(ghost->GetOpacity(), 1.0f);
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::HIDE_STAND_FADE_IN);
    StepWorld(70);
    const std::vector<size_t> appear = StepsCalling(
        ghost, testsupport::ServiceCall::kSetMoveParam, [](const testsupport::ServiceCall& call) { return call.a == 0; },
        entry);
    ASSERT_FALSE(appear.empty());
    EXPECT_NEAR(static_cast<double>(appear[0] - entry), 45.0, 1.0);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

}  // namespace
