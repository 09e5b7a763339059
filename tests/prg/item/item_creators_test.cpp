// The per-class item creators and the attachment interface every item they
// make carries.
#include <gtest/gtest.h>

#include <string>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "item/put/dummy_item.h"
#include "item/item_attachment.h"
#include "item/item_creators.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "item/put/put_item.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"

namespace {

// Skeleton-wide joint 4 is model joint 0, at (7, 8, 9); no other joint.
const uint16_t kAttachJointMap[] = {0, 0, 0, 5, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
const Graphics::ModelOperationTable& AttachOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMap = [](qmgl::CModelObject*, int32_t) { return kAttachJointMap; };
        t.getJointMatrix = [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != 4)
                return false;
            *out = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1}}};
            return true;
        };
        return t;
    }();
    return table;
}

class ItemCreatorsTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    testsupport::RecordingAllocator m_allocator;
};

TEST_F(ItemCreatorsTest, EachCreatorTagsItsClassAndCountsTheRecordAsDefault)
{
    using Creator = Item::ItemObject* (*)(Item::WorkHolder*, int32_t, int16_t, Character::CharacterObject*);
    using Maker = void (*)(Item::WorkHolder*, qmgl::IMemoryAllocator*);
    struct Case {
        const char* name;
        Maker make;
        Creator create;
        const Item::WorkTypeTag* tag;
    };
    const Case cases[] = {
        {"dummy item", &Item::MakeWork<Item::DummyItem>, &Item::CreateDummyItemObject, &Item::DummyItem::kTypeTag},
        {"put item", &Item::MakeWork<Item::PutItem>, &Item::CreatePutItemObject, &Item::PutItem::kTypeTag},
        {"flash light", &Item::MakeWork<Item::FlashLight>, &Item::CreateFlashLightObject, &Item::FlashLight::kTypeTag},
        {"spiritual camera", &Item::MakeSpiritualCameraWork, &Item::CreateSpiritualCameraObject,
         &Item::SpiritualCamera::kTypeTag},
        {"spiritual light", &Item::MakeWork<Item::SpiritualLight>, &Item::CreateSpiritualLightObject,
         &Item::SpiritualLight::kTypeTag},
    };
    int16_t id = 1;
    for (const Case& c : cases) {
        Item::WorkHolder holder;
        c.make(&holder, &m_allocator);
        const int64_t before = m_allocator.GetUsedSizeOfCategory(48);
        Item::ItemObject* item = c.create(&holder, 2, id, nullptr);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(holder.GetWork(), nullptr) << c.name << ": the work moved into the item";
        EXPECT_EQ(item->typedWork.tag, c.tag) << c.name;
        EXPECT_EQ(item->key.id, id) << c.name;
        EXPECT_EQ(item->key.category, Item::kItemKeyCategory) << c.name;
        EXPECT_GE(m_allocator.GetUsedSizeOfCategory(48) - before, static_cast<int64_t>(sizeof(Item::ItemObject)))
            << c.name;
        EXPECT_EQ(item->transformTable, &Item::GetItemAttachment()) << c.name;
        ++id;
    }
    Item::WorkHolder empty;
    EXPECT_EQ(Item::CreateDummyItemObject(&empty, 2, 9, nullptr), nullptr) << "no work, no item";
    Item::ReleaseAllItems();
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

TEST_F(ItemCreatorsTest, TheSpiritualCameraWorkIsACameraOfTheAllocator)
{
    Item::WorkHolder holder;
    Item::MakeSpiritualCameraWork(&holder, &m_allocator);
    ASSERT_NE(holder.GetWork(), nullptr);
    EXPECT_EQ(holder.GetAllocator(), &m_allocator);
    Item::ItemObject* item = Item::CreateSpiritualCameraObject(&holder, 33, 1, nullptr);
    EXPECT_NE(Item::GetTypedWork<Item::SpiritualCamera>(item), nullptr);
    Item::ReleaseAllItems();
    m_allocator.FailNext(1);
    Item::MakeSpiritualCameraWork(&holder, &m_allocator);
    EXPECT_EQ(holder.GetWork(), nullptr) << "no memory: an empty holder";
}

// Effects and sounds follow an item through its attachment interface: its
// own matrix, and its model's joints where the model has them.
TEST_F(ItemCreatorsTest, TheAttachmentFollowsTheWorldMatrixAndTheModelsJoints)
{
    Item::WorkHolder holder;
    Item::MakeWork<Item::DummyItem>(&holder, &m_allocator);
    Item::ItemObject* item = Item::CreateDummyItemObject(&holder, 2, 1, nullptr);
    ASSERT_NE(item, nullptr);
    item->world.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    const Character::TransformSourceTable& a = *item->transformTable;
    EXPECT_EQ(a.getPosition(item), &item->world.r[3]);
    EXPECT_EQ(a.getWorldMatrix(item), &item->world);
    EXPECT_EQ(a.getJointPosition(item, 4).x, 1.0f) << "no model: its own position";

    int modelToken = 0;
    item->model = Item::ItemModelHolder{nullptr, reinterpret_cast<qmgl::CModelObject*>(&modelToken),
                                        &AttachOperations()};
    EXPECT_EQ(a.getJointPosition(item, 4).y, 8.0f);
    EXPECT_EQ(a.getJointMatrix(item, 4).r[3].z, 9.0f);
    EXPECT_EQ(a.getJointPosition(item, 2).x, 1.0f) << "a joint the model lacks: its own position";
    item->model = Item::ItemModelHolder{};
    Item::ReleaseAllItems();
}

}  // namespace
