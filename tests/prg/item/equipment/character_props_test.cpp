// Props and projectiles of characters: making them (and what a failure
// leaves), finding, equipping, fading and placing them, the projectile id
// range, launching at the player and the projectile hit test.
#include <gtest/gtest.h>

#include <cmath>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "item/equipment/character_equipment.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"
#include "../../game/player/player_rig.h"

namespace {

using Character::CharacterObject;

// The character flag an attack sets with its pending damage.
constexpr uint32_t kProjectileHitDamageFlag = 0x20;

// The key of a type-9 projectile of the owner.
Item::ItemKey ProjectileKey(int32_t id)
{
    Item::ItemKey key;
    key.kind = 9;
    key.id = static_cast<int16_t>(id);
    return key;
}

Math::Matrix44 PointAt(float x, float y, float z)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

// A work that counts its own destruction.
class CountedWork final : public Item::ItemWork {
public:
    explicit CountedWork(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedWork() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

class CharacterPropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        m_owner = Character::CharacterManager::CreateCharacter(30, 7, 0);
        ASSERT_NE(m_owner, nullptr);
        CharacterObject::SetWorldMatrix(m_owner, PointAt(10.0f, 0.0f, 20.0f));
    }
    void TearDown() override
    {
        for (CharacterObject* c : {m_owner, m_other})
            if (c != nullptr)
                Item::ReleaseItemsOfCharacter(c);
        Game::Buddy::ClearBuddyCharacter();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
    }
    // A player standing at the origin with a hit volume of radius 20 and
    // height 100.
    Game::Player::PlayerObject* MakePlayer()
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        EXPECT_NE(c, nullptr);
        Game::Player::PlayerObject* player = c != nullptr ? Game::Player::CreatePlayerObject(0, c) : nullptr;
        EXPECT_NE(player, nullptr);
        if (player != nullptr) {
            player->hitVolumeRadius = 20.0f;
            player->hitVolumeHeight = 100.0f;
        }
        return player;
    }
    Item::CharacterEquipment* PropOf(Item::ItemObject* item) const
    {
        return Item::GetTypedWork<Item::CharacterEquipment>(item);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    CharacterObject* m_owner = nullptr;
    CharacterObject* m_other = nullptr;
};

TEST_F(CharacterPropsTest, CreatedObjectsCarryTheirKeyWorkAndStartingState)
{
    testsupport::RecordingAllocator arena;
    void* memory = arena.Allocate(sizeof(Item::CharacterEquipment), nullptr);
    ASSERT_NE(memory, nullptr);
    Item::WorkHolder holder(::new (memory) Item::CharacterEquipment(), &arena);
    Item::ItemWork* work = holder.GetWork();
    Item::ItemObject* item = Character::CreateEquipmentObject(&holder, 61, 7, m_owner);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(holder.GetWork(), nullptr) << "the work moved out of the holder";
    EXPECT_EQ(item->key.kind, 61);
    EXPECT_EQ(item->key.category, 4);
    EXPECT_EQ(item->key.id, 7);
    EXPECT_EQ(item->work, work);
    EXPECT_EQ(Item::GetTypedWork<Item::CharacterEquipment>(item), work);
    EXPECT_FLOAT_EQ(item->fade.GetWeight(), 1.0f) << "no fade in force";
    EXPECT_EQ(item->fade.fadeInRemaining, -1.0f);
    EXPECT_EQ(item->mainPassAlpha, 1.0f);
    EXPECT_EQ(item->effect, -1);
    EXPECT_EQ(item->hiddenWhileRaised, 0);
    EXPECT_EQ(item->spotShadow, 1);
    EXPECT_EQ(item->shadow, 1);
    ASSERT_NE(item->transformTable, nullptr);
    item->world = PointAt(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(item->transformTable->getPosition(item)->y, 2.0f);
    EXPECT_EQ(item->transformTable->getJointPosition(item, 5).z, 3.0f) << "without a model: its own position";
    EXPECT_EQ(item->owner, m_owner);
    EXPECT_EQ(Character::FindEquipmentObject(m_owner, 61), item);
    EXPECT_EQ(Character::FindEquipmentObject(m_owner, 62), nullptr);
    EXPECT_EQ(arena.LiveCount(), 2) << "the object came from the holder's arena";
    const qmgl::S_ALLOCATION_TAG* tag = arena.GetAllocationTag(item);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, 48);

    Item::WorkHolder empty;
    EXPECT_EQ(Character::CreateEquipmentObject(&empty, 61, 7, m_owner), nullptr);
    Item::ReleaseItemsOfCharacter(m_owner);
    EXPECT_EQ(arena.LiveCount(), 0);
}

TEST_F(CharacterPropsTest, AFailedAllocationDestroysTheHandedOverWork)
{
    testsupport::RecordingAllocator arena;
    for (bool projectile : {false, true}) {
        int destroyed = 0;
        void* memory = arena.Allocate(sizeof(CountedWork), nullptr);
        ASSERT_NE(memory, nullptr);
        Item::WorkHolder holder(::new (memory) CountedWork(&destroyed), &arena);
        arena.FailNext(1);
        Item::ItemObject* item = projectile ? Character::CreateProjectileObject(&holder, 3, 7, m_owner)
                                           : Character::CreateEquipmentObject(&holder, 3, 7, m_owner);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(destroyed, 1) << "projectile " << projectile;
        EXPECT_EQ(arena.LiveCount(), 0) << "projectile " << projectile;
        EXPECT_EQ(holder.GetWork(), nullptr);
        EXPECT_EQ(Item::CollectItemsOfOwner(m_owner).count, 0u);
    }
}

TEST_F(CharacterPropsTest, EquipAtMakesAnAbsentPropWithTheOwnIdAndEquipsItByTheEulerTransform)
{
    const float ax = 0.3f, ay = -0.7f, az = 1.1f;
    Character::EquipAt(m_owner, 50, 21, Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f}, Math::Vector4{ax, ay, az, 0.0f});
    Item::ItemObject* item = Character::FindEquipmentObject(m_owner, 50);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->key.id, 7) << "the owner's own id";
    Item::CharacterEquipment* prop = PropOf(item);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetJoint(), 21);
    // The transform is the rotation about x, then y, then z (row vectors).
    const Math::Matrix44 m = prop->GetLocal();
    const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    const float expected[4][4] = {{cz * cy, sz * cy, -sy, 0},
                                  {cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx, 0},
                                  {cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx, 0},
                                  {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r) {
        const float* row = &m.r[r].x;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(row[k], expected[r][k], 1e-6f) << r << "," << k;
    }

    // A second call finds the prop; the plain form has no rotation; the
    // take-off reaches the same work.
    Character::EquipAtPosition(m_owner, 50, 3, Math::Vector4{4.0f, 5.0f, 6.0f, 0.0f});
    EXPECT_EQ(Item::CollectItemsOfOwner(m_owner).count, 1u);
    EXPECT_EQ(prop->GetJoint(), 3);
    EXPECT_EQ(prop->GetLocal().r[0].x, 1.0f);
    EXPECT_EQ(prop->GetLocal().r[1].y, 1.0f);
    EXPECT_EQ(prop->GetLocal().r[3].z, 6.0f);
    Character::UnequipObject(m_owner, 51);
    EXPECT_EQ(prop->GetJoint(), 3) << "another prop's take-off";
    Character::UnequipObject(m_owner, 50);
    EXPECT_EQ(prop->GetJoint(), -1);
}

TEST_F(CharacterPropsTest, APropMadeForACharacterWithATargetIsHeldByThatTarget)
{
    m_other = Character::CharacterManager::CreateCharacter(1, 3, 0);
    ASSERT_NE(m_other, nullptr);
    Character::ActOwnerRecord record;
    record.target.character = m_other;
    m_owner->blackboard.GetPointer(Act::Keys::OwnerRecord) = &record;
    Item::ItemObject* item = Character::CreateEquipmentForCharacter(m_owner, 64);
    m_owner->blackboard.GetPointer(Act::Keys::OwnerRecord) = nullptr;
    ASSERT_NE(item, nullptr);
    Item::CharacterEquipment* prop = PropOf(item);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetTarget(), m_other);
    EXPECT_EQ(prop->GetTargetJoint(), 2);
    EXPECT_EQ(prop->GetJoint(), -1) << "held, not equipped";
    EXPECT_EQ(record.target.character, m_other) << "the record's own handle stays";
}

TEST_F(CharacterPropsTest, VisibilityFollowsTheFadeAndPositionFallsBackToTheCharacter)
{
    EXPECT_FALSE(Character::IsEquipmentVisible(m_owner, 50));
    EXPECT_EQ(Character::FadeEquipmentObject(m_owner, 50, false, 1.0f), nullptr);
    const Math::Vector4 absent = Character::GetEquipmentPosition(m_owner, 50);
    EXPECT_EQ(absent.x, 10.0f);
    EXPECT_EQ(absent.z, 20.0f);

    Item::ItemObject* item = Character::CreateEquipmentForCharacter(m_owner, 50);
    ASSERT_NE(item, nullptr);
    item->world = PointAt(-4.0f, 5.0f, 6.0f);
    EXPECT_EQ(Character::GetEquipmentPosition(m_owner, 50).x, -4.0f);
    EXPECT_TRUE(Character::IsEquipmentVisible(m_owner, 50));

    // Hiding is a fall: visible while it runs, hidden once it has ended.
    EXPECT_EQ(Character::FadeEquipmentObject(m_owner, 50, false, 1.0f), item);
    item->fade.Update(0.5f);
    EXPECT_NEAR(item->fade.GetWeight(), 0.5f, 1e-6f);
    EXPECT_TRUE(Character::IsEquipmentVisible(m_owner, 50));
    item->fade.Update(0.5f);
    EXPECT_FALSE(Character::IsEquipmentVisible(m_owner, 50));
    // Showing is a rise towards 1.
    Character::FadeEquipmentObject(m_owner, 50, true, 2.0f);
    item->fade.Update(0.5f);
    EXPECT_NEAR(item->fade.GetWeight(), 0.25f, 1e-6f);
    item->fade.Update(1.5f);
    EXPECT_FLOAT_EQ(item->fade.GetWeight(), 1.0f);

    // The blackboard form asks the owner record's acting character.
    Character::ActOwnerRecord record;
    record.acting = m_owner;
    Act::Blackboard bb;
    bb.GetPointer(Act::Keys::OwnerRecord) = &record;
    EXPECT_TRUE(Act::IsEquipmentVisible(bb, 50));
    EXPECT_FALSE(Act::IsEquipmentVisible(bb, 51));
    // In the decision pass nothing acts yet: the owner answers.
    record.acting = nullptr;
    record.owner = m_owner;
    EXPECT_TRUE(Act::IsEquipmentVisible(bb, 50));
    record.owner = nullptr;
    EXPECT_FALSE(Act::IsEquipmentVisible(bb, 50));
}

TEST_F(CharacterPropsTest, ProjectilesTakeTheFirstFreeIdOfTheOwnersRangeUntilItIsFull)
{
    const Math::Vector4 placement{1.0f, 2.0f, 3.0f, 0.0f};
    Item::ItemObject* first = Character::CreateProjectile(9, m_owner, placement);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key.id, 30 * 256) << "type 30 starts at 7680";
    EXPECT_NE(Item::GetTypedWork<Item::Projectile>(first), nullptr);
    EXPECT_EQ(first->world.r[0].x, 1.0f);
    EXPECT_EQ(first->world.r[3].y, 2.0f);
    EXPECT_EQ(first->world.r[3].w, 1.0f);
    Item::ItemObject* last = nullptr;
    for (int i = 1; i < 255; ++i) {
        last = Character::CreateProjectile(9, m_owner, placement);
        ASSERT_NE(last, nullptr) << i;
    }
    EXPECT_EQ(last->key.id, 30 * 256 + 254);
    const uint64_t before = Item::CollectItemsOfOwner(m_owner).count;
    EXPECT_EQ(Character::CreateProjectile(9, m_owner, placement), nullptr) << "7680 to 7934 all taken";
    EXPECT_EQ(Item::CollectItemsOfOwner(m_owner).count, before);
    EXPECT_NE(Character::CreateProjectileItem(10, m_owner, placement), nullptr) << "another type has its own keys";

    // A freed id is taken again.
    Item::ItemObject* second = Item::FindItemOfOwnerById(ProjectileKey(30 * 256 + 1), m_owner);
    ASSERT_NE(second, nullptr);
    Item::RemoveItem(m_owner, second);
    Item::ItemObject* again = Character::CreateProjectile(9, m_owner, placement);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->key.id, 30 * 256 + 1);
}

TEST_F(CharacterPropsTest, LaunchAtThePlayerAimsThroughATemporaryHandleAndDoesNothingOnAFullRange)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    CharacterObject* target = player->GetCharacter();
    Character::ActOwnerRecord record;
    record.acting = m_owner;
    Act::Blackboard bb;
    bb.GetPointer(Act::Keys::OwnerRecord) = &record;
    Character::LaunchProjectileAtPlayer(&bb, 9, Math::Vector4{0, 0, 0, 0}, 11, 4);
    Item::ItemObject* item = Item::FindItemOfOwnerById(ProjectileKey(30 * 256), m_owner);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(Item::GetTypedWork<Item::Projectile>(item), nullptr);
    const Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    EXPECT_EQ(projectile->GetTargetCharacter(), target);
    EXPECT_EQ(projectile->GetTargetJoint(), 11);
    EXPECT_EQ(target->GetHandles(), projectile->GetTargetHandle()) << "the temporary handle is gone, the projectile's stays";
    EXPECT_EQ(target->GetHandles()->next, nullptr);

    for (int i = 1; i < 255; ++i)
        ASSERT_NE(Character::CreateProjectile(9, m_owner, Math::Vector4{}), nullptr);
    const uint64_t before = Item::CollectItemsOfOwner(m_owner).count;
    Character::LaunchProjectileAtPlayer(&bb, 9, Math::Vector4{0, 0, 0, 0}, 11, 4);
    EXPECT_EQ(Item::CollectItemsOfOwner(m_owner).count, before);
}

TEST_F(CharacterPropsTest, ProjectileHitsReachThePlayerAndTheCompanionInsideTheirVolumes)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    CharacterObject* target = player->GetCharacter();
    m_other = Character::CharacterManager::CreateCharacter(2, 4, 0);
    ASSERT_NE(m_other, nullptr);
    CharacterObject::SetWorldMatrix(m_other, PointAt(200.0f, 0.0f, 0.0f));
    Game::Buddy::BuddyWork* companion = Game::Buddy::SetBuddyCharacter(m_other);
    ASSERT_NE(companion, nullptr);
    companion->hitVolumeRadius = 20.0f;
    companion->hitVolumeHeight = 100.0f;

    Item::ItemObject* item = Character::CreateProjectile(9, m_owner, Math::Vector4{});
    ASSERT_NE(item, nullptr);
    const Character::EquipmentHit hit{0x10, 25, 0.3f};
    // What a hit leaves on each victim, cleared before every case.
    const auto clearHits = [&] {
        for (CharacterObject* victim : {target, m_other}) {
            victim->pendingDamage = 0;
            victim->flags &= ~kProjectileHitDamageFlag;
        }
        player->SetAttackCode(0);
        player->SetPendingWetness(0.0f);
        player->SetHitDirection(Math::Vector4{});
        companion->hitKindBits = 0;
        companion->pendingWetness = 0.0f;
        companion->hitDirection = Math::Vector4{};
    };
    struct Case {
        const char* name;
        Math::Vector4 at;
        bool hits;
        bool onPlayer;
        bool onCompanion;
    } cases[] = {
        {"inside the player's volume", {5.0f, 50.0f, 5.0f, 1}, true, true, false},
        {"above the player's volume", {5.0f, 101.0f, 5.0f, 1}, false, false, false},
        {"beside the player's volume", {21.0f, 50.0f, 0.0f, 1}, false, false, false},
        {"inside the companion's volume", {210.0f, 10.0f, 0.0f, 1}, true, false, true},
    };
    for (const Case& c : cases) {
        clearHits();
        item->world.r[3] = c.at;
        EXPECT_EQ(Character::TestProjectileHit(item, &hit), c.hits) << c.name;
        EXPECT_EQ(target->pendingDamage, c.onPlayer ? 25 : 0) << c.name;
        EXPECT_EQ((target->flags & kProjectileHitDamageFlag) != 0, c.onPlayer) << c.name;
        EXPECT_EQ(m_other->pendingDamage, c.onCompanion ? 25 : 0) << c.name;
        EXPECT_EQ((m_other->flags & kProjectileHitDamageFlag) != 0, c.onCompanion) << c.name;
        if (c.onPlayer) {
            EXPECT_EQ(player->GetAttackCode(), 0x10) << c.name;
            EXPECT_FLOAT_EQ(player->GetPendingWetness(), 0.3f) << c.name;
            // The hit point goes in with w 0: the direction's w is the
            // player's 1 minus it.
            EXPECT_FLOAT_EQ(player->GetHitDirection().x, -0.70710677f) << c.name;
            EXPECT_EQ(player->GetHitDirection().w, 1.0f) << c.name;
        }
        if (c.onCompanion) {
            EXPECT_EQ(companion->hitKindBits, 0x10) << c.name;
            EXPECT_FLOAT_EQ(companion->pendingWetness, 0.3f) << c.name;
            EXPECT_FLOAT_EQ(companion->hitDirection.x, -1.0f) << c.name;
            EXPECT_EQ(companion->hitDirection.w, 1.0f) << c.name;
        }
    }

    // Without a hit record the test still answers, applying nothing.
    clearHits();
    item->world.r[3] = Math::Vector4{0.0f, 50.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Character::TestProjectileHit(item, nullptr));
    EXPECT_EQ(target->pendingDamage, 0);
    EXPECT_EQ(target->flags & kProjectileHitDamageFlag, 0u);
    EXPECT_EQ(player->GetAttackCode(), 0);

    // A player held in a grasp is not hit.
    target->GetActLink().linked = 1;
    EXPECT_FALSE(Character::TestProjectileHit(item, &hit));
    target->GetActLink().linked = 0;

    // A prop never hits.
    Item::ItemObject* prop = Character::CreateEquipmentForCharacter(m_owner, 50);
    ASSERT_NE(prop, nullptr);
    prop->world.r[3] = Math::Vector4{0.0f, 50.0f, 0.0f, 1.0f};
    EXPECT_FALSE(Character::TestProjectileHit(prop, &hit));
}

// The player and the companion are struck inside the upright cylinders of
// the capsules they join the collision world with (hers: radius 50, top
// 80 + 32.5 + 50 above her feet; the companion's: radius 30, top 160), and
// only while they have them.
TEST_F(CharacterPropsTest, ThrownObjectsStrikeWithinTheCollisionCapsules)
{
    testsupport::RecordingAllocator collisionArena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);

    CharacterObject* target =
        Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
    ASSERT_NE(target, nullptr);
    Game::Player::PlayerObject* player = Game::Player::CreatePlayerObject(0, target);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->AttachToCollisionWorld(&world, target->GetWorldMatrix().r[3]));
    m_other = Character::CharacterManager::CreateCharacter(2, 4, 0);
    ASSERT_NE(m_other, nullptr);
    CharacterObject::SetWorldMatrix(m_other, PointAt(500.0f, 0.0f, 0.0f));
    Game::Buddy::BuddyWork* companion = Game::Buddy::SetBuddyCharacter(m_other);
    ASSERT_NE(companion, nullptr);
    companion->CreateCollisionBody(&world, nullptr, system);
    ASSERT_NE(companion->GetCollisionBody(), nullptr);

    Item::ItemObject* item = Character::CreateProjectile(9, m_owner, Math::Vector4{});
    ASSERT_NE(item, nullptr);
    const Character::EquipmentHit hit{0x10, 25, 0.0f};
    struct Case {
        const char* name;
        Math::Vector4 at;
        bool onPlayer;
        bool onCompanion;
    };
    const Case cases[] = {
        {"the player's chest", {0.0f, 120.0f, 0.0f, 1}, true, false},
        {"within her radius", {49.0f, 60.0f, 0.0f, 1}, true, false},
        {"outside her radius", {51.0f, 60.0f, 0.0f, 1}, false, false},
        {"under her capsule's top", {0.0f, 162.0f, 0.0f, 1}, true, false},
        {"over her capsule's top", {0.0f, 163.0f, 0.0f, 1}, false, false},
        {"within the companion's radius", {529.0f, 60.0f, 0.0f, 1}, false, true},
        {"outside the companion's radius", {531.0f, 60.0f, 0.0f, 1}, false, false},
        {"under the companion's top", {500.0f, 159.0f, 0.0f, 1}, false, true},
        {"over the companion's top", {500.0f, 161.0f, 0.0f, 1}, false, false},
    };
    for (const Case& c : cases) {
        for (CharacterObject* victim : {target, m_other})
            victim->pendingDamage = 0;
        item->world.r[3] = c.at;
        EXPECT_EQ(Character::TestProjectileHit(item, &hit), c.onPlayer || c.onCompanion) << c.name;
        EXPECT_EQ(target->pendingDamage, c.onPlayer ? 25 : 0) << c.name;
        EXPECT_EQ(m_other->pendingDamage, c.onCompanion ? 25 : 0) << c.name;
    }

    // Out of the world, neither has a volume left.
    qmgl::CCollisionWorld* none = nullptr;
    EXPECT_FALSE(player->AttachToCollisionWorld(&none, target->GetWorldMatrix().r[3]));
    item->world.r[3] = Math::Vector4{0.0f, 120.0f, 0.0f, 1.0f};
    EXPECT_FALSE(Character::TestProjectileHit(item, &hit)) << "the player without her capsule";
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(m_other), nullptr) << "a new work, without a body";
    item->world.r[3] = Math::Vector4{500.0f, 120.0f, 0.0f, 1.0f};
    EXPECT_FALSE(Character::TestProjectileHit(item, &hit)) << "the companion without her body";
    // Their own collision bodies came from this system too.
    Game::Buddy::ClearBuddyCharacter();
    Game::Player::ClearPlayerCharacter();
    Character::CharacterManager::ReleaseCharacter(target);
    Character::CharacterManager::ReleaseCharacter(m_other);
    m_other = nullptr;
    world->Clear();
    world->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(collisionArena.LiveCount(), 0) << "the capsules went with their owners' release";
}

TEST_F(CharacterPropsTest, TestEquipmentHitWritesTheObjectTypeOnlyOnAHit)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Item::ItemObject* item = Character::CreateProjectile(9, m_owner, Math::Vector4{300.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(Character::TestEquipmentHit(m_owner, item, nullptr));
    EXPECT_EQ(m_owner->blackboard.FindInt(Act::Keys::HitObjectType), -1);
    EXPECT_EQ(m_owner->blackboard.Find(Act::Keys::HitObjectType), nullptr) << "no key made on a miss";
    item->world.r[3] = Math::Vector4{0.0f, 10.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Character::TestEquipmentHit(m_owner, item, nullptr));
    EXPECT_EQ(m_owner->blackboard.FindInt(Act::Keys::HitObjectType), 9);
    EXPECT_TRUE(Character::TestEquipmentHit(nullptr, item, nullptr)) << "no character to tell";
}

}  // namespace
