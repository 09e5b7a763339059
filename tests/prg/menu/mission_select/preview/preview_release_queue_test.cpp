// The preview's deferred releases: a release waits for every callback
// queued before it (whatever order their records are reset in), not for
// callbacks queued after it; items go before their owner; the last
// reference runs what is left even after the state has gone.
#include "menu/mission_select/preview/preview_release_queue.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class PreviewReleaseQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        queue = Menu::PreviewReleaseQueue::Create();
        ASSERT_NE(queue, nullptr);
    }
    void TearDown() override
    {
        if (queue != nullptr)
            queue->ReleaseReference();
        CharacterManager::Shutdown();
    }
    static CharacterObject* Make(int32_t type) { return CharacterManager::CreateCharacter(type, 0, 0); }

    testsupport::ArenaScope arenas;
    Menu::PreviewReleaseQueue* queue = nullptr;
};

TEST_F(PreviewReleaseQueueTest, WithNoCallbackQueuedAReleaseRunsAtOnce)
{
    CharacterObject* c = Make(24);
    queue->ReleaseCharacterLater(c, nullptr);
    EXPECT_EQ(CharacterManager::Find(24, 0), nullptr);
    EXPECT_EQ(queue->GetPendingCount(), 0);
}

TEST_F(PreviewReleaseQueueTest, AReleaseWaitsForEveryEarlierCallbackInAnyDiscardOrder)
{
    CharacterObject* c = Make(24);
    const uint64_t first = queue->OnCallbackQueued();
    const uint64_t second = queue->OnCallbackQueued();
    queue->ReleaseCharacterLater(c, nullptr);
    const uint64_t later = queue->OnCallbackQueued();
    EXPECT_TRUE(queue->IsReleasing(c));
    EXPECT_EQ(CharacterManager::Find(24, 0), c) << "the records still hold its models";

    queue->OnCallbackDiscarded(second);
    EXPECT_EQ(CharacterManager::Find(24, 0), c) << "the older record is not reset yet";
    queue->OnCallbackDiscarded(first);
    EXPECT_EQ(CharacterManager::Find(24, 0), nullptr) << "a callback queued after the release holds nothing up";
    EXPECT_FALSE(queue->IsReleasing(c));
    queue->OnCallbackDiscarded(later);
    EXPECT_EQ(queue->GetLiveCallbackCount(), 0);
}

TEST_F(PreviewReleaseQueueTest, ItemsGoBeforeTheirOwnerAndTheKeyIsFreeAfterwards)
{
    testsupport::ItemManagerScope items;
    CharacterObject* c = Make(26);
    Item::ItemObject* item = testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 3, 0, c,
                                                                     Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    const uint64_t serial = queue->OnCallbackQueued();
    queue->ReleaseItemLater(c, item);
    queue->ReleaseCharacterLater(c, nullptr);
    EXPECT_TRUE(queue->IsReleasing(item));
    EXPECT_EQ(Item::CollectItemsOfOwner(c).count, 1u);
    EXPECT_EQ(CharacterManager::CreateCharacter(26, 0, 0), nullptr) << "the key is still taken";
    queue->OnCallbackDiscarded(serial);
    EXPECT_EQ(Item::CollectAllItems().count, 0u);
    EXPECT_NE(CharacterManager::CreateCharacter(26, 0, 0), nullptr);
}

TEST_F(PreviewReleaseQueueTest, TheLastReferenceRunsWhatIsLeft)
{
    CharacterObject* c = Make(25);
    queue->AddReference();  // a queued callback's
    queue->OnCallbackQueued();
    queue->ReleaseCharacterLater(c, System::get_game_allocator()->Allocate(64, &qmgl::kDefaultTag));
    queue->ReleaseReference();  // the state goes first
    EXPECT_EQ(CharacterManager::Find(25, 0), c);
    queue->ReleaseReference();  // then the record lets go of the callback
    queue = nullptr;
    EXPECT_EQ(CharacterManager::Find(25, 0), nullptr);
}

TEST_F(PreviewReleaseQueueTest, ACharacterTheManagerDroppedMeanwhileIsLeftAlone)
{
    CharacterObject* c = Make(24);
    const uint64_t serial = queue->OnCallbackQueued();
    queue->ReleaseCharacterLater(c, nullptr);
    CharacterManager::ReleaseAll();
    CharacterObject* again = Make(24);  // a new character under the same key
    ASSERT_NE(again, nullptr);
    queue->OnCallbackDiscarded(serial);
    EXPECT_EQ(CharacterManager::Find(24, 0), again);
}

}  // namespace
