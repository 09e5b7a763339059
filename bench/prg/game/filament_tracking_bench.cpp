// Filament tracking of 100 listed targets that all have a filament already:
// the manager's linear match of each entry against the previous frame's
// list, against the same frame with the match done through a hash map on
// the same handles (the refresh, the move to the new list and the view
// update are the same in both).
#include <benchmark/benchmark.h>

#include <list>
#include <unordered_map>
#include <vector>

#include "game/filament.h"
#include "game/filament_manager.h"
#include "game/story/search_object_list.h"
#include "layout/filament_layout.h"
#include "prg/game_arenas.h"
#include "qmgl/model/camera.h"

namespace {

constexpr int32_t kFilamentBenchTargets = 100;

std::vector<Game::SearchObject::SearchTargetEntry> MakeFilamentEntries()
{
    std::vector<Game::SearchObject::SearchTargetEntry> entries(kFilamentBenchTargets);
    for (int32_t i = 0; i < kFilamentBenchTargets; ++i) {
        Game::SearchObject::SearchTargetEntry& e = entries[i];
        e.kind = Game::SearchObject::kTargetItem;
        // Listed in the reverse order of creation, so the linear match walks.
        e.handle = 1000u + static_cast<uint64_t>(kFilamentBenchTargets - 1 - i);
        e.id = -1;
        for (Math::Vector4& p : e.points)
            p = Math::Vector4{static_cast<float>(i * 10 - 500), 0.0f, 100.0f, 1.0f};
        e.distance = 100.0f;
        e.type = 2;
    }
    return entries;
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
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    std::vector<Game::SearchObject::SearchTargetEntry> entries = MakeFilamentEntries();
    // The first frame lists them in creation order.
    std::vector<Game::SearchObject::SearchTargetEntry> first(entries.rbegin(), entries.rend());
    const qmgl::CCamera camera = MakeFilamentCamera();
    Layout::FilamentLayout layout;
    Layout::SetFilamentLayout(&layout);
    Game::FilamentManager manager;
    manager.Begin();
    Game::SearchObject::SetTargetEntries(first.data(), kFilamentBenchTargets);
    manager.TrackFinderItems(&camera);
    bool reversed = false;
    for (auto _ : state) {
        reversed = !reversed;
        const std::vector<Game::SearchObject::SearchTargetEntry>& frame = reversed ? entries : first;
        Game::SearchObject::SetTargetEntries(frame.data(), kFilamentBenchTargets);
        manager.TrackFinderItems(&camera);
        const auto& list = manager.GetFinderItems();
        if (list.size() != static_cast<size_t>(kFilamentBenchTargets) ||
            list.front()->GetTargetHandle() != frame.front().handle) {
            state.SkipWithError("filaments lost");
            break;
        }
        benchmark::DoNotOptimize(list.back()->offset);
    }
    manager.Clear();
    Layout::SetFilamentLayout(nullptr);
    Game::SearchObject::SetTargetEntries(nullptr, 0);
}
BENCHMARK(BM_FilamentTrackLinear);

void BM_FilamentTrackHashReference(benchmark::State& state)
{
    std::vector<Game::SearchObject::SearchTargetEntry> entries = MakeFilamentEntries();
    std::vector<Game::SearchObject::SearchTargetEntry> first(entries.rbegin(), entries.rend());
    const qmgl::CCamera camera = MakeFilamentCamera();
    std::vector<Game::FinderFilament> storage;
    storage.reserve(kFilamentBenchTargets);
    std::list<Game::FinderFilament*> current;
    for (int32_t i = kFilamentBenchTargets - 1; i >= 0; --i) {
        storage.emplace_back(entries[i]);
        current.push_back(&storage.back());
    }
    std::unordered_map<uint64_t, std::list<Game::FinderFilament*>::iterator> byHandle;
    byHandle.reserve(kFilamentBenchTargets * 2);
    bool reversed = false;
    for (auto _ : state) {
        reversed = !reversed;
        const std::vector<Game::SearchObject::SearchTargetEntry>& frame = reversed ? entries : first;
        std::list<Game::FinderFilament*> previous;
        previous.splice(previous.end(), current);
        byHandle.clear();
        for (auto it = previous.begin(); it != previous.end(); ++it)
            byHandle.emplace((*it)->GetTargetHandle(), it);
        for (const Game::SearchObject::SearchTargetEntry& entry : frame) {
            const auto found = byHandle.find(entry.handle);
            if (found == byHandle.end())
                continue;
            (*found->second)->Refresh(entry);
            current.splice(current.end(), previous, found->second);
        }
        for (Game::FinderFilament* filament : current)
            filament->Update(&camera);
        if (current.size() != static_cast<size_t>(kFilamentBenchTargets) || !previous.empty() ||
            current.front()->GetTargetHandle() != frame.front().handle) {
            state.SkipWithError("filaments lost");
            break;
        }
        benchmark::DoNotOptimize(current.back()->offset);
    }
}
BENCHMARK(BM_FilamentTrackHashReference);

}  // namespace
