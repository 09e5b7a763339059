// Projectiles: the script and target record their kind's load set gives
// them, the shot at a target joint or position, the owner flags that hold
// or end the flight, and the capture that ends it one update later.
#include "item/battle/projectile.h"

#include <gtest/gtest.h>

#include "prg/character/recording_model.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "item/battle/fragment_target.h"
#include "item/item_kinds.h"
#include "item/item_manager.h"
#include "item/script/item_script.h"
#include "qmgl/script/script_context.h"
#include "support/loadset/bank_rig.h"
#include "support/file/file_image.h"
#include "support/item/item_manager_scope.h"
#include "support/item/item_script_program.h"
#include "support/loadset/test_load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"

namespace {

using Math::Vector4;
using testsupport::Floats;
using testsupport::ItemScriptProgram;

// The projectile kind of the tests and its item set.
constexpr int32_t kKind = 23;
constexpr int32_t kScriptSet = 41;
constexpr int32_t kBareKind = 25;
constexpr int32_t kBareSet = 42;

// The shot keeps its argument and gives the flight a second of life; the
// shot and every step measure the distance from the script's position to
// its target position, and every step counts itself.
ItemScriptProgram ShootProgram()
{
    ItemScriptProgram program;
    program.Global("argument", testsupport::kItemCellInteger);
    program.Global("distance", testsupport::kItemCellFloat);
    program.Global("steps", testsupport::kItemCellInteger);
    program.writer.BeginFunction("SHOOT::initialize");
    program.writer.Op(testsupport::kOpPushAddr, program.GlobalCell("argument")).Op(testsupport::kOpAssign, 1);
    program.Call("set_life_time", Floats({1.0f})).Store("get_target_distance", {"distance"}).Return();
    program.Begin("SHOOT::update").Count("steps").Store("get_target_distance", {"distance"}).Return();
    return program;
}

// Publishes the shooting script.
class ScriptItemSet final : public LoadSet {
public:
    ScriptItemSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), m_script("RES:/item/shoot.bin", System::get_game_allocator())
    {
        testsupport::GiveImage(&m_script, System::get_game_allocator(), ShootProgram().Build());
        m_script.TrySetup();
    }
    void Update() override
    {
        if (!IsReady()) {
            if (GetIndex() != kBareSet)
                Publish(System::kSlotItemData, &m_script);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

private:
    System::FileDataResource<void> m_script;
};

template <int32_t Index>
LoadSet* MakeScriptItemSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<ScriptItemSet>(Index, static_cast<int32_t>(instance));
}

class ProjectileTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        testsupport::LoadSetFixture::SetUp();
        m_tables.item[kScriptSet] = {kScriptSet, kKind, System::kNoLoadSet};
        m_tables.item[kBareSet] = {kBareSet, kBareKind, System::kNoLoadSet};
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[kScriptSet] = &MakeScriptItemSet<kScriptSet>;
        m_factories[kBareSet] = &MakeScriptItemSet<kBareSet>;
        m_manager->SetFactoryTable(m_factories);
        ASSERT_NE(Load(kScriptSet), nullptr);
        ASSERT_NE(Load(kBareSet), nullptr);
        m_manager->Update();
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        thrower = Character::CharacterManager::CreateCharacter(28, 1, 0);
        target = Character::CharacterManager::CreateCharacter(2, 2, 0);
        ASSERT_NE(thrower, nullptr);
        ASSERT_NE(target, nullptr);
        // From the thrown item at (1, 2, 3): the target's position is 12
        // away, its joint 11 is 5 away.
        Math::Matrix44 at = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 15, 1}}};
        target->SetWorldMatrix(at);
        skeleton.SetJoints({11});
        skeleton.joints[11].r[3] = Vector4{4.0f, 6.0f, 3.0f, 1.0f};
        target->model = skeleton.Model();
        target->modelOps = &testsupport::RecordingSkeletonOperations();
    }
    void TearDown() override
    {
        target->model = nullptr;
        m_items.reset();
        Character::CharacterManager::Shutdown();
        testsupport::LoadSetFixture::TearDown();
    }

    Item::ItemObject* Throw(int32_t kind)
    {
        return Character::CreateProjectileItem(kind, thrower, Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    }
    static float Float(const Item::ItemScript* script, const char* name)
    {
        float value = -1.0f;
        EXPECT_TRUE(script->GetContext()->GetFloat(&value, name)) << name;
        return value;
    }
    static int32_t Int(const Item::ItemScript* script, const char* name)
    {
        int32_t value = -1;
        EXPECT_TRUE(script->GetContext()->GetInt(&value, name)) << name;
        return value;
    }
    void Aim(Item::Projectile* projectile, int32_t joint)
    {
        Character::CharacterHandle handle;
        handle.character = target;
        Character::CharacterHandle::Link(&handle);
        projectile->SetTarget(&handle, joint);
        Character::CharacterHandle::Unlink(&handle);
    }

    testsupport::RigTables m_tables;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    testsupport::RecordingSkeleton skeleton;
    Character::CharacterObject* thrower = nullptr;
    Character::CharacterObject* target = nullptr;
};

TEST_F(ProjectileTest, AScriptedProjectileShootsAtTheJointOrThePositionOfItsTarget)
{
    Item::ItemObject* item = Throw(kKind);
    Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    ASSERT_NE(projectile, nullptr);
    ASSERT_NE(projectile->GetScript(), nullptr);
    ASSERT_NE(projectile->GetTargetRecord(), nullptr);
    EXPECT_EQ(projectile->GetTargetRecord()->active, 1);
    EXPECT_EQ(projectile->GetTargetRecord()->source, nullptr);
    const Item::ItemScript* script = projectile->GetScript();
    EXPECT_EQ(script->target, item);
    const LoadSet* set = System::LoadSetManager::GetInstance()->FindLoadSet(
        kScriptSet, static_cast<uint32_t>(thrower->GetResourceInstance()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(script->GetResource(), set->FindScriptData()) << "the script holds its image's resource";

    EXPECT_EQ(projectile->GetTargetPosition().x, 0.0f) << "zero without a target";
    Aim(projectile, 11);
    EXPECT_EQ(projectile->GetTargetCharacter(), target);
    projectile->Shoot(4);
    EXPECT_TRUE(script->IsRunning()) << "SHOOT::update";
    EXPECT_EQ(Int(script, "argument"), 4);
    EXPECT_EQ(script->GetMotion().position.z, 3.0f) << "the script takes the item's pose";
    // Measured inside the shot: the pose and joint 11 were in place first.
    EXPECT_FLOAT_EQ(Float(script, "distance"), 5.0f) << "joint 11";

    Aim(projectile, -1);
    ASSERT_TRUE(projectile->Update(0.5f, item));
    EXPECT_EQ(Int(script, "steps"), 1);
    EXPECT_FLOAT_EQ(Float(script, "distance"), 12.0f) << "-1: the character's position";
    EXPECT_EQ(projectile->GetTargetRecord()->position.z, 3.0f) << "the record follows the item";

    // The own handle given back is not linked twice.
    projectile->SetTarget(projectile->GetTargetHandle(), 11);
    EXPECT_EQ(target->GetHandles(), projectile->GetTargetHandle());
    EXPECT_EQ(target->GetHandles()->next, nullptr);
}

// Mended: of the ghosts' item sets only three had their kind, so KAGOME's
// hair, thrown by kind, found no set and flew with no script.
TEST_F(ProjectileTest, KagomesHairFindsItsSetInTheGamesTables)
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    ids->SetTables(nullptr);
    ids->BuildMaps();
    constexpr int32_t kHairSet = 702;
    const int32_t hair = Item::FindItemKind("KAGOME_HAIR");
    ASSERT_EQ(ids->FindItemLoadSet(hair), kHairSet);
    m_factories[kHairSet] = &MakeScriptItemSet<kHairSet>;
    m_manager->SetFactoryTable(m_factories);
    ASSERT_NE(Load(kHairSet, static_cast<uint32_t>(thrower->GetResourceInstance())), nullptr);
    m_manager->Update();
    Item::ItemObject* item = Throw(hair);
    Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    ASSERT_NE(projectile, nullptr);
    ASSERT_NE(projectile->GetScript(), nullptr);
    EXPECT_EQ(projectile->GetScript()->GetResource(),
              m_manager->FindLoadSet(kHairSet, static_cast<uint32_t>(thrower->GetResourceInstance()))->FindScriptData());
    projectile->Shoot(0);
    EXPECT_TRUE(projectile->GetScript()->IsRunning());
}

TEST_F(ProjectileTest, OwnerFlagsHoldTheScriptClockOrEndTheFlight)
{
    Item::ItemObject* item = Throw(kKind);
    Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    ASSERT_NE(projectile, nullptr);
    const Item::ItemScript* script = projectile->GetScript();
    ASSERT_NE(script, nullptr);
    projectile->Shoot(0);
    ASSERT_TRUE(projectile->Update(0.25f, item));
    EXPECT_EQ(script->GetCurrentTime(), 0.25f);
    for (const uint32_t hold : {0x2u, 0x4u}) {
        thrower->flags |= hold;
        item->world.r[3].x = static_cast<float>(hold);
        EXPECT_TRUE(projectile->Update(0.25f, item)) << hold;
        EXPECT_EQ(script->GetCurrentTime(), 0.25f) << "held by " << hold;
        EXPECT_EQ(Int(script, "steps"), 1) << "no step while held by " << hold;
        EXPECT_EQ(projectile->GetTargetRecord()->position.x, static_cast<float>(hold)) << "still updated";
        thrower->flags &= ~hold;
    }
    thrower->flags |= 0x100;
    EXPECT_FALSE(projectile->Update(0.25f, item)) << "0x100 ends it";
    EXPECT_TRUE(script->IsRunning()) << "the owner ended the flight, not the script";
    thrower->flags &= ~0x100u;
    // Half of the second the shot gave is left: it runs out over the next
    // step, and the script stops at the one after.
    EXPECT_TRUE(projectile->Update(0.5f, item));
    EXPECT_FALSE(projectile->Update(0.25f, item)) << "the script stopped";
    EXPECT_FALSE(script->IsRunning());
}

TEST_F(ProjectileTest, ACapturedProjectileIsUpdatedOnceMoreThenEnds)
{
    Item::ItemObject* item = Throw(kKind);
    Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    ASSERT_NE(projectile, nullptr);
    projectile->Shoot(0);
    projectile->GetTargetRecord()->captured = 1;
    EXPECT_TRUE(projectile->Update(1.0f / 60.0f, item));
    EXPECT_EQ(projectile->GetTargetRecord()->active, 0);
    EXPECT_FALSE(projectile->Update(1.0f / 60.0f, item));
}

TEST_F(ProjectileTest, WithoutAScriptThereIsNoRecordNoShotAndTheItemLivesOn)
{
    for (const int32_t kind : {kBareKind, 27}) {  // a set without script; no set at all
        Item::ItemObject* item = Throw(kind);
        Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
        ASSERT_NE(projectile, nullptr) << kind;
        EXPECT_EQ(projectile->GetScript(), nullptr) << kind;
        EXPECT_EQ(projectile->GetTargetRecord(), nullptr) << kind;
        Aim(projectile, 11);
        projectile->Shoot(1);
        thrower->flags |= 0x100;
        EXPECT_TRUE(projectile->Update(1.0f, item)) << "only the common update: " << kind;
        thrower->flags &= ~0x100u;
    }
}

TEST_F(ProjectileTest, DetachReleasesTheScriptAndTheRecordTheCirclesTrack)
{
    Item::ItemObject* item = Throw(kKind);
    Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(item);
    ASSERT_NE(projectile, nullptr);
    Game::Player::SlowFragmentTargetCircle circle(projectile->GetTargetRecord(), 1.0f);
    circle.SetLockLevel(3);
    projectile->Detach(thrower, item);
    EXPECT_EQ(projectile->GetScript(), nullptr);
    EXPECT_EQ(projectile->GetTargetRecord(), nullptr);
    EXPECT_EQ(circle.GetSubject(), nullptr);
    EXPECT_EQ(circle.GetLockLevel(), 0);
    Item::RemoveItem(thrower, item);
}

}  // namespace
