// The fragment manager over real fragment items: which hits release what,
// templates and presets, chance releases, the hand-on when a ghost goes, and
// the update's idle watch, chain release and one-update-late retirement.
#include "game/battle/fragment_manager.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/battle/fragment_rules.h"
#include "game/battle/fragment.h"
#include "prg/character/recording_model.h"
#include "prg/game/player/player_rig.h"
#include "qmx/math/random.h"
#include "support/item/item_manager_scope.h"

namespace {

using Game::Battle::FragmentManager;

const Math::Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

class FragmentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmx::math::SetRandomSeed(1234);
        manager = FragmentManager::GetInstance();
        manager->Start();
        ASSERT_TRUE(manager->HasOwner());
    }
    void TearDown() override
    {
        manager->Stop();
        EXPECT_EQ(Game::Battle::Fragment::GetLiveCount(), 0) << "Stop releases every fragment";
    }
    Character::CharacterObject* Make(int32_t type, uint32_t extraFlags = 0x10)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        if (c != nullptr)
            c->flags |= extraFlags;
        return c;
    }

    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope m_itemManager;
    FragmentManager* manager = nullptr;

private:
    uint16_t m_nextId = 300;
};

TEST_F(FragmentManagerTest, AnUnforcedHitOnKind41ReleasesNothingAForcedOneTypeThreeInPatternThree)
{
    Character::CharacterObject* ghost = Make(41);
    ASSERT_NE(ghost, nullptr);
    manager->ReleaseFragments(ghost, 2, kOrigin, 3, false, false);
    EXPECT_EQ(manager->CountFragmentsOf(ghost), 0u);
    manager->ReleaseFragments(ghost, 2, kOrigin, 3, true, false);
    ASSERT_EQ(manager->CountFragmentsOfType(ghost, Game::Battle::kFragmentForced), 3u);
    for (const Game::Battle::Fragment* f : manager->CollectFragments()) {
        EXPECT_EQ(f->GetParam().controlKind, 3);
        EXPECT_FLOAT_EQ(f->GetParam().stayTime, 3.0f);
        EXPECT_EQ(f->GetSource(), ghost);
    }
    manager->ReleaseFragments(ghost, 2, kOrigin, 3, true, true);
    EXPECT_EQ(manager->CountFragmentsOf(ghost), 3u) << "a suppressed release makes none";
}

TEST_F(FragmentManagerTest, APresetTypeTwoStaysForEverAndFollowsItsFirstPattern)
{
    Character::CharacterObject* ghost = Make(30);
    ASSERT_NE(ghost, nullptr);
    ghost->fragmentType = Game::Battle::kFragmentBarrier;
    manager->ReleaseFragments(ghost, 2, kOrigin, 2, false, false);
    std::vector<Game::Battle::Fragment*> first = manager->CollectFragments();
    ASSERT_FALSE(first.empty());
    const int32_t pattern = first[0]->GetParam().controlKind;
    for (int32_t i = 0; i < 5; ++i)
        manager->ReleaseFragments(ghost, 2, kOrigin, 1, false, false);
    for (const Game::Battle::Fragment* f : manager->CollectFragments()) {
        EXPECT_EQ(f->GetMode(), Game::Battle::kFragmentBarrier);
        EXPECT_FLOAT_EQ(f->GetParam().stayTime, -1.0f);
        EXPECT_EQ(f->GetParam().controlKind, pattern) << "the first fragment is the template";
    }
}

TEST_F(FragmentManagerTest, ChanceReleasesNeedALossExceptWithFlagBit17)
{
    Character::CharacterObject* full = Make(30);
    Character::CharacterObject* marked = Make(30, 0x10 | 0x20000);
    ASSERT_NE(marked, nullptr);
    for (int32_t i = 0; i < 20; ++i) {
        manager->ReleaseChanceFragments(full, 2, kOrigin);
        manager->ReleaseChanceFragments(marked, 2, kOrigin);
    }
    EXPECT_EQ(manager->CountFragmentsOf(full), 0u) << "c = 0 at full life after no time in mode 2";
    EXPECT_GE(manager->CountFragmentsOf(marked), 20u);
    EXPECT_EQ(manager->CountFragmentsOfType(marked, Game::Battle::kFragmentBound), manager->CountFragmentsOf(marked));
    EXPECT_TRUE(manager->HasBoundFragment());
    Character::CharacterObject* nobody = nullptr;
    EXPECT_FLOAT_EQ(FragmentManager::GetReleaseChance(nobody), 0.0f);
}

TEST_F(FragmentManagerTest, AReleasedMarkedEnemyHandsItsFragmentsToAnother)
{
    Character::CharacterObject* released = Make(30, 0x210 | 0x20000);
    Character::CharacterObject* heir = Make(31);
    Character::CharacterObject* vanished = Make(32, 0x10 | 0x200);
    ASSERT_NE(vanished, nullptr);
    Character::CharacterManager::ReleaseCharacter(released);
    EXPECT_GE(manager->CountFragmentsOf(heir), 1u) << "flag bit 17 always hands at least one on";
    EXPECT_EQ(manager->CountFragmentsOf(vanished), 0u) << "bit 9 keeps a character out of the pick";
}

// The hand-on leaves from the released ghost's core (hit point 0: joint 12
// with its offset (0, 3, 0)) and makes for the heir's core joint.
TEST_F(FragmentManagerTest, TheHandOnGoesFromTheCoreOfTheOneToTheCoreOfTheOther)
{
    testsupport::RecordingSkeleton released;
    released.SetJoints({0, 12});
    released.joints[12].r[3] = Math::Vector4{0.0f, 100.0f, 0.0f, 1.0f};
    testsupport::RecordingSkeleton heir;
    heir.SetJoints({0, 12});
    Character::CharacterObject* source = Make(30, 0x210 | 0x20000);
    Character::CharacterObject* target = Make(31);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    source->model = released.Model();
    source->modelOps = &testsupport::RecordingSkeletonOperations();
    target->model = heir.Model();
    target->modelOps = &testsupport::RecordingSkeletonOperations();
    Math::Matrix44 place{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {50, 0, 0, 1}}};
    Character::CharacterObject::SetWorldMatrix(target, place);

    Character::CharacterManager::ReleaseCharacter(source);
    const std::vector<Game::Battle::Fragment*> handed = manager->CollectFragments();
    ASSERT_FALSE(handed.empty());
    for (const Game::Battle::Fragment* f : handed) {
        EXPECT_EQ(f->GetParam().targetJoint, 12);
        // (0, 103, 0) in the world, from the heir's place.
        EXPECT_FLOAT_EQ(f->GetParam().origin.x, -50.0f);
        EXPECT_FLOAT_EQ(f->GetParam().origin.y, 103.0f);
    }
    target->model = nullptr;
}

TEST_F(FragmentManagerTest, UpdatesRetireLateLetGoWhenIdleAndReleaseAfterTheChain)
{
    Character::CharacterObject* ghost = Make(30, 0);
    ASSERT_NE(ghost, nullptr);
    ghost->flags &= ~0x10u;  // no enemy: the stage is idle
    manager->ReleaseBarrier(ghost, 2, kOrigin, 3);
    manager->ReleaseFragments(ghost, 2, kOrigin, 1, true, false);
    std::vector<Game::Battle::Fragment*> all = manager->CollectFragments();
    ASSERT_EQ(all.size(), 4u);
    all[0]->state = 0;
    all[1]->state = 5;
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(Game::Battle::Fragment::GetLiveCount(), 4) << "state 0 goes at the next update, not this one";
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(Game::Battle::Fragment::GetLiveCount(), 3);
    all = manager->CollectFragments();
    Game::Battle::Fragment* gathered = nullptr;
    for (Game::Battle::Fragment* f : all)
        gathered = f->state == 5 ? f : gathered;
    ASSERT_NE(gathered, nullptr);
    // Only a fragment that shows a model lets go: this one gets a stand-in
    // model that nothing draws or frees, the others have none.
    static uint64_t s_shownModel = 0;
    gathered->GetItem()->model.model = reinterpret_cast<qmgl::CModelObject*>(&s_shownModel);
    Game::Battle::Fragment* bare = nullptr;
    for (Game::Battle::Fragment* f : all)
        bare = f != gathered && f->state != 0 ? f : bare;
    ASSERT_NE(bare, nullptr);
    bare->state = 5;
    for (int32_t i = 3; i <= 15; ++i)
        manager->Update(1.0f / 60.0f);
    EXPECT_EQ(gathered->state, 5) << "15 idle updates";
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(gathered->state, 4) << "the 16th lets go";
    EXPECT_EQ(bare->state, 5) << "without a model it stays";
    gathered->GetItem()->model.model = nullptr;

    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    player->GetFinder().chainActive = true;
    manager->Update(1.0f / 60.0f);
    player->GetFinder().chainActive = false;
    Game::Battle::Fragment* forced = nullptr;
    for (Game::Battle::Fragment* f : manager->CollectFragments())
        forced = f->GetMode() == Game::Battle::kFragmentForced ? f : forced;
    ASSERT_NE(forced, nullptr);
    EXPECT_FALSE(forced->expireNow);
    manager->Update(1.0f / 60.0f);
    EXPECT_TRUE(forced->expireNow) << "the chain ended";
    EXPECT_TRUE(forced->IsExpired());
    EXPECT_GT(manager->GetClock(), 0.0f);
}

TEST_F(FragmentManagerTest, EffectHandlesAndBonusReleases)
{
    EXPECT_EQ(manager->RegisterFragmentEffect(7), 1);
    EXPECT_EQ(manager->RegisterFragmentEffect(7), 2);
    EXPECT_TRUE(manager->IsFragmentEffect(7));
    manager->UnregisterFragmentEffect(7);
    EXPECT_FALSE(manager->IsFragmentEffect(7)) << "every entry of the handle goes";
    Character::CharacterObject* kind35 = Make(35);
    manager->ReleaseBonusFragments(kind35, 2, kOrigin, 2);
    EXPECT_EQ(manager->CountFragmentsOf(kind35), 0u);
    Character::CharacterObject* ghost = Make(49);
    manager->ReleaseBonusFragments(ghost, 2, kOrigin, FragmentManager::GetBonusFragmentCount(49));
    EXPECT_GE(manager->CountFragmentsOfType(ghost, Game::Battle::kFragmentBound), 1u);
    manager->RetargetFragments(ghost, Game::Battle::kFragmentBound, 12, 0.5f);
    for (const Game::Battle::Fragment* f : manager->CollectFragments()) {
        if (f->GetSource() == ghost) {
            EXPECT_EQ(f->GetTargetJoint(), 12);
        }
    }
}

}  // namespace
