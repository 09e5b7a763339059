// Equipment on Attach: its model from the item load set of the owner's
// instance (the chain's first model), kept when the item has one; the hand
// lights' projector textures; the target position; the target set through
// the equipment's own handle. (The script of the load set:
// equipment_script_test.cpp.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "character/model/factory_model_operations.h"
#include "item/equipment/character_equipment.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "item/equipment/projector_textures.h"
#include "qmgl/device/texture/texture.h"
#include "support/loadset/bank_rig.h"
#include "support/device/counting_model_device.h"
#include "support/file/file_image.h"
#include "support/model/g1m_model_fixture.h"
#include "support/device/g1t_writer.h"
#include "support/item/item_manager_scope.h"
#include "support/package_writer.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/texture_data_resource.h"

namespace {

// The item kind of the test's equipment (a ghost's staff) and its load set.
constexpr int32_t kStaffKind = 20;
constexpr int32_t kStaffSet = 650;

// An item set that publishes a model package of one three-joint model.
class StaffLoadSet final : public LoadSet {
public:
    StaffLoadSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), m_package("RES:/character/test/staff.gmpk", System::get_character_allocator())
    {
        testsupport::ModelPackageSpec spec;
        spec.blobs = {testsupport::JointModelFile(3)};
        spec.entries = {testsupport::ModelPackageEntrySpec{-2, 0, -1, -1}};
        spec.names = {"STAFF"};
        testsupport::GiveImage(&m_package, System::get_character_allocator(),
                               testsupport::BuildModelPackage(spec).bytes);
        m_package.TrySetup(nullptr);
    }
    void Update() override
    {
        if (!IsReady()) {
            Publish(System::kSlotModelPackage, &m_package);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

private:
    System::ModelPackageResource m_package;
};

LoadSet* MakeStaffLoadSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<StaffLoadSet>(kStaffSet, static_cast<int32_t>(instance));
}

class EquipmentLoadSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tables->item[kStaffSet] = {kStaffSet, kStaffKind, System::kNoLoadSet};
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables->view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        ASSERT_EQ(System::LoadSetIdHelper::GetInstance()->FindItemLoadSet(kStaffKind), kStaffSet);
        m_factories[kStaffSet] = &MakeStaffLoadSet;
        m_manager = System::LoadSetManager::GetInstance();
        m_manager->SetFactoryTable(m_factories.data());
        ASSERT_NE(m_manager->Load(kStaffSet, System::get_game_allocator(), 0), nullptr);
        m_manager->Update();
        Character::CharacterManager::Initialize();
        owner = Character::CharacterManager::CreateCharacter(0, 1, 0);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        Item::ReleaseAllItems();
        Character::CharacterManager::Shutdown();
        m_manager->ReleaseAll();
        for (int i = 0; i < 64 && m_manager->GetFinalizingCount() > 0; ++i)
            m_manager->Update();
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    Item::ItemObject* MakeStaff(int32_t kind, Character::CharacterObject* of)
    {
        Item::WorkHolder holder;
        Item::MakeWork<Item::CharacterEquipment>(&holder, System::get_character_allocator());
        return Character::CreateEquipmentObject(&holder, kind, 1, of);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    std::unique_ptr<testsupport::RigTables> m_tables = std::make_unique<testsupport::RigTables>();
    // On the heap: the table is too big for a test's stack.
    std::vector<System::LoadSetFactory> m_factories = std::vector<System::LoadSetFactory>(System::kLoadSetCount);
    System::LoadSetManager* m_manager = nullptr;
    Character::CharacterObject* owner = nullptr;
};

TEST_F(EquipmentLoadSetTest, AttachBuildsTheModelOfTheOwnersItemLoadSet)
{
    Item::ItemObject* staff = MakeStaff(kStaffKind, owner);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(staff->model.model, nullptr) << "the set's model, built for the item";
    EXPECT_EQ(staff->model.ops, Graphics::GetFactoryModelOperations(0));
    EXPECT_EQ(staff->model.allocator, System::get_character_allocator()) << "the item's allocator";
    Math::Matrix44 joint;
    EXPECT_TRUE(staff->model.ops->getJointMatrix(staff->model.model, 2, &joint)) << "its three joints";

    // Filed again under another owner of the same instance: the model stays.
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(0, 2, 0);
    ASSERT_NE(other, nullptr);
    qmgl::CModelObject* model = staff->model.model;
    Item::SetItemOwner(staff, other);
    EXPECT_EQ(staff->model.model, model);

    struct Case {
        const char* name;
        int32_t kind;
        int32_t instance;
    };
    const Case without[] = {
        {"a kind without a load set", 19, 0},
        {"the set not loaded for the owner's instance", kStaffKind, 3},
    };
    uint16_t id = 10;
    for (const Case& c : without) {
        Character::CharacterObject* of = Character::CharacterManager::CreateCharacter(0, id++, c.instance);
        ASSERT_NE(of, nullptr) << c.name;
        Item::ItemObject* item = MakeStaff(c.kind, of);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->model.model, nullptr) << c.name;
    }
    Item::ReleaseAllItems();
}

TEST_F(EquipmentLoadSetTest, TheTargetPositionFollowsTheTargetAndItsJoint)
{
    Item::ItemObject* staff = MakeStaff(kStaffKind, owner);
    auto* equipment = Item::GetTypedWork<Item::CharacterEquipment>(staff);
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipment->GetTargetPosition().w, 0.0f) << "no target: the null vector";
    Character::CharacterObject* target = Character::CharacterManager::CreateCharacter(0, 5, 0);
    ASSERT_NE(target, nullptr);
    target->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}});
    Character::CharacterHandle handle;
    handle.character = target;
    equipment->SetTarget(&handle, -1);
    EXPECT_EQ(equipment->GetTarget(), target);
    EXPECT_EQ(equipment->GetTargetPosition().y, 4.0f) << "joint -1: where the target stands";

    // The equipment's own handle: only the joint changes (the handle stays
    // linked: the target's release still clears it).
    equipment->SetTarget(equipment->GetTargetHandle(), 7);
    EXPECT_EQ(equipment->GetTargetJoint(), 7);
    EXPECT_EQ(equipment->GetTarget(), target);

    Item::ReleaseItemsOfCharacter(target);
    Character::CharacterManager::ReleaseCharacter(target);
    EXPECT_EQ(equipment->GetTarget(), nullptr);
    EXPECT_EQ(equipment->GetTargetPosition().x, 0.0f);
}

// The device the common set's textures are built on.
qmgl::CGraphicsDevice* g_textureDevice = nullptr;

// The common set: one texture file, a list of one 4 x 2 texture.
class CommonTextureSet final : public LoadSet {
public:
    CommonTextureSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), m_textures("RES:/texture/common/common.g1t", System::get_character_allocator())
    {
        testsupport::G1TTextureSpec texture;
        texture.log2Width = 2;
        texture.log2Height = 1;
        texture.pixels = testsupport::PatternBytes(4 * 2 * 4, 1);
        testsupport::GiveImage(&m_textures, System::get_character_allocator(),
                               testsupport::G1TWriter().Texture(texture).Build());
        m_textures.Build(g_textureDevice);
    }
    void Update() override
    {
        if (!IsReady()) {
            Publish(System::kSlotTexture, &m_textures);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

private:
    System::TextureDataResource m_textures;
};

LoadSet* MakeCommonTextureSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<CommonTextureSet>(Item::kProjectorTextureLoadSet,
                                        static_cast<int32_t>(instance));
}

class HandLightTexturesTest : public EquipmentLoadSetTest {
protected:
    void SetUp() override
    {
        EquipmentLoadSetTest::SetUp();
        g_textureDevice = m_device.device;
        m_factories[Item::kProjectorTextureLoadSet] = &MakeCommonTextureSet;
    }
    testsupport::CountingModelDevice m_device;
};

TEST_F(HandLightTexturesTest, TheLightsTakeTheCommonSetsTextureListOnAttach)
{
    Item::ItemObject* early = testsupport::MakeItem<Item::FlashLight>(
        System::get_game_allocator(), Item::kItemKindFlashLight, 1, owner, Item::FlashLight::kTypeTag);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(Item::GetTypedWork<Item::FlashLight>(early)->projectorTextures, nullptr) << "not loaded yet";

    ASSERT_NE(m_manager->Load(Item::kProjectorTextureLoadSet, System::get_game_allocator(), 0),
              nullptr);
    m_manager->Update();
    Item::ItemObject* flash = testsupport::MakeItem<Item::FlashLight>(
        System::get_game_allocator(), Item::kItemKindFlashLight, 2, owner, Item::FlashLight::kTypeTag);
    Item::ItemObject* spirit = testsupport::MakeItem<Item::SpiritualLight>(
        System::get_game_allocator(), Item::kItemKindSpiritualLight, 3, owner, Item::SpiritualLight::kTypeTag);
    ASSERT_TRUE(flash != nullptr && spirit != nullptr);
    const qmgl::CTextureSet* list = Item::GetTypedWork<Item::FlashLight>(flash)->projectorTextures;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(Item::GetTypedWork<Item::SpiritualLight>(spirit)->projectorTextures, list);
    EXPECT_EQ(Item::GetTypedWork<Item::SpiritualLight>(spirit)->textureIndex, 4);
    EXPECT_EQ(Item::GetTypedWork<Item::FlashLight>(flash)->textureIndex, 0);
    Item::ReleaseAllItems();
}

}  // namespace
