// 500 items under 50 owners: one UpdateItems + DrawItems pass against a
// plain loop over a vector of the same items, and 1,000 FindItemById
// lookups against the same lookups in a hash map of the packed keys (and a
// vector walk).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "character/character_manager.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "prg/game_arenas.h"
#include "system/memory/arenas.h"

namespace {

constexpr int kManagedItems = 500;
constexpr int kItemOwners = 50;
constexpr int kLookups = 1000;
constexpr int32_t kOwnerType = 12;

// Counts the manager's calls instead of drawing anything.
class CountingWork final : public Item::ItemWork {
public:
    void Draw(Graphics::RenderFrame*, Item::ItemObject*) override { ++draws; }
    bool Update(float, Item::ItemObject*) override
    {
        ++updates;
        return true;
    }
    inline static uint64_t updates = 0;
    inline static uint64_t draws = 0;
};

struct ManagedItems {
    ManagedItems()
    {
        if (!benchsupport::SetUpGameArenas())
            return;
        Character::CharacterManager::Initialize();
        if (!Item::CreateItemManager())
            return;
        std::vector<Character::CharacterObject*> owners;
        for (int i = 0; i < kItemOwners; ++i) {
            Character::CharacterObject* owner =
                Character::CharacterManager::CreateCharacter(kOwnerType, static_cast<uint16_t>(100 + i), 0);
            if (owner == nullptr)
                return;
            owners.push_back(owner);
        }
        for (int i = 0; i < kManagedItems; ++i) {
            Item::WorkHolder holder;
            Item::MakeWork<CountingWork>(&holder, System::get_game_allocator());
            Item::ItemObject* item = Item::CreateItemObject(&holder, Item::kDefaultWorkTag, i % 75,
                                                            static_cast<int16_t>(i), owners[static_cast<size_t>(i % kItemOwners)]);
            if (item == nullptr)
                return;
            byKey[item->key.Packed()] = item;
        }
        // The vector holds them in the manager's order.
        const Item::ItemRange all = Item::CollectAllItems();
        for (auto it = all.first; it != all.end; ++it)
            list.push_back(it->second);
        for (int i = 0; i < kLookups; ++i) {
            Item::ItemKey key;
            key.kind = (i * 7) % kManagedItems % 75;
            key.id = static_cast<int16_t>((i * 7) % kManagedItems);
            keys.push_back(key);
        }
        ready = list.size() == kManagedItems;
    }

    std::vector<Item::ItemObject*> list;
    std::unordered_map<uint64_t, Item::ItemObject*> byKey;
    std::vector<Item::ItemKey> keys;
    bool ready = false;
};

ManagedItems& TheItems()
{
    static ManagedItems items;
    return items;
}

bool CheckPass(benchmark::State& state, uint64_t updates, uint64_t draws)
{
    if (CountingWork::updates - updates != kManagedItems || CountingWork::draws - draws != kManagedItems) {
        state.SkipWithError("an item was missed or visited twice");
        return false;
    }
    return true;
}

void BM_ItemManagerPass500(benchmark::State& state)
{
    if (!TheItems().ready) {
        state.SkipWithError("items not built");
        return;
    }
    for (auto _ : state) {
        const uint64_t updates = CountingWork::updates;
        const uint64_t draws = CountingWork::draws;
        Item::UpdateItems(1.0f / 60.0f);
        Item::DrawItems(nullptr);
        if (!CheckPass(state, updates, draws))
            return;
    }
}
BENCHMARK(BM_ItemManagerPass500);

void BM_ItemVectorPass500(benchmark::State& state)
{
    ManagedItems& items = TheItems();
    if (!items.ready) {
        state.SkipWithError("items not built");
        return;
    }
    for (auto _ : state) {
        const uint64_t updates = CountingWork::updates;
        const uint64_t draws = CountingWork::draws;
        for (Item::ItemObject* item : items.list)
            item->work->Update(1.0f / 60.0f, item);
        for (Item::ItemObject* item : items.list)
            item->work->Draw(nullptr, item);
        if (!CheckPass(state, updates, draws))
            return;
    }
}
BENCHMARK(BM_ItemVectorPass500);

template <class Find>
void RunLookups(benchmark::State& state, Find find)
{
    ManagedItems& items = TheItems();
    if (!items.ready) {
        state.SkipWithError("items not built");
        return;
    }
    for (auto _ : state) {
        uint64_t found = 0;
        for (const Item::ItemKey& key : items.keys) {
            const Item::ItemObject* item = find(items, key);
            found += item != nullptr && item->key.id == key.id ? 1 : 0;
        }
        if (found != kLookups) {
            state.SkipWithError("a lookup missed");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_ItemManagerFind1000(benchmark::State& state)
{
    RunLookups(state, [](ManagedItems&, const Item::ItemKey& key) { return Item::FindItemById(key); });
}
BENCHMARK(BM_ItemManagerFind1000);

void BM_ItemHashMapFind1000(benchmark::State& state)
{
    RunLookups(state, [](ManagedItems& items, const Item::ItemKey& key) -> Item::ItemObject* {
        auto found = items.byKey.find(key.Packed());
        return found != items.byKey.end() ? found->second : nullptr;
    });
}
BENCHMARK(BM_ItemHashMapFind1000);

void BM_ItemVectorFind1000(benchmark::State& state)
{
    RunLookups(state, [](ManagedItems& items, const Item::ItemKey& key) -> Item::ItemObject* {
        const uint64_t packed = key.Packed();
        for (Item::ItemObject* item : items.list)
            if (item->key.Packed() == packed)
                return item;
        return nullptr;
    });
}
BENCHMARK(BM_ItemVectorFind1000);

}  // namespace
