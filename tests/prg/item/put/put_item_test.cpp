// Put items: the model of their kind's ready load set when filed, none for
// kind 30, and their age.
#include "item/put/put_item.h"

#include <gtest/gtest.h>

#include "prg/rtm/object/rtm_object_rig.h"
#include "character/character_manager.h"
#include "item/item_manager.h"
#include "support/loadset/bank_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/loadset/test_load_set.h"
#include "system/loadset/load_set_slots.h"

namespace {

constexpr int32_t kModelKind = 31;
constexpr int32_t kModelSet = 43;
constexpr int32_t kNoModelSet = 44;

// Publishes a one-entry model package when it is updated while ready.
class PutModelSet final : public LoadSet {
public:
    PutModelSet(int32_t index, int32_t instance) : LoadSet(index, instance), m_package({"PUT"}) {}
    void Update() override
    {
        if (!IsReady() && g_putSetsReady) {
            Publish(System::kSlotModelPackage, &m_package.resource);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

    static inline bool g_putSetsReady = false;

private:
    rtmtest::RtmModelPackage m_package;
};

template <int32_t Index>
LoadSet* MakePutModelSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<PutModelSet>(Index, static_cast<int32_t>(instance));
}

class PutItemTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        testsupport::LoadSetFixture::SetUp();
        PutModelSet::g_putSetsReady = false;
        m_tables.item[kModelSet] = {kModelSet, kModelKind, System::kNoLoadSet};
        m_tables.item[kNoModelSet] = {kNoModelSet, Item::kItemKindPutNoModel, System::kNoLoadSet};
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[kModelSet] = &MakePutModelSet<kModelSet>;
        m_factories[kNoModelSet] = &MakePutModelSet<kNoModelSet>;
        m_manager->SetFactoryTable(m_factories);
        ASSERT_NE(Load(kModelSet), nullptr);
        ASSERT_NE(Load(kNoModelSet), nullptr);
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        owner = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        m_items.reset();
        Character::CharacterManager::Shutdown();
        testsupport::LoadSetFixture::TearDown();
    }
    Item::ItemObject* Put(int32_t kind)
    {
        return testsupport::MakeItem<Item::PutItem>(System::get_game_allocator(), kind, 0, owner,
                                                    Item::PutItem::kTypeTag);
    }

    testsupport::RigTables m_tables;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    Character::CharacterObject* owner = nullptr;
};

TEST_F(PutItemTest, APutItemTakesItsKindsModelOnceTheSetIsReadyButKind30NeverDoes)
{
    Item::ItemObject* early = Put(kModelKind);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->model.model, nullptr) << "the set is still loading";

    PutModelSet::g_putSetsReady = true;
    m_manager->Update();
    Item::ItemObject* item = Put(kModelKind);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->model.model, nullptr);
    Item::ItemObject* bare = Put(Item::kItemKindPutNoModel);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->model.model, nullptr) << "kind 30 has no model";

    Item::PutItem* work = Item::GetTypedWork<Item::PutItem>(item);
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->Update(0.25f, item));
    EXPECT_TRUE(work->Update(0.5f, item));
    EXPECT_FLOAT_EQ(work->age, 0.75f);
    Item::ReleaseItemsOfCharacter(owner);
}

}  // namespace
