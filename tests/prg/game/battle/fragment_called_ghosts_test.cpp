// Ghosts called up by lingering fragments, over real fragment items and the
// item spawner: the kind-40 family near its caller with life by the bound
// fragments, the enemy limit, the kind-65/66 choice near the player, and
// the letting go once no fragment is bound any more.
#include "game/battle/fragment_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "game/battle/fragment.h"
#include "qmx/math/random.h"
#include "support/game/ghost_rig.h"

namespace {

using Game::Battle::FragmentManager;

constexpr float kCalledStep = 0.25f;
// Load sets of the rig for the called kinds (below 64).
constexpr int32_t kCalledSets[][2] = {{40, 40}, {41, 41}, {65, 42}, {66, 43}};

class FragmentCalledGhostsTest : public testsupport::GhostRig {
protected:
    void SetUp() override
    {
        GhostRig::SetUp();
        qmx::math::SetRandomSeed(4321);
        for (const auto& kindSet : kCalledSets)
            ReadyGhostType(kindSet[0], kindSet[1], 0);
        manager = FragmentManager::GetInstance();
        manager->Start();
        ASSERT_TRUE(manager->HasOwner());
    }
    void TearDown() override
    {
        manager->Stop();
        GhostRig::TearDown();
    }
    Character::CharacterObject* Make(int32_t type, uint32_t extraFlags = 0)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        if (c != nullptr)
            c->flags |= extraFlags;
        return c;
    }
    // A lingering, expired fragment of the source.
    Game::Battle::Fragment* Linger(Character::CharacterObject* source, int32_t type = 1, int32_t state = 5)
    {
        Game::Battle::FragmentParam param;
        param.target = source;
        param.type = type;
        param.stayTime = 1.0f;
        Game::Battle::Fragment* f = Game::Battle::Fragment::Create(param, manager->GetOwner());
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            f->state = state;
            f->expireNow = 1;
        }
        return f;
    }
    static int32_t CountOfKind(int32_t kind)
    {
        int32_t n = 0;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
            n += c->GetType() == kind ? 1 : 0;
        return n;
    }

    FragmentManager* manager = nullptr;

private:
    uint16_t m_nextId = 300;
};

TEST_F(FragmentCalledGhostsTest, ACallerCallsUpAKind40WithLifeByItsBoundFragments)
{
    Character::CharacterObject* caller = Make(70);
    ASSERT_NE(caller, nullptr);
    std::vector<Game::Battle::Fragment*> lingering = {Linger(caller), Linger(caller, 1, 2), Linger(caller)};
    Game::Battle::Fragment* waiting = Linger(caller, 1, 1);  // not lingering: stays free
    manager->Update(kCalledStep);

    Character::CharacterObject* ghost = manager->GetSpawnedGhostA();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetType(), 40);
    EXPECT_GE(ghost->GetKey().id, 10000);
    EXPECT_LT(ghost->GetKey().id, 19999);
    EXPECT_EQ(ghost->hitPoints, 150);
    EXPECT_EQ(ghost->maxHitPoints, 150);
    EXPECT_NE(ghost->flags & 0x2u, 0u);
    EXPECT_EQ(ghost->flags & 0x1u, 0u);
    EXPECT_EQ(ghost->animationSwitch, 1);
    const Math::Vector4 d{ghost->GetWorldMatrix().r[3].x - caller->GetWorldMatrix().r[3].x, 0.0f,
                          ghost->GetWorldMatrix().r[3].z - caller->GetWorldMatrix().r[3].z, 0.0f};
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    EXPECT_GE(distance, 100.0f - 1e-3f);
    EXPECT_LE(distance, 300.0f + 1e-3f);
    for (const Game::Battle::Fragment* f : lingering)
        EXPECT_EQ(f->GetSpawnedGhost(), ghost);
    EXPECT_EQ(lingering[0]->returnJointSlot, 0) << "the first goes to gather point 0";
    EXPECT_EQ(waiting->GetSpawnedGhost(), nullptr);
    EXPECT_TRUE(manager->IsSpawnedGhostInUse(ghost));

    manager->Update(kCalledStep);
    EXPECT_EQ(manager->GetSpawnedGhostA(), ghost) << "one ghost of the family at a time";
    EXPECT_EQ(CountOfKind(40), 1);

    // With nothing bound the new ghost starts at 50.
    Character::CharacterObject* lone = manager->SpawnFragmentGhost(Make(70));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->hitPoints, 50);
    EXPECT_EQ(lone->maxHitPoints, 50);
    EXPECT_EQ(manager->SpawnFragmentGhost(Make(30)), nullptr) << "kind 30 calls up nothing";
}

TEST_F(FragmentCalledGhostsTest, NoNewGhostWhileFiveOfTheFamilyAreEnemies)
{
    struct Case {
        int32_t enemies;
        int32_t called;
    };
    for (const Case c : {Case{5, 0}, Case{4, 1}}) {
        SCOPED_TRACE(c.enemies);
        std::vector<Character::CharacterObject*> made;
        for (int32_t i = 0; i < c.enemies; ++i)
            made.push_back(Make(i % 2 == 0 ? 40 : 41, 0x10));
        Make(40)->flags &= ~0x10u;  // no enemy flag: not counted
        Character::CharacterObject* caller = Make(70);
        Linger(caller);
        const int32_t before = CountOfKind(40) + CountOfKind(41);
        manager->Update(kCalledStep);
        EXPECT_EQ(CountOfKind(40) + CountOfKind(41) - before, c.called);
        manager->Stop();
        manager->Start();
        Character::ReleaseCharactersIf([](const Character::CharacterObject& k) {
            return k.GetType() == 40 || k.GetType() == 41 || k.GetType() == 70;
        });
    }
}

TEST_F(FragmentCalledGhostsTest, FragmentsOfTheFamilyCallUpAnotherNearOneOfItsEnemies)
{
    Character::CharacterObject* member = Make(41, 0x10);
    Linger(member);
    manager->Update(kCalledStep);
    Character::CharacterObject* ghost = manager->GetSpawnedGhostA();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetType(), 41) << "the family's own kind";
}

TEST_F(FragmentCalledGhostsTest, NearThePlayerTheMissingKindIsCalledUp)
{
    ASSERT_NE(MakePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, -1), nullptr);
    struct Case {
        const char* name;
        int32_t alive65;
        int32_t alive66;
        int32_t type;
        int32_t expected;  // 0: nothing, -1: either
    };
    const Case cases[] = {
        {"66 alive", 0, 1, 1, 65},
        {"65 alive", 1, 0, 1, 66},
        {"both alive", 1, 1, 1, 0},
        {"both alive, type 4, four of them", 2, 2, 4, -1},
        {"both alive, type 4, five of them", 3, 2, 4, 0},
        {"none alive", 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < c.alive65; ++i)
            Make(65);
        for (int32_t i = 0; i < c.alive66; ++i)
            Make(66);
        Make(65, 0x200);  // not living: not counted
        Character::CharacterObject* caller = Make(60);
        Linger(caller, c.type);
        manager->Update(kCalledStep);
        Character::CharacterObject* ghost = manager->GetSpawnedGhostB();
        if (c.expected == 0) {
            EXPECT_EQ(ghost, nullptr) << c.name;
        } else {
            ASSERT_NE(ghost, nullptr) << c.name;
            if (c.expected > 0)
                EXPECT_EQ(ghost->GetType(), c.expected) << c.name;
            else
                EXPECT_TRUE(ghost->GetType() == 65 || ghost->GetType() == 66) << c.name;
            EXPECT_EQ(ghost->GetResourceInstance(), 0) << c.name;
            EXPECT_EQ(ghost->hitPoints, Character::kDefaultHitPoints) << "life as created: " << c.name;
        }
        manager->Stop();
        manager->Start();
        Character::ReleaseCharactersIf([](const Character::CharacterObject& k) {
            return k.GetType() == 60 || k.GetType() == 65 || k.GetType() == 66;
        });
    }
    EXPECT_EQ(manager->SpawnNearPlayerGhost(Make(70), 1), nullptr) << "only for kind 60";
}

TEST_F(FragmentCalledGhostsTest, WithoutThePlayerNothingIsCalledUpNearIt)
{
    Character::CharacterObject* caller = Make(60);
    Game::Battle::Fragment* f = Linger(caller);
    manager->Update(kCalledStep);
    EXPECT_EQ(manager->GetSpawnedGhostB(), nullptr);
    EXPECT_EQ(f->GetSpawnedGhost(), nullptr) << "the fragment stays as it was";
}

TEST_F(FragmentCalledGhostsTest, AGhostNoFragmentIsBoundToIsLetGoWithAFadeOut)
{
    Character::CharacterObject* caller = Make(70);
    std::vector<Game::Battle::Fragment*> lingering = {Linger(caller), Linger(caller)};
    manager->Update(kCalledStep);
    Character::CharacterObject* ghost = manager->GetSpawnedGhostA();
    ASSERT_NE(ghost, nullptr);
    lingering[0]->SetSpawnedGhost(nullptr);
    manager->Update(kCalledStep);
    EXPECT_EQ(manager->GetSpawnedGhostA(), ghost) << "one fragment is still bound";
    lingering[1]->SetSpawnedGhost(nullptr);
    manager->Update(kCalledStep);
    EXPECT_EQ(manager->GetSpawnedGhostA(), nullptr);
    EXPECT_NE(ghost->flags & 0x1u, 0u);
    EXPECT_EQ(ghost->flags & 0x2u, 0u);
    EXPECT_EQ(ghost->animationSwitch, 0);
    EXPECT_EQ(ghost->fade0.fadeOutLength, 1.0f);
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, 1.0f);
    EXPECT_EQ(Character::CharacterManager::Find(ghost->GetType(), ghost->GetKey().id), ghost)
        << "it fades as an ordinary character";
}

TEST_F(FragmentCalledGhostsTest, ABoundFragmentLetsGoOfItsGhostWhenItGoes)
{
    Character::CharacterObject* caller = Make(70);
    Game::Battle::Fragment* f = Linger(caller);
    manager->Update(kCalledStep);
    Character::CharacterObject* ghost = manager->GetSpawnedGhostA();
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(f->GetSpawnedGhost(), ghost);
    Character::CharacterManager::ReleaseCharacter(ghost);
    EXPECT_EQ(f->GetSpawnedGhost(), nullptr) << "the handle follows the released ghost";
    EXPECT_EQ(manager->GetSpawnedGhostA(), nullptr);
}

}  // namespace
