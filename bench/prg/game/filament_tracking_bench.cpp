// Filament tracking of 100 listed targets that all have a filament already:
// the manager's linear match of each record against the previous frame's
// list, against the same frame with the match done through a hash map on
// the same keys (the refresh, the move to the new list and the view update
// are the same in both). The search object lists 100 projectiles, made in
// the reverse order every other frame so that the linear match walks;
// rebuilding them and the list is not timed.
#include <benchmark/benchmark.h>

#include <list>
#include <unordered_map>
#include <vector>

#include "game/filament.h"
#include "game/filament_manager.h"
#include "game/story/search/search_object.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "layout/finder/filament_layout.h"
#include "prg/game_arenas.h"
#include "qmgl/model/camera.h"
#include "system/memory/arenas.h"

namespace {

constexpr int32_t kFilamentBenchTargets = 100;
constexpr int32_t kFilamentBenchItemKind = 40;

uint64_t PackedSearchKey(const Character::CharacterKey& key)
{
    return static_cast<uint32_t>(key.type) | uint64_t{static_cast<uint16_t>(key.category)} << 32 |
           uint64_t{key.id} << 48;
}

// The projectiles of one frame, ids in creation order or reversed, listed.
bool ListFilamentTargets(bool reversed)
{
    Item::ReleaseAllItems();
    for (int32_t i = 0; i < kFilamentBenchTargets; ++i) {
        const int32_t n = reversed ? kFilamentBenchTargets - 1 - i : i;
        Item::WorkHolder holder;
        Item::MakeWork<Item::Projectile>(&holder, System::get_game_allocator());
        Item::ItemObject* item = Item::CreateItemObject(&holder, Item::Projectile::kTypeTag, kFilamentBenchItemKind,
                                                        static_cast<int16_t>(1000 + n), nullptr);
        if (item == nullptr)
            return false;
        item->world.r[3] = Math::Vector4{static_cast<float>(n * 10 - 500), 0.0f, 100.0f, 1.0f};
    }
    Game::SearchObject::Update(nullptr);
    return true;
}

std::vector<Game::SearchTarget> CopyFilamentTargets()
{
    std::vector<Game::SearchTarget> records;
    for (auto at = Game::SearchObject::Begin(); at != Game::SearchObject::End(); ++at)
        records.push_back(*at);
    return records;
}

qmgl::CCamera MakeFilamentCamera()
{
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 10, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
                 10000.0f, 1.7777778f, 0.0f);
    return camera;
}

void BM_FilamentTrackLinear(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas() || !Item::CreateItemManager()) {
        state.SkipWithError("no arenas");
        return;
    }
    const qmgl::CCamera camera = MakeFilamentCamera();
    Layout::FilamentLayout layout{nullptr};
    Layout::SetFilamentLayout(&layout);
    Game::FilamentManager manager;
    manager.Begin();
    bool reversed = false;
    if (!ListFilamentTargets(reversed))
        state.SkipWithError("no items");
    manager.TrackFinderItems(&camera);
    for (auto _ : state) {
        state.PauseTiming();
        reversed = !reversed;
        const bool listed = ListFilamentTargets(reversed);
        const Character::CharacterKey first = Game::SearchObject::Begin()->GetKey();
        state.ResumeTiming();
        manager.TrackFinderItems(&camera);
        const auto& list = manager.GetFinderItems();
        if (!listed || list.size() != static_cast<size_t>(kFilamentBenchTargets) ||
            !Game::IsSameSearchKey(list.front()->GetKey(), first)) {
            state.SkipWithError("filaments lost");
            break;
        }
        benchmark::DoNotOptimize(list.back()->offset);
    }
    manager.Clear();
    Layout::SetFilamentLayout(nullptr);
    Game::SearchObject::Destroy();
    Item::DestroyItemManager();
}
BENCHMARK(BM_FilamentTrackLinear);

void BM_FilamentTrackHashReference(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas() || !Item::CreateItemManager() || !ListFilamentTargets(true)) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::vector<Game::SearchTarget> entries = CopyFilamentTargets();
    ListFilamentTargets(false);
    const std::vector<Game::SearchTarget> first = CopyFilamentTargets();
    Game::SearchObject::Destroy();
    Item::DestroyItemManager();
    const qmgl::CCamera camera = MakeFilamentCamera();
    std::vector<Game::FinderFilament> storage;
    storage.reserve(kFilamentBenchTargets);
    std::list<Game::FinderFilament*> current;
    for (const Game::SearchTarget& record : first) {
        storage.emplace_back(record);
        current.push_back(&storage.back());
    }
    std::unordered_map<uint64_t, std::list<Game::FinderFilament*>::iterator> byKey;
    byKey.reserve(kFilamentBenchTargets * 2);
    bool reversed = false;
    for (auto _ : state) {
        reversed = !reversed;
        const std::vector<Game::SearchTarget>& frame = reversed ? entries : first;
        std::list<Game::FinderFilament*> previous;
        previous.splice(previous.end(), current);
        byKey.clear();
        for (auto it = previous.begin(); it != previous.end(); ++it)
            byKey.emplace(PackedSearchKey((*it)->GetKey()), it);
        for (const Game::SearchTarget& entry : frame) {
            const auto found = byKey.find(PackedSearchKey(entry.key));
            if (found == byKey.end())
                continue;
            (*found->second)->Refresh(entry);
            current.splice(current.end(), previous, found->second);
        }
        for (Game::FinderFilament* filament : current)
            filament->Update(&camera);
        if (current.size() != static_cast<size_t>(kFilamentBenchTargets) || !previous.empty() ||
            !Game::IsSameSearchKey(current.front()->GetKey(), frame.front().key)) {
            state.SkipWithError("filaments lost");
            break;
        }
        benchmark::DoNotOptimize(current.back()->offset);
    }
}
BENCHMARK(BM_FilamentTrackHashReference);

}  // namespace
