// Placing objects: the scene-context and load-set gates, the short types'
// vertical scale, the placed items' effect, the finders and releases, and
// the companion's yaw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/simple_character_work.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_spawn.h"
#include "item/equipment/costume_data.h"
#include "game/player/player_object.h"
#include "item/put/put_scene_context.h"
#include "item/put/dummy_item.h"
#include "item/item_manager.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/math/trig.h"
#include "support/log_capture.h"
#include "support/loadset/bank_rig.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/loadset/test_load_set.h"

namespace {

using Item::PutItem;
using Math::Vector4;

// Character sets of the rig: set 10 holds type 7 and owns item set 20.
constexpr int32_t kOwnerType = 7;
constexpr int32_t kShortSet18 = 70;
constexpr int32_t kShortSet14 = 71;
constexpr int32_t kSimpleSet = 72;
constexpr int32_t kPlayerSet = 73;

template <int32_t Index>
LoadSet* MakePutTestSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<testsupport::TestLoadSet>(Index, static_cast<int32_t>(instance));
}

class PutObjectsTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        testsupport::LoadSetFixture::SetUp();
        m_tables.character[kShortSet18].characterId = 18;
        m_tables.character[kShortSet14].characterId = 14;
        m_tables.character[kSimpleSet].characterId = 75;
        m_tables.character[kPlayerSet].characterId = 3;  // player kind 2
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[testsupport::kRigItemOwner] = &MakePutTestSet<testsupport::kRigItemOwner>;
        m_factories[testsupport::kRigItemSet] = &MakePutTestSet<testsupport::kRigItemSet>;
        m_factories[kShortSet18] = &MakePutTestSet<kShortSet18>;
        m_factories[kShortSet14] = &MakePutTestSet<kShortSet14>;
        m_factories[kSimpleSet] = &MakePutTestSet<kSimpleSet>;
        m_factories[kPlayerSet] = &MakePutTestSet<kPlayerSet>;
        m_manager->SetFactoryTable(m_factories);
        for (const int32_t set : {testsupport::kRigItemOwner, testsupport::kRigItemSet, kShortSet18, kShortSet14, kSimpleSet, kPlayerSet})
            ASSERT_NE(Load(set), nullptr);
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        owner = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        Game::Player::ClearPlayerCharacter();
        Item::SetPutSceneContext(nullptr, nullptr);
        m_items.reset();
        Character::CharacterManager::Shutdown();
        testsupport::LoadSetFixture::TearDown();
    }
    void Ready(std::initializer_list<int32_t> sets)
    {
        for (int32_t set : sets)
            testsupport::g_readyIndices.insert(set);
        m_manager->Update();
    }

    testsupport::RigTables m_tables;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    Character::CharacterObject* owner = nullptr;
};

TEST_F(PutObjectsTest, NothingIsPutBeforeTheSceneAndNoCharacterBeforeItsItemSetsAreReady)
{
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet});
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "no scene yet";
    EXPECT_EQ(PutItem::PutAtPosition(4, 31, 5, Vector4{}, 0.0f, 0).item, nullptr);
    EXPECT_EQ(Character::CharacterManager::GetCount(), 1);

    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    EXPECT_EQ(PutItem::PutAtPosition(9, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "another kind";
    Character::CharacterObject* placed =
        PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Math::kHalfPi, 0).character;
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetWorldMatrix().r[0].z, -1.0f, 1e-6f) << "turned by the yaw";
    EXPECT_EQ(placed->GetWorldMatrix().r[3].y, 2.0f);
}

// The put item's setter and the story's are one: either name arms Put and
// a null context clears the owner with it.
TEST_F(PutObjectsTest, AGhostPutTellsTheLogItAppearedAndOtherCharactersDoNot)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kSimpleSet});
    testsupport::LogCapture log;
    EXPECT_EQ(PutItem::PutAtPosition(1, 75, 9, Vector4{}, 0.0f, 3).character, nullptr) << "not in instance 3";
    ASSERT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    ASSERT_NE(PutItem::PutAtPosition(1, 75, 2, Vector4{}, 0.0f, 0).character, nullptr);
    EXPECT_EQ(log.LinesStartingWith("ghost: "), std::vector<std::string>{"ghost: appeared, type 75, id 2"});
}

TEST_F(PutObjectsTest, TheSpawnContextIsThePutSceneContext)
{
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet});
    int32_t scene = 0;
    PutItem::SetSpawnContext(&scene, owner);
    EXPECT_EQ(Item::GetPutSceneContext(), &scene);
    EXPECT_EQ(Item::GetPutOwner(), owner);
    EXPECT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    PutItem::SetSpawnContext(nullptr, owner);
    EXPECT_EQ(Item::GetPutOwner(), nullptr);
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 6, Vector4{}, 0.0f, 0).character, nullptr);
}

TEST_F(PutObjectsTest, ACharacterWaitsForItsItemSetThenTheSameCallSucceeds)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner});
    EXPECT_FALSE(Item::AreDependentLoadSetsReady(testsupport::kRigItemOwner, 0));
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "item set loading";
    Ready({testsupport::kRigItemSet});
    EXPECT_TRUE(Item::AreDependentLoadSetsReady(testsupport::kRigItemOwner, 0));
    EXPECT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 6, Vector4{}, 0.0f, 3).character, nullptr) << "not in instance 3";
}

TEST_F(PutObjectsTest, TheShortTypesGetTheirVerticalScale)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kShortSet18, kShortSet14});
    const struct {
        int32_t type;
        float scale;
    } cases[] = {{18, 0.925f}, {14, 0.885f}, {kOwnerType, 1.0f}};
    for (const auto& c : cases) {
        Character::CharacterObject* placed = PutItem::PutAtPosition(1, c.type, 9, Vector4{}, 0.0f, 0).character;
        ASSERT_NE(placed, nullptr) << c.type;
        EXPECT_FLOAT_EQ(placed->motion.GetRootAxisScale().y, c.scale) << c.type;
        EXPECT_FLOAT_EQ(placed->motion.GetRootAxisScale().x, 1.0f) << c.type;
    }
}

TEST_F(PutObjectsTest, PlacedItemsCarryEffect33ExceptKind32AndLoseItOnRelease)
{
    testsupport::EffectManagerRig effects;
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Item::ItemObject* hozuki = PutItem::PutAtPosition(4, 32, 1, Vector4{}, 0.0f, 0).item;
    ASSERT_NE(hozuki, nullptr);
    EXPECT_EQ(hozuki->effect, -1);
    EXPECT_TRUE(effects.Calls().empty());
    Item::ItemObject* dummy = PutItem::PutAtPosition(4, Item::kItemKindDummyItem, 2, Vector4{5, 6, 7, 1}, 0.0f, 0).item;
    ASSERT_NE(dummy, nullptr);
    EXPECT_NE(Item::GetTypedWork<Item::DummyItem>(dummy), nullptr);
    EXPECT_EQ(dummy->shadow, 0);
    EXPECT_EQ(dummy->owner, owner) << "filed under the put owner";
    const int32_t handle = dummy->effect;
    ASSERT_NE(handle, -1);
    ASSERT_EQ(effects.Calls().size(), 1u);
    EXPECT_EQ(effects.Calls()[0].number, 33);

    Item::ItemKey key = dummy->key;
    EXPECT_EQ(Item::FindSpawnedObject(key).item, dummy);
    Item::ReleaseSpawnedObject(Item::FindSpawnedObject(key));
    EXPECT_FALSE(effects.IsLive(handle)) << "its effect goes with it";
    EXPECT_EQ(Item::FindSpawnedObject(key).item, nullptr);
}

TEST_F(PutObjectsTest, TheFindersKnowCharactersAndPutItemsOnly)
{
    Item::ItemKey key;
    key.kind = 2;
    key.category = 1;
    key.id = 1;
    EXPECT_EQ(Item::FindSpawnedObject(key).character, owner);
    key.category = 2;
    const Item::PutObject none = Item::FindSpawnedObject(key);
    EXPECT_EQ(none.character, nullptr);
    EXPECT_EQ(none.item, nullptr);
    key.category = 1;
    Item::ReleaseSpawnedObject(Item::FindSpawnedObject(key));
    EXPECT_EQ(Character::CharacterManager::GetCount(), 0);
    owner = nullptr;
    Item::ReleaseSpawnedObject(Item::PutObject{});
}

TEST_F(PutObjectsTest, TheCompanionFacesWhereThePlayerFaces)
{
    const struct {
        Vector4 forward;
        float yaw;
    } cases[] = {{{1, 0, 0, 0}, Math::kHalfPi},   {{-1, 0, 0, 0}, -Math::kHalfPi}, {{0, 0, 1, 0}, 0.0f},
                 {{0, 0, -1, 0}, Math::kPi},      {{2, 5, 2, 0}, Math::kHalfPi / 2.0f}, {{0, 1, 0, 0}, Math::kHalfPi}};
    for (const auto& c : cases)
        EXPECT_NEAR(Game::Player::CompanionYawFor(c.forward), c.yaw, 1e-5f) << c.forward.x << "," << c.forward.z;
}

TEST_F(PutObjectsTest, TheCompanionStandsAtThePlayerTurnedAsItAndGoesAgainOnRelease)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kSimpleSet});
    EXPECT_EQ(Game::Player::SpawnCompanion(kOwnerType), nullptr) << "no player";
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(1, 3, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, character), nullptr);
    for (const float facing : {1.0f, -1.0f}) {
        // Forward (row 2) along +X or -X.
        Math::Matrix44 world{{{0, 0, -facing, 0}, {0, 1, 0, 0}, {facing, 0, 0, 0}, {4, 0, 9, 1}}};
        character->SetWorldMatrix(world);
        Character::CharacterObject* companion = Game::Player::SpawnCompanion(kOwnerType);
        ASSERT_NE(companion, nullptr) << facing;
        EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), companion);
        EXPECT_EQ(companion->GetKey().id, 1);
        EXPECT_NEAR(companion->GetWorldMatrix().r[2].x, facing, 1e-6f) << "yaw " << facing * Math::kHalfPi;
        EXPECT_EQ(companion->GetWorldMatrix().r[3].z, 9.0f);
        const int64_t before = Character::CharacterManager::GetCount();
        Game::Player::ReleaseCompanion();
        EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
        EXPECT_EQ(Character::CharacterManager::GetCount(), before - 1);
    }
    Game::Player::ReleaseCompanion();  // none: nothing

    // Types 74-76 take the reduced step.
    Character::CharacterObject* simple = PutItem::PutAtPosition(1, 75, 2, Vector4{}, 0.0f, 0).character;
    ASSERT_NE(simple, nullptr);
    EXPECT_NE(dynamic_cast<Character::SimpleCharacterWork*>(simple->work), nullptr);
}

TEST_F(PutObjectsTest, ThePlayerSpawnsOnceItsSetIsReadyAsThePlayerWithItsFixedParts)
{
    EXPECT_FALSE(Game::Player::SpawnPlayer(2, Vector4{1, 2, 3, 1}, 0.0f)) << "its set is loading";
    EXPECT_FALSE(Game::Player::SpawnPlayer(7, Vector4{}, 0.0f)) << "no such kind";
    Ready({kPlayerSet});
    ASSERT_TRUE(Game::Player::SpawnPlayer(2, Vector4{1, 2, 3, 1}, Math::kHalfPi));
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetType(), 3);
    EXPECT_EQ(player->GetKey().id, 0);
    EXPECT_EQ(player->flags & 0x10u, 0u);
    EXPECT_FLOAT_EQ(player->motion.GetRootAxisScale().y, 0.925f);
    EXPECT_NEAR(player->GetWorldMatrix().r[2].x, 1.0f, 1e-6f);
    std::vector<::CostumePart> fixed;
    CostumeData::CollectFixedParts(3, fixed);
    EXPECT_GE(Item::CollectItemsOfOwner(player).count, fixed.size()) << "its fixed parts";
    Game::Player::ReleasePlayer();
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);
    EXPECT_EQ(Character::CharacterManager::FindByKey(Character::CharacterKey{3, 1, 0}), nullptr);
}

}  // namespace
