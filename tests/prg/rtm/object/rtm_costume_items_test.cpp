// The costume items a character work carries: one item object per worn
// accessory whose load set is ready, keyed class 2 with the character's id
// plus 16 per item already attached, and following the character's
// visibility.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "item/equipment/costume_data.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm_object_rig.h"
#include "support/loadset/bank_rig.h"
#include "support/loadset/test_load_set.h"
#include "system/loadset/load_set_slots.h"

namespace {

using Rtm::RtmCharacterWork;
using Rtm::RtmObject;

// An item set that publishes a one-entry model package once updated.
class ItemModelSet final : public LoadSet {
public:
    ItemModelSet(int32_t index, int32_t instance) : LoadSet(index, instance), m_package({"ITEM"}) {}
    void Update() override
    {
        if (!IsReady()) {
            Publish(System::kSlotModelPackage, &m_package.resource);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

private:
    rtmtest::RtmModelPackage m_package;
};

// The item set of the glasses in the synthetic tables.
constexpr int32_t kGlassesSet = 30;

LoadSet* MakeItemModelSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<ItemModelSet>(kGlassesSet, static_cast<int32_t>(instance));
}

class RtmCostumeItemsTest : public testsupport::LoadSetFixture {
protected:
    void TearDown() override
    {
        RtmObject::Destroy(m_character);
        System::SingletonPtr<CostumeData>::Holder().Handle(System::SingletonInvalidateEvent{});
        testsupport::LoadSetFixture::TearDown();
    }

    RtmObject* m_character = nullptr;
    testsupport::RigTables m_tables;
};

TEST_F(RtmCostumeItemsTest, WornAccessoriesBecomeItemObjectsThatFollowTheCharacter)
{
    // Type 4 (the second playable character) wears glasses: item 48 at joint 12.
    CostumeData::GetInstance()->SetAccessorySelection(1, 0, 1);
    m_tables.item[kGlassesSet] = {kGlassesSet, 48, System::kNoLoadSet};
    System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
    System::LoadSetIdHelper::GetInstance()->BuildMaps();
    const int32_t itemSet = System::LoadSetIdHelper::GetInstance()->FindItemLoadSet(48);
    ASSERT_EQ(itemSet, kGlassesSet);
    m_factories[itemSet] = &MakeItemModelSet;
    m_manager->SetFactoryTable(m_factories);
    ASSERT_NE(Load(itemSet), nullptr);
    m_manager->Update();

    rtmtest::RtmModelPackage package({"H_VUD_T", "H_VUD_T_P_megane", "H_VUD_T_P_hat"});
    m_character = RtmObject::Create(System::get_game_allocator(), 0, 3);
    ASSERT_NE(m_character, nullptr);
    m_character->SetModelByName(&package.resource, "H_VUD_T");
    void* memory = System::get_game_allocator()->Allocate(sizeof(RtmCharacterWork), &qmgl::kDefaultTag);
    auto* work = ::new (memory) RtmCharacterWork(4);
    m_character->SetWork(work, System::get_game_allocator(), &Rtm::kRtmCharacterWorkKind);
    work->AttachCostumeItems(m_character, 3);

    ASSERT_EQ(work->GetCostumeItems().size(), 1u);
    const RtmCharacterWork::CostumeItem& item = work->GetCostumeItems()[0];
    EXPECT_EQ(item.object->GetKey(), Rtm::MakeRtmObjectKey(2, 3));
    EXPECT_EQ(item.joint, 12);
    EXPECT_TRUE(item.object->HasModel());
    EXPECT_EQ(item.object->GetWorkKind(), &Rtm::kRtmItemWorkKind);
    // The character's own glasses part is hidden by script.
    EXPECT_FALSE(m_character->IsPartDrawn(0));
    EXPECT_TRUE(m_character->IsPartDrawn(1));

    m_character->visible = 1;
    m_character->Update(1.0f / 30.0f);
    EXPECT_EQ(item.object->visible, 1);
    {
        rtmtest::RtmFrame frame;
        m_character->QueueDraw(&frame.frame);
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), 3u) << "body, hat and the item";
    }
    m_character->visible = 0;
    m_character->Update(1.0f / 30.0f);
    EXPECT_EQ(item.object->visible, 0);
    rtmtest::RtmFrame frame;
    m_character->QueueDraw(&frame.frame);
    EXPECT_TRUE(frame.frame.modelQueues[Graphics::kDeferredQueue].empty()) << "an unseen character draws no item";
    RtmObject::Destroy(m_character);
    m_character = nullptr;
}

}  // namespace
