// Equipment whose item load set carries a script: the entries start around
// the joint changes, the script moves the item on from the joint's pose,
// its end ends the item, and the image outlives the load set.
#include "item/equipment/equipment_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "item/equipment/character_equipment.h"
#include "item/item_manager.h"
#include "item/script/item_script.h"
#include "item/equipment/player_items.h"
#include "qmgl/script/script_context.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/item/item_manager_scope.h"
#include "support/item/item_script_program.h"
#include "support/item/item_script_rig.h"
#include "support/loadset/published_load_set_scope.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"

namespace {

using testsupport::Floats;
using testsupport::ItemScriptProgram;
using testsupport::MuddWriter;

constexpr float kEquipStep = 1.0f / 60.0f;
// A ghost's knife (KILLER_KNIFE), whose item set holds a model and a script.
constexpr int32_t kScriptedItemSet = 699;
constexpr int32_t kKnifeKind = 19;
constexpr int32_t kEquipJoint = 2;

Math::Matrix44 g_equipJointMatrix{};

const Graphics::ModelOperationTable& EquipOwnerOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMatrix = [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != kEquipJoint)
                return false;
            *out = g_equipJointMatrix;
            return true;
        };
        return t;
    }();
    return table;
}

// The joint the equipment had when the probe native ran.
Item::CharacterEquipment* g_probedEquipment = nullptr;
std::vector<int32_t> g_jointsSeen;

uint16_t ProbeJoint(qmgl::CScriptContext* context)
{
    context->DropArguments();
    g_jointsSeen.push_back(g_probedEquipment != nullptr ? g_probedEquipment->GetJoint() : -99);
    return 0;
}

Math::Matrix44 EquipIdentity()
{
    Math::Matrix44 m{};
    m.r[0] = {1, 0, 0, 0};
    m.r[1] = {0, 1, 0, 0};
    m.r[2] = {0, 0, 1, 0};
    m.r[3] = {0, 0, 0, 1};
    return m;
}

class EquipmentScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        owner = Character::CharacterManager::CreateCharacter(0, 1, 0);
        ASSERT_NE(owner, nullptr);
        owner->model = &m_ownerModel;
        owner->modelOps = &EquipOwnerOperations();
        g_equipJointMatrix = EquipIdentity();
        g_equipJointMatrix.r[3] = {10.0f, 20.0f, 30.0f, 1.0f};
        g_jointsSeen.clear();
    }
    void TearDown() override
    {
        Item::ReleaseAllItems();
        owner->model = nullptr;
        Character::CharacterManager::Shutdown();
        g_probedEquipment = nullptr;
    }
    // The knife item of an owner whose item set publishes `program`.
    void MakeScriptedKnife(const ItemScriptProgram& program)
    {
        // One reference: the load set's.
        resource = System::NewResource<System::FileDataResource<void>>("RES:/character/test/G_TEST_A_knife.mudd",
                                                                        System::get_game_allocator());
        ASSERT_NE(resource, nullptr);
        testsupport::GiveImage(resource, System::get_game_allocator(), program.Build());
        ASSERT_TRUE(resource->TrySetup());
        ASSERT_NE(resource->GetData(), nullptr);
        sets.MapItem<kScriptedItemSet>(kKnifeKind);
        ASSERT_NE(sets.Load<kScriptedItemSet>({{System::kSlotItemData, resource}}), nullptr);
        item = testsupport::MakeItem<Item::CharacterEquipment>(System::get_game_allocator(), kKnifeKind, 1, owner,
                                                              Item::CharacterEquipment::kTypeTag);
        ASSERT_NE(item, nullptr);
        knife = Item::GetTypedWork<Item::CharacterEquipment>(item);
        g_probedEquipment = knife;
    }
    bool ItemLives() const { return Item::CollectItemsOfOwner(owner).count == 1; }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    // Counted: it goes (at once, with no set-up queue) when the last reference does.
    System::FileDataResource<void>* resource = nullptr;
    testsupport::PublishedLoadSetScope sets;
    int m_ownerModel = 0;
    Character::CharacterObject* owner = nullptr;
    Item::ItemObject* item = nullptr;
    Item::CharacterEquipment* knife = nullptr;
};

ItemScriptProgram JointProbingProgram()
{
    ItemScriptProgram program;
    program.Native("probe_joint");
    program.Begin("EQUIP::initialize").Call("probe_joint").Return();
    program.Begin("EQUIP::update").Return();
    program.Begin("UNEQUIP::initialize").Call("probe_joint").Return();
    return program;
}

TEST_F(EquipmentScriptTest, TheEntriesStartAfterTheJointIsSetAndCleared)
{
    MakeScriptedKnife(JointProbingProgram());
    ASSERT_NE(knife->GetScript(), nullptr) << "the script of the item's load set";
    ASSERT_TRUE(knife->GetScript()->RegisterNative("probe_joint", &ProbeJoint));
    knife->Equip(kEquipJoint, EquipIdentity());
    knife->Unequip();
    ASSERT_EQ(g_jointsSeen.size(), 2u);
    EXPECT_EQ(g_jointsSeen[0], kEquipJoint) << "EQUIP sees the joint";
    EXPECT_EQ(g_jointsSeen[1], -1) << "UNEQUIP sees the item off the joint";
    EXPECT_FALSE(knife->GetScript()->IsRunning()) << "UNEQUIP has no update";
}

TEST_F(EquipmentScriptTest, TheScriptMovesTheItemOnFromTheJointsPose)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::initialize").Call("add_y_speed", Floats({2.0f})).Return();
    program.Begin("EQUIP::update").Return();
    MakeScriptedKnife(program);
    knife->Equip(kEquipJoint, EquipIdentity());
    Item::UpdateItems(kEquipStep);
    // The joint puts the item at (10, 20, 30); half a reference frame at 2 adds 1.
    EXPECT_EQ(item->world.r[3].x, 10.0f);
    EXPECT_EQ(item->world.r[3].y, 21.0f);
    g_equipJointMatrix.r[3].y = 40.0f;
    Item::UpdateItems(kEquipStep);
    EXPECT_EQ(item->world.r[3].y, 41.0f) << "each step starts from the joint again";
    EXPECT_TRUE(ItemLives());
}

TEST_F(EquipmentScriptTest, AScriptThatEndsOnItsFirstUpdateEndsTheItemThen)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::update").Return([](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); });
    MakeScriptedKnife(program);
    Item::UpdateItems(kEquipStep);
    EXPECT_TRUE(ItemLives()) << "not started: a plain item";
    knife->Equip(kEquipJoint, EquipIdentity());
    Item::UpdateItems(kEquipStep);
    EXPECT_FALSE(ItemLives());
}

TEST_F(EquipmentScriptTest, TheScriptSteersTowardItsTargetCharacter)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::update").Return();
    MakeScriptedKnife(program);
    Character::CharacterObject* target = Character::CharacterManager::CreateCharacter(0, 2, 0);
    ASSERT_NE(target, nullptr);
    Character::CharacterObject::SetPosition(target, Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f});
    Character::CharacterHandle handle;
    handle.character = target;
    knife->SetTarget(&handle, -1);
    knife->Equip(kEquipJoint, EquipIdentity());
    Item::UpdateItems(kEquipStep);
    EXPECT_EQ(knife->GetScript()->targetPosition.x, 4.0f);
    EXPECT_EQ(knife->GetScript()->targetPosition.z, 6.0f);
    Character::CharacterManager::ReleaseCharacter(target);
    Item::UpdateItems(kEquipStep);
    EXPECT_EQ(knife->GetScript()->targetPosition.x, 0.0f) << "a released target reads as none";
}

TEST_F(EquipmentScriptTest, TheImageOutlivesItsLoadSetAndGoesWithTheItem)
{
    ItemScriptProgram program;
    program.Global("steps", testsupport::kItemCellInteger);
    program.Begin("EQUIP::update").Count("steps").Return();
    MakeScriptedKnife(program);
    knife->Equip(kEquipJoint, EquipIdentity());
    qmgl::IMemoryAllocator* resources = System::get_file_handle_allocator();
    const int32_t live = resources->GetAllocationCount();
    sets.Release(kScriptedItemSet);
    EXPECT_EQ(resources->GetAllocationCount(), live) << "the script holds the image";
    for (int i = 0; i < 3; ++i)
        Item::UpdateItems(kEquipStep);
    int32_t steps = 0;
    ASSERT_TRUE(knife->GetScript()->GetContext()->GetInt(&steps, "steps"));
    EXPECT_EQ(steps, 3);
    Item::ReleaseAllItems();
    EXPECT_EQ(resources->GetAllocationCount(), live - 1) << "the last reference was the script's";
}

TEST_F(EquipmentScriptTest, DetachingDropsTheScriptAndAttachingMakesAFreshOne)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::update").Return();
    MakeScriptedKnife(program);
    knife->Equip(kEquipJoint, EquipIdentity());
    EXPECT_TRUE(knife->GetScript()->IsRunning());
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(0, 3, 0);
    ASSERT_NE(other, nullptr);
    Item::SetItemOwner(item, other);
    ASSERT_NE(knife->GetScript(), nullptr) << "the new owner's set has the same script";
    EXPECT_FALSE(knife->GetScript()->IsRunning()) << "a fresh script waits for its entry";
    Item::ReleaseAllItems();
    Character::CharacterManager::ReleaseCharacter(other);
}

}  // namespace
