// The item manager: filing under owners, moves, destruction order, the
// owner release event, the update pass (removals from inside an Update
// included) and the finders.
#include "item/item_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "character/character_events.h"
#include "character/model/model_reference.h"
#include "system/typed_event_handler.h"
#include "item/item_object.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"

namespace {

// Owners are only compared: distinct addresses stand for characters.
int g_managerOwnerTokens[3] = {};
Character::CharacterObject* ManagerOwner(int i)
{
    return reinterpret_cast<Character::CharacterObject*>(&g_managerOwnerTokens[i]);
}
std::string OwnerName(const Character::CharacterObject* owner)
{
    for (int i = 0; i < 3; ++i)
        if (owner == ManagerOwner(i))
            return std::string(1, static_cast<char>('A' + i));
    return "0";
}

// Logs attach, detach, update and destruction as "+<item><owner>",
// "-<item><owner>", "u<item>" and "~<item>".
class LoggingWork final : public Item::ItemWork {
public:
    static const Item::WorkTypeTag kTypeTag;
    LoggingWork(std::string* log, char name) : m_log(log), m_name(name) {}
    ~LoggingWork() override { *m_log += std::string("~") + m_name; }
    bool Attach(Character::CharacterObject* owner, Item::ItemObject*) override
    {
        *m_log += std::string("+") + m_name + OwnerName(owner);
        return attaches;
    }
    void Detach(Character::CharacterObject* owner, Item::ItemObject*) override
    {
        *m_log += std::string("-") + m_name + OwnerName(owner);
    }
    bool Update(float, Item::ItemObject* item) override
    {
        *m_log += std::string("u") + m_name;
        return onUpdate ? onUpdate(item) : true;
    }

    bool attaches = true;
    std::function<bool(Item::ItemObject*)> onUpdate;

private:
    std::string* m_log;
    char m_name;
};
const Item::WorkTypeTag LoggingWork::kTypeTag{"LoggingWork"};

class ItemManagerTest : public ::testing::Test {
protected:
    void SetUp() override { allocator.SetFreeHook(&ItemManagerTest::OnFree, this); }

    Item::ItemObject* Make(char name, Character::CharacterObject* owner, int16_t id = 0)
    {
        Item::ItemObject* item =
            testsupport::MakeItem<LoggingWork>(&allocator, 2, id != 0 ? id : static_cast<int16_t>(name), owner,
                                               LoggingWork::kTypeTag, &log, name);
        if (item != nullptr) {
            labels[item] = std::string("R") + name;
            labels[item->work] = std::string("W") + name;
        }
        return item;
    }
    static LoggingWork* Work(Item::ItemObject* item) { return Item::GetTypedWork<LoggingWork>(item); }
    std::string Names(const Item::ItemRange& range) const
    {
        std::string names;
        for (auto it = range.first; it != range.end; ++it)
            names += labels.at(it->second).substr(1);
        return names;
    }
    static void OnFree(void* pointer, void* self)
    {
        auto* test = static_cast<ItemManagerTest*>(self);
        auto found = test->labels.find(pointer);
        test->log += " f" + (found != test->labels.end() ? found->second : std::string("?"));
    }

    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    std::string log;
    std::map<const void*, std::string> labels;
    // Last: its items go before the allocator and the log they use.
    testsupport::ItemManagerScope manager;
};

TEST_F(ItemManagerTest, ReleasingAnOwnerDestroysItsItemsWorkModelRecord)
{
    Item::ItemObject* a = Make('a', ManagerOwner(0));
    Make('b', ManagerOwner(0));
    Make('c', ManagerOwner(0));
    Make('d', ManagerOwner(1));
    static std::string* s_log;
    s_log = &log;
    static Graphics::ModelOperationTable s_ops;
    s_ops.release = [](qmgl::CModelObject*) { *s_log += " destroy"; };
    void* model = allocator.Allocate(16, nullptr);
    labels[model] = "Ma";
    a->model = Item::ItemModelHolder{&allocator, static_cast<qmgl::CModelObject*>(model), &s_ops};
    ASSERT_EQ(Names(Item::CollectItemsOfOwner(ManagerOwner(0))), "abc");
    log.clear();
    Character::CharacterReleaseEvent event{ManagerOwner(0)};
    stxx::typed_event_handler<Character::CharacterReleaseEvent>::raise(event);
    EXPECT_EQ(log, "~a fWa destroy fMa fRa~b fWb fRb~c fWc fRc");
    EXPECT_EQ(Item::CollectItemsOfOwner(ManagerOwner(0)).count, 0u);
    EXPECT_EQ(Names(Item::CollectAllItems()), "d") << "other owners keep theirs";
    EXPECT_EQ(allocator.LiveCount(), 2);
    // A release of nobody does nothing.
    stxx::typed_event_handler<Character::CharacterReleaseEvent>::raise(Character::CharacterReleaseEvent{nullptr});
    EXPECT_EQ(allocator.LiveCount(), 2);
}

TEST_F(ItemManagerTest, MovesDetachFromTheOldOwnerAndFileAfterTheNewOwnersItems)
{
    Item::ItemObject* a = Make('a', ManagerOwner(1));
    Item::ItemObject* b = Make('b', ManagerOwner(1));
    Work(b)->attaches = false;
    EXPECT_FALSE(Item::SetItemOwner(b, ManagerOwner(1))) << "the result of Attach";
    Item::ItemObject* m = Make('m', nullptr);
    EXPECT_TRUE(Item::SetItemOwner(m, ManagerOwner(1)));
    EXPECT_EQ(log, "+aB+bB-bB+bB+m0-m0+mB");
    EXPECT_EQ(Names(Item::CollectItemsOfOwner(ManagerOwner(1))), "abm");
    EXPECT_EQ(m->owner, ManagerOwner(1));

    // A record that was never filed (here: taken out by hand) is only attached.
    Item::RemoveItem(ManagerOwner(0), a);  // not A's: nothing happens
    EXPECT_EQ(a->owner, ManagerOwner(1));
    log.clear();
    std::string looseLog;
    LoggingWork loose(&looseLog, 'l');
    Item::ItemObject record(2);
    record.work = &loose;  // no allocator: the manager never destroys it
    EXPECT_TRUE(Item::SetItemOwner(&record, ManagerOwner(2)));
    EXPECT_EQ(looseLog, "+lC");
    Item::ReleaseItemsOfCharacter(ManagerOwner(2));
    EXPECT_EQ(looseLog, "+lC") << "an item without an allocator is left alone";
    EXPECT_EQ(Item::CollectItemsOfOwner(ManagerOwner(2)).count, 0u);
}

TEST_F(ItemManagerTest, TheUpdatePassVisitsEachItemOnceAndDropsTheFalseOnes)
{
    Make('a', ManagerOwner(0));
    Item::ItemObject* b = Make('b', ManagerOwner(0));
    Make('c', ManagerOwner(1));
    Make('d', ManagerOwner(1));
    Work(b)->onUpdate = [](Item::ItemObject*) { return false; };
    log.clear();
    Item::UpdateItems(0.0f);
    EXPECT_EQ(log, "") << "dt 0 calls no work";
    Item::UpdateItems(1.0f / 60.0f);
    EXPECT_EQ(log, "uaub~b fWb fRbucud");
    EXPECT_EQ(Names(Item::CollectAllItems()), "acd");
}

TEST_F(ItemManagerTest, AnUpdateThatRemovesItselfOrAnotherLeavesThePassSound)
{
    // Removals from inside an Update wait until that work has returned; a
    // removed item is not visited again and every other item is visited once.
    Item::ItemObject* a = Make('a', ManagerOwner(0));
    Item::ItemObject* b = Make('b', ManagerOwner(0));
    Item::ItemObject* c = Make('c', ManagerOwner(0));
    Item::ItemObject* d = Make('d', ManagerOwner(1));
    Item::ItemObject* e = Make('e', ManagerOwner(1));
    Work(a)->onUpdate = [c](Item::ItemObject* self) {
        Item::RemoveItem(self->owner, c);
        return true;
    };
    Work(b)->onUpdate = [](Item::ItemObject* self) {
        Item::RemoveItem(self->owner, self);
        return false;  // already removed: destroyed once
    };
    Work(d)->onUpdate = [e](Item::ItemObject*) {
        Item::SetItemOwner(e, ManagerOwner(0));
        Item::ReleaseItemsOfCharacter(ManagerOwner(1));
        return true;
    };
    log.clear();
    Item::UpdateItems(0.5f);
    EXPECT_EQ(log, "ua~c fWc fRcub~b fWb fRbud-eB+eA~d fWd fRdue");
    EXPECT_EQ(Names(Item::CollectAllItems()), "ae");
    EXPECT_EQ(allocator.LiveCount(), 4);
    (void)a;
}

TEST_F(ItemManagerTest, FindersCompareTheWholeKey)
{
    Make('a', ManagerOwner(0), 5);
    Item::ItemObject* b = Make('b', ManagerOwner(1), 5);
    Item::ItemObject* c = Make('c', ManagerOwner(1), 6);
    Item::ItemKey key;
    key.kind = 2;
    key.id = 6;
    EXPECT_EQ(Item::FindItemById(key), c);
    key.id = 5;
    EXPECT_EQ(Item::FindItemOfOwnerById(key, ManagerOwner(1)), b);
    key.category = 1;
    EXPECT_EQ(Item::FindItemById(key), nullptr) << "the category is part of the key";
    key.category = Item::kItemKeyCategory;
    key.kind = 3;
    EXPECT_EQ(Item::FindItemById(key), nullptr);
    EXPECT_EQ(b->key.category, 4);
    EXPECT_EQ(b->mainPass + b->forwardPass + b->shadow + b->spotShadow, 4);
    EXPECT_EQ(b->effect, -1);
    EXPECT_EQ(b->fade.GetWeight(), 1.0f);
}

// Look-ups by key follow every filing, move and removal; of items sharing a
// key the first in map order (owners by address) answers.
TEST_F(ItemManagerTest, LookUpsByKeyFollowFilingsMovesAndRemovals)
{
    Item::ItemObject* a = Make('a', ManagerOwner(1), 5);
    Item::ItemObject* b = Make('b', ManagerOwner(0), 5);
    Item::ItemObject* c = Make('c', ManagerOwner(0), 6);
    Item::ItemKey key;
    key.kind = 2;
    key.id = 5;
    auto firstInMapOrder = [&key]() -> Item::ItemObject* {
        const Item::ItemRange all = Item::CollectAllItems();
        for (auto it = all.first; it != all.end; ++it)
            if (it->second->key.Packed() == key.Packed())
                return it->second;
        return nullptr;
    };
    ASSERT_NE(firstInMapOrder(), nullptr);
    EXPECT_EQ(Item::FindItemById(key), firstInMapOrder()) << "two items share the key";
    Item::ItemObject* first = Item::FindItemById(key);
    Item::ItemObject* other = first == a ? b : a;
    Item::RemoveItem(first->owner, first);
    EXPECT_EQ(Item::FindItemById(key), other) << "the one left";

    key.id = 6;
    EXPECT_TRUE(Item::SetItemOwner(c, ManagerOwner(2)));
    EXPECT_EQ(Item::FindItemById(key), c) << "a move keeps it findable, once";
    Item::RemoveItem(ManagerOwner(2), c);
    EXPECT_EQ(Item::FindItemById(key), nullptr);

    key.id = 5;
    Item::ReleaseItemsOfCharacter(other->owner);
    EXPECT_EQ(Item::FindItemById(key), nullptr) << "released with its owner";
    Item::ItemObject* d = Make('d', ManagerOwner(0), 5);
    EXPECT_EQ(Item::FindItemById(key), d);
    Item::ReleaseAllItems();
    EXPECT_EQ(Item::FindItemById(key), nullptr);
}

TEST_F(ItemManagerTest, ARecordThatCannotBeMadeReleasesTheWork)
{
    allocator.FailAfter(1, 1);  // the work fits, the record does not
    Item::WorkHolder holder;
    Item::MakeWork<LoggingWork>(&holder, &allocator, &log, 'z');
    ASSERT_NE(holder.GetWork(), nullptr);
    EXPECT_EQ(Item::CreateItemObject(&holder, LoggingWork::kTypeTag, 2, 1, ManagerOwner(0)), nullptr);
    EXPECT_EQ(holder.GetWork(), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(log, "~z f?");
    Item::WorkHolder empty;
    EXPECT_EQ(Item::CreateItemObject(&empty, LoggingWork::kTypeTag, 2, 1, ManagerOwner(0)), nullptr);
}

// Only the manager destroys items: without one an item would be owned by
// nobody, so none is made.
TEST_F(ItemManagerTest, WithoutAManagerNoItemIsMadeAndTheWorkIsReleased)
{
    Item::DestroyItemManager();
    Item::WorkHolder holder;
    Item::MakeWork<LoggingWork>(&holder, &allocator, &log, 'z');
    ASSERT_NE(holder.GetWork(), nullptr);
    EXPECT_EQ(Item::CreateItemObject(&holder, LoggingWork::kTypeTag, 2, 1, ManagerOwner(0)), nullptr);
    EXPECT_EQ(holder.GetWork(), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(log, "~z f?") << "never attached, released at once";
}

}  // namespace
