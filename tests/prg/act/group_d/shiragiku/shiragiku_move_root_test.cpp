// SHIRAGIKU's movement root inside the whole behaviour pass (60 Hz): acts
// requested by the test, run with the character and item updates.
#include "act/group_d/shiragiku/shiragiku_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/item_object.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Shira = CharacterAct::SHIRAGIKU_ComBehavior;
namespace Acts = CharacterAct::SHIRAGIKU_ComBehavior::ShiragikuAct;
using testsupport::ServiceCall;

constexpr int32_t kShiragikuMoveType = 60;
constexpr uint32_t kShiragikuFlagShown = 0x10000;
constexpr uint32_t kShiragikuFlagGone = 0x200;
constexpr uint32_t kShiragikuFlagDollsMade = 0x8000;
constexpr int32_t kShiragikuSeHitNotice = 126720;
constexpr int32_t kShiragikuSeSummon = 126738;
constexpr int32_t kShiragikuSeAttack = 126739;

// The covers have no model here, so the item pass would leave their fades
// alone: they are advanced as a modelled item's would be.
void ShiragikuMoveUpdateCovers(float dt)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (Item::ItemObject* cover = Character::FindEquipmentObject(c, CharacterAct::SHIRAGIKU_ComBehavior::kFaceCover))
            cover->fade.Update(dt);
    }
    walk.End();
}

class ShiragikuMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    // The player at the origin facing +z, the ghost 1000 ahead of her
    // facing her, its cover put on by its start act.
    Character::CharacterObject* Scene(bool requestsOnly = true, bool withPlayer = true)
    {
        if (withPlayer && playerCharacter == nullptr)
            AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Character::CharacterObject* c =
            SpawnGhost(kShiragikuMoveType, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, 180.0f, requestsOnly);
        return c;
    }
    static Item::ItemObject* Cover(Character::CharacterObject* c)
    {
        return Character::FindEquipmentObject(c, Shira::kFaceCover);
    }
    // One frame with the items' fades; the ghost's cover weight is kept.
    void StepWorld()
    {
        Step();
        ShiragikuMoveUpdateCovers(kFrameTime);
        if (m_watched != nullptr) {
            Item::ItemObject* cover = Cover(m_watched);
            m_coverWeights.push_back(cover != nullptr ? cover->fade.GetWeight() : -1.0f);
        }
    }
    void StepWorld(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            StepWorld();
    }
    // Steps until the watched record passes `test`; its index, -1 never.
    int64_t StepWorldUntil(Character::CharacterObject* c, const std::function<bool(const StepRecord&)>& test,
                           int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i) {
            StepWorld();
            if (test(History(c).back()))
                return static_cast<int64_t>(History(c).size() - 1);
        }
        return -1;
    }
    void Watch(Character::CharacterObject* c)
    {
        m_watched = c;
        m_coverWeights.assign(History(c).size(), -1.0f);
    }
    float CoverWeightAt(size_t step) const { return m_coverWeights.at(step); }
    static bool Shown(const StepRecord& r) { return (r.flags & kShiragikuFlagShown) != 0; }

private:
    Character::CharacterObject* m_watched = nullptr;
    std::vector<float> m_coverWeights;
};

TEST_F(ShiragikuMoveRootTest, TheStartActPutsOnTheCoverAndHidesTheFace)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    ASSERT_NE(Cover(ghost), nullptr);
    EXPECT_FLOAT_EQ(Cover(ghost)->fade.GetWeight(), 1.0f);
    EXPECT_FALSE(Shown(History(ghost).back()));
    EXPECT_EQ(History(ghost).back().requestedMotion, 1);
}

// The turn of the hidden face uncovers it, shows it from 0.5 s, and covers
// it again 0.5 s into the closing motion: fully back by 1.0 s.
TEST_F(ShiragikuMoveRootTest, TheHiddenTurnUncoversAndCoversTheFaceOnce)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    Watch(ghost);
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::HIDE_TURN_MOVE_LEFT);
    StepWorld();
    EXPECT_EQ(History(ghost)[entry].requestedMotion, 10);
    EXPECT_FALSE(Shown(History(ghost)[entry]));
    StepWorld(40);
    EXPECT_FLOAT_EQ(CoverWeightAt(entry + 30), 0.0f) << "faded out over 0.5 s";
    const int64_t shown = FirstStep(ghost, Shown, entry);
    ASSERT_GE(shown, 0);
    EXPECT_NEAR(static_cast<double>(shown - static_cast<int64_t>(entry)), 30.0, 1.0);
    const int64_t turning = StepWorldUntil(ghost, [](const StepRecord& r) { return r.motion == 17; }, 200);
    ASSERT_GE(turning, 0);
    EXPECT_NEAR(static_cast<double>(turning - static_cast<int64_t>(entry)), 120.0, 2.0);
    // Facing the player already: the closing motion follows at once.
    const int64_t closing = StepWorldUntil(ghost, [](const StepRecord& r) { return r.motion == 8; }, 10);
    ASSERT_GE(closing, 0);
    StepWorld(130);
    const size_t c = static_cast<size_t>(closing);
    EXPECT_LT(CoverWeightAt(c + 29), 1.0f);
    EXPECT_EQ(CoverWeightAt(c + 61), 1.0f) << "back at full weight by 1.0 s into the closing motion";
    EXPECT_EQ(CoverWeightAt(c + 100), 1.0f);
    const int64_t hidden = FirstStep(ghost, [](const StepRecord& r) { return !Shown(r); }, c);
    EXPECT_NEAR(static_cast<double>(hidden - closing), 80.0, 1.0);
    const int64_t end = FirstStep(ghost, [](const StepRecord& r) { return r.motion == 1; }, c);
    EXPECT_NEAR(static_cast<double>(end - closing), 120.0, 2.0);
}

TEST_F(ShiragikuMoveRootTest, TheHiddenAttackShowsTheFaceUntilItsStrikeEnds)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::HIDE_ATTACK);
    StepWorld(300);
    const int64_t shown = FirstStep(ghost, Shown, entry);
    EXPECT_NEAR(static_cast<double>(shown - static_cast<int64_t>(entry)), 30.0, 1.0);
    const int64_t strike = FirstStep(ghost, [](const StepRecord& r) { return r.motion == 25; }, entry);
    ASSERT_GE(strike, 0);
    EXPECT_NEAR(static_cast<double>(strike - static_cast<int64_t>(entry)), 120.0, 1.0);
    const std::vector<size_t> sounds = StepsPlaying(ghost, kShiragikuSeAttack, entry);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(static_cast<double>(static_cast<int64_t>(sounds[0]) - strike), 20.0, 1.0);
    const int64_t hidden = FirstStep(ghost, [](const StepRecord& r) { return !Shown(r); }, strike);
    EXPECT_NEAR(static_cast<double>(hidden - strike), 120.0, 2.0);
    EXPECT_FLOAT_EQ(Cover(ghost)->fade.GetWeight(), 0.0f) << "the cover stays off after a strike";
}

TEST_F(ShiragikuMoveRootTest, TheDollGetWarpBringsTheCoverBack)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    Cover(ghost)->fade.StartFadeOut(0.0f, 0.0f);
    Watch(ghost);
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::SHOW_WARP_DOLL_GET, Act::kNoTimeLimit, 400.0f, 0.0f);
    StepWorld(140);
    EXPECT_EQ(History(ghost)[entry].requestedMotion, 8);
    const std::vector<size_t> vanish = StepsPlaying(ghost, 25634, entry);
    ASSERT_EQ(vanish.size(), 1u);
    EXPECT_NEAR(static_cast<double>(vanish[0] - entry), 30.0, 1.0);
    const std::vector<size_t> placed = StepsCalling(ghost, ServiceCall::kPlaceFacing, {}, entry);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(static_cast<double>(placed[0] - entry), 60.0, 1.0);
    EXPECT_FLOAT_EQ(History(ghost)[placed[0]].playbackSpeed, 0.5f);
    // 400 in front of the player.
    EXPECT_NEAR(History(ghost)[placed[0]].position.z, 400.0f, 1.0f);
    // At half speed the last third of a second takes 40 updates.
    const std::vector<size_t> appear = StepsCalling(
        ghost, ServiceCall::kSetMoveParam, [](const ServiceCall& call) { return call.a == 0; }, placed[0]);
    ASSERT_EQ(appear.size(), 1u);
    const size_t back = appear[0];
    EXPECT_NEAR(static_cast<double>(back - placed[0]), 40.0, 1.0);
    EXPECT_FLOAT_EQ(History(ghost)[back].playbackSpeed, 1.0f);
    EXPECT_EQ(CoverWeightAt(back - 1), 0.0f);
    EXPECT_GT(CoverWeightAt(back + 1), 0.0f);
    EXPECT_EQ(CoverWeightAt(back + 31), 1.0f);
    EXPECT_EQ(History(ghost).back().opacity, 1.0f);
}

TEST_F(ShiragikuMoveRootTest, TheBackWarpRetreatsVanishesAndReappears)
{
    SetMotion(9, 4.5f);
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    const size_t entry = History(ghost).size();
    Request(ghost, Acts::HIDE_BACK_MOVE_WARP, Act::kNoTimeLimit, 500.0f, 0.0f);
    StepWorld(45);
    // Away from the player: the retreat point lies 1000 further out on +z.
    const StepRecord& glide = History(ghost)[entry + 40];
    EXPECT_NEAR(glide.move.targetPoint.z, 2000.0f, 1.0f);
    EXPECT_NEAR(glide.move.targetPoint.x, 0.0f, 1.0f);
    EXPECT_EQ(glide.move.acceleration, 200.0f);
    StepWorld(200);
    const std::vector<size_t> vanish = StepsPlaying(ghost, 25634, entry);
    ASSERT_EQ(vanish.size(), 1u);
    EXPECT_NEAR(static_cast<double>(vanish[0] - entry), 100.0, 1.0);
    const std::vector<size_t> placed = StepsCalling(ghost, ServiceCall::kPlaceFacing, {}, entry);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(static_cast<double>(placed[0] - entry), 160.0, 1.0);
    EXPECT_GT(History(ghost)[placed[0] + 5].opacity, History(ghost)[placed[0]].opacity);
}

TEST_F(ShiragikuMoveRootTest, LeavingAWalkPlaysItsStopMotionFirst)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    Cover(ghost)->fade.StartFadeOut(0.0f, 0.0f);
    Request(ghost, Acts::SHOW_MOVE_TO_TARGET);
    StepWorld(10);
    ASSERT_EQ(History(ghost).back().motion, 5);
    const size_t leave = History(ghost).size();
    Request(ghost, Acts::SHOW_STAND);
    StepWorld(200);
    EXPECT_EQ(History(ghost)[leave].requestedMotion, 7);
    const int64_t stand = FirstStep(ghost, [](const StepRecord& r) { return r.requestedMotion == 0; }, leave);
    ASSERT_GE(stand, 0);
    EXPECT_NEAR(static_cast<double>(stand - static_cast<int64_t>(leave)), 120.0, 2.0) << "after motion 7 ended";
    EXPECT_TRUE(Shown(History(ghost)[stand]));
}

TEST_F(ShiragikuMoveRootTest, AHitNoticeIsHeardUnlessItIsAStrongHit)
{
    Character::CharacterObject* ghost = Scene();
    ASSERT_NE(ghost, nullptr);
    StepWorld();
    ghost->flags |= 0x20;
    StepWorld();
    EXPECT_EQ(StepsPlaying(ghost, kShiragikuSeHitNotice).size(), 1u);
    EXPECT_EQ(History(ghost).back().flags & 0x20u, 0u);
    ghost->flags |= 0x20 | 0x40;
    StepWorld();
    EXPECT_EQ(StepsPlaying(ghost, kShiragikuSeHitNotice).size(), 1u);
}

TEST_F(ShiragikuMoveRootTest, EveryActRunsWithoutATargetAndPlacesNothing)
{
    Character::CharacterObject* ghost = Scene(true, false);
    ASSERT_NE(ghost, nullptr);
    // The two acts that take the ghost out of the pass come last.
    std::vector<int32_t> acts;
    for (int32_t act = 0; act <= Acts::SIT_SAIDAN_OUT; ++act) {
        if (act != Acts::DEAD_REACTION && act != Acts::FAKE_SHIRAGIKU_DEAD_REACTION)
            acts.push_back(act);
    }
    acts.push_back(Acts::DEAD_REACTION);
    acts.push_back(Acts::FAKE_SHIRAGIKU_DEAD_REACTION);
    for (const int32_t act : acts) {
        SCOPED_TRACE(act);
        Request(ghost, act);
        StepWorld(200);
    }
    EXPECT_TRUE(StepsCalling(ghost, ServiceCall::kPlaceFacing).empty());
    EXPECT_TRUE(StepsCalling(ghost, ServiceCall::kFindGroundPointInPlayerSight).empty());
}

}  // namespace
