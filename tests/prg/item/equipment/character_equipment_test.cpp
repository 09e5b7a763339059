// Equipment on a character: following the owner's joint, the owner's draw
// passes while equipped, and what a detach resets.
#include <gtest/gtest.h>

#include <string>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

Math::Matrix44 g_equipmentJoint{};

// Joint 2 of the owner's model is g_equipmentJoint; it has no other joint.
const Graphics::ModelOperationTable& OwnerOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMatrix = [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != 2)
                return false;
            *out = g_equipmentJoint;
            return true;
        };
        return t;
    }();
    return table;
}

Graphics::ModelFrameRecord g_equipmentRecord;
const Graphics::ModelOperationTable& ItemOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getDrawRecord = [](qmgl::CModelObject*, Graphics::RenderFrame*) { return &g_equipmentRecord; };
        return t;
    }();
    return table;
}

class CharacterEquipmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        owner = Character::CharacterManager::CreateCharacter(0, 1, 0);
        ASSERT_NE(owner, nullptr);
        owner->model = &m_ownerModelToken;
        owner->modelOps = &OwnerOperations();
        item = testsupport::MakeItem<Item::SpiritualCamera>(System::get_game_allocator(), 33, 1, owner,
                                                           Item::SpiritualCamera::kTypeTag);
        ASSERT_NE(item, nullptr);
        camera = Item::GetTypedWork<Item::SpiritualCamera>(item);
        ASSERT_NE(camera, nullptr);
        g_equipmentJoint = Math::Matrix44{};
        g_equipmentJoint.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
        g_equipmentJoint.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        g_equipmentJoint.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
        g_equipmentJoint.r[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    }
    void TearDown() override
    {
        Item::ReleaseAllItems();
        owner->model = nullptr;
        Character::CharacterManager::Shutdown();
    }
    static Math::Matrix44 Local()
    {
        Math::Matrix44 local{};
        local.r[0] = {1.0f, 0.0f, 0.0f, 0.0f};
        local.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        local.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
        local.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
        return local;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    int m_ownerModelToken = 0;  // the owner's model is only handed to its operations
    Character::CharacterObject* owner = nullptr;
    Item::ItemObject* item = nullptr;
    Item::SpiritualCamera* camera = nullptr;
};

TEST_F(CharacterEquipmentTest, AnEquippedItemFollowsLocalTimesTheJoint)
{
    EXPECT_EQ(camera->GetOwner(), owner) << "attached when filed";
    EXPECT_EQ(camera->GetJoint(), -1);
    item->world.r[3] = {9.0f, 9.0f, 9.0f, 1.0f};
    Item::UpdateItems(1.0f / 60.0f);
    EXPECT_EQ(item->world.r[3].x, 9.0f) << "not equipped: the item keeps its matrix";
    camera->Equip(2, Local());
    Item::UpdateItems(1.0f / 60.0f);
    const Math::Matrix44 expected = Math::MatrixMultiply(Local(), g_equipmentJoint);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(item->world.r[row].x, expected.r[row].x) << row;
        EXPECT_EQ(item->world.r[row].y, expected.r[row].y) << row;
        EXPECT_EQ(item->world.r[row].z, expected.r[row].z) << row;
    }
    EXPECT_EQ(item->world.r[3].x, 8.0f);  // (1, 2, 3) turned: (3, 2, -1) + (5, 6, 7)
    EXPECT_EQ(item->mainPassAlpha, owner->GetOpacity());
    camera->Unequip();
    EXPECT_EQ(camera->GetJoint(), -1);
}

TEST_F(CharacterEquipmentTest, AJointTheOwnerLacksLeavesTheItemWhereItWas)
{
    // A joint the owner's skeleton lacks leaves the item's world matrix as it was.
    item->world.r[3] = {4.0f, 4.0f, 4.0f, 1.0f};
    camera->Equip(40, Local());
    Item::UpdateItems(1.0f / 60.0f);
    EXPECT_EQ(item->world.r[3].x, 4.0f);
    EXPECT_EQ(item->world.r[0].x, 0.0f);
}

TEST_F(CharacterEquipmentTest, WhileEquippedTheOwnersPassesApplyForOneDraw)
{
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_character_allocator());
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model =
        Graphics::CreateModelObject(System::get_character_allocator(), data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    item->model = Item::ItemModelHolder{nullptr, model.object, &ItemOperations()};
    item->shadow = 0;
    struct Case {
        const char* name;
        bool equipped;
        uint32_t ownerFlags;
        size_t deferred, forward;
    };
    const Case cases[] = {
        {"equipped, owner in both passes", true, 0x1 | 0x1000000, 1, 1},
        {"equipped, owner off the main pass", true, 0x1000000, 0, 1},
        {"equipped, owner off the forward pass", true, 0x1, 1, 0},
        {"not equipped: the item's own flags", false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        if (c.equipped)
            camera->Equip(2, Local());
        else
            camera->Unequip();
        owner->flags = c.ownerFlags;
        Graphics::RenderFrame frame;
        Item::DrawItems(&frame);
        EXPECT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), c.deferred) << c.name;
        EXPECT_EQ(frame.modelQueues[Graphics::kForwardQueue].size(), c.forward) << c.name;
        EXPECT_EQ(item->mainPass, 1) << c.name << ": the item's own flag is back";
        EXPECT_EQ(item->forwardPass, 1) << c.name;
    }
    item->model = Item::ItemModelHolder{};
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
}

TEST_F(CharacterEquipmentTest, ADetachResetsTheFadeAndAlphasAndForgetsTheOwner)
{
    item->fade.StartFadeOut(1.0f, 0.5f);
    item->mainPassAlpha = 0.25f;
    item->forwardPassAlpha = 0.5f;
    Item::SetItemOwner(item, nullptr);
    EXPECT_EQ(camera->GetOwner(), nullptr) << "attached to nobody";
    EXPECT_EQ(item->fade.fadeOutRemaining, -1.0f);
    EXPECT_EQ(item->fade.fadeInLength, 0.0f);
    EXPECT_EQ(item->mainPassAlpha, 1.0f);
    EXPECT_EQ(item->forwardPassAlpha, 1.0f);
}

}  // namespace
