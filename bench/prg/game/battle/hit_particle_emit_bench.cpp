// One burst of 50 hit particles: Emit (ring geometry, the particles and
// their items, the pending gain) against making the same 50 particle items
// directly, the least a burst must do. Heap allocations per burst are
// counted (the particles, items and gain come from the game arenas, so
// none are expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "character/character_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "item/item_manager.h"
#include "prg/game_arenas.h"
#include "prg/heap_count.h"

namespace {

constexpr int32_t kBurst = 50;
const Math::Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

bool ParticleWorld()
{
    static const bool ready = [] {
        if (!benchsupport::SetUpGameArenas())
            return false;
        if (Character::CharacterManager::GetInstance() == nullptr)
            Character::CharacterManager::Initialize();
        return Item::IsItemManagerCreated() || Item::CreateItemManager();
    }();
    return ready;
}

void BM_HitParticleEmit(benchmark::State& state)
{
    if (!ParticleWorld()) {
        state.SkipWithError("no arenas");
        return;
    }
    Game::Battle::HitParticleManager* manager = Game::Battle::HitParticleManager::GetInstance();
    manager->Start();
    uint64_t news = 0;
    for (auto _ : state) {
        const uint64_t before = gamebench::HeapNewCount();
        manager->Emit(nullptr, 0, kOrigin, kBurst);
        news += gamebench::HeapNewCount() - before;
        state.PauseTiming();
        if (Item::GhostHitParticle::GetLiveCount() != kBurst || manager->GetPendingGains().size() != 1u) {
            state.SkipWithError("the burst was not made whole");
            break;
        }
        manager->Start();  // releases the burst and its gain
        state.ResumeTiming();
    }
    manager->Stop();
    state.counters["heap_news_per_burst"] =
        benchmark::Counter(static_cast<double>(news) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HitParticleEmit);

void BM_HitParticleItemsOnly(benchmark::State& state)
{
    if (!ParticleWorld()) {
        state.SkipWithError("no arenas");
        return;
    }
    Game::Battle::HitParticleManager* manager = Game::Battle::HitParticleManager::GetInstance();
    manager->Start();
    Character::CharacterObject* owner = manager->GetOwner();
    const Game::Battle::HitParticleDesc desc;
    for (auto _ : state) {
        for (int32_t i = 0; i < kBurst; ++i)
            Game::Battle::MakeHitParticleItem(desc, owner);
        state.PauseTiming();
        if (Item::GhostHitParticle::GetLiveCount() != kBurst) {
            state.SkipWithError("the items were not made");
            break;
        }
        manager->Start();
        owner = manager->GetOwner();
        state.ResumeTiming();
    }
    manager->Stop();
}
BENCHMARK(BM_HitParticleItemsOnly);

}  // namespace
