// One step of the search object over a steady scene of 100 projectiles in
// flight: the rebuild with the nodes of the last list taken again, against
// the same rebuild from an empty object whose nodes and head all come from
// the game arena anew (what a list that frees its nodes each step costs).
// Each step's list is walked and counted in both.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/story/search/search_object.h"
#include "item/battle/projectile.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "prg/game_arenas.h"
#include "system/memory/arenas.h"

namespace {

constexpr int32_t kSearchBenchTargets = 100;
// Any projectile kind: the search lists every projectile.
constexpr int32_t kSearchBenchItemKind = 40;

bool MakeSearchBenchScene()
{
    if (!benchsupport::SetUpGameArenas() || !Item::CreateItemManager())
        return false;
    Item::ReleaseAllItems();
    for (int32_t i = 0; i < kSearchBenchTargets; ++i) {
        Item::WorkHolder holder;
        Item::MakeWork<Item::Projectile>(&holder, System::get_game_allocator());
        Item::ItemObject* item = Item::CreateItemObject(&holder, Item::Projectile::kTypeTag, kSearchBenchItemKind,
                                                        static_cast<int16_t>(1000 + i), nullptr);
        if (item == nullptr)
            return false;
        item->world.r[3] = Math::Vector4{static_cast<float>(i * 10 - 500), 0.0f, 100.0f, 1.0f};
    }
    return true;
}

int32_t CountListed()
{
    int32_t count = 0;
    for (auto at = Game::SearchObject::Begin(); at != Game::SearchObject::End(); ++at)
        ++count;
    return count;
}

void RunSearchSteps(benchmark::State& state, bool fromEmpty)
{
    if (!MakeSearchBenchScene()) {
        state.SkipWithError("no scene");
        return;
    }
    Game::SearchObject::Update(nullptr);
    for (auto _ : state) {
        if (fromEmpty)
            Game::SearchObject::Destroy();
        Game::SearchObject::Update(nullptr);
        if (CountListed() != kSearchBenchTargets) {
            state.SkipWithError("targets lost");
            break;
        }
    }
    Game::SearchObject::Destroy();
    Item::DestroyItemManager();
}

void BM_SearchObjectSteadyStep(benchmark::State& state) { RunSearchSteps(state, false); }
void BM_SearchObjectStepFreshNodes(benchmark::State& state) { RunSearchSteps(state, true); }

BENCHMARK(BM_SearchObjectSteadyStep);
BENCHMARK(BM_SearchObjectStepFreshNodes);

}  // namespace
