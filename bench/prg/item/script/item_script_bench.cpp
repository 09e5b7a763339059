// 100 scripted items for 600 frames at 1/60 s: each frame every item script
// calls its update function (turn toward the target, a timer test and the
// target distance, stored in globals), integrates its motion and writes its
// pose. Reported per frame, with the allocations a frame made (only the
// result arrays of update functions that return values). Beside it, the
// same motion and pose with no script at all, for the runtime's share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/forwarding_allocator.h"
#include "prg/game_arenas.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "item/script/script_motion.h"
#include "support/item/item_script_program.h"
#include "system/memory/arenas.h"

namespace {

constexpr int kScriptedItems = 100;
constexpr int kScriptFrames = 600;
constexpr float kScriptFrameStep = 1.0f / 60.0f;

// The update every item runs; with `returns`, it also hands back a boolean.
std::vector<uint8_t> BenchProgram(bool returns)
{
    testsupport::ItemScriptProgram program;
    program.Global("every", testsupport::kItemCellBoolean);
    program.Global("distance", testsupport::kItemCellFloat);
    program.Begin("SHOOT::initialize")
        .Call("set_speed", testsupport::Floats({4.0f}))
        .Call("set_gravity", testsupport::Floats({0.01f}))
        .Call("set_rotation", testsupport::Floats({0.0f, 3.0f, 0.0f}))
        .Return();
    program.Begin("SHOOT::update")
        .Call("turn_direction_to_target", testsupport::Floats({2.0f, 360.0f}))
        .Store("at_every_time", {"every"}, testsupport::Floats({0.25f}))
        .Store("get_target_distance", {"distance"});
    if (returns)
        program.Return([](testsupport::MuddWriter& w) { w.Op(testsupport::kOpPushTrue); });
    else
        program.Return();
    return program.Build();
}

struct ScriptedItems {
    explicit ScriptedItems(bool returns) : arena(System::get_game_allocator()), image(BenchProgram(returns))
    {
        for (int i = 0; i < kScriptedItems; ++i) {
            targets.push_back(std::make_unique<Item::ItemObject>(0));
            Item::ItemScript* script = Item::CreateItemScript(&arena, nullptr, image.data(), image.size());
            if (script == nullptr)
                return;
            script->target = targets.back().get();
            script->GetMotion().position = {static_cast<float>(i), 0.0f, 0.0f, 0.0f};
            script->targetPosition = {0.0f, 50.0f, 300.0f, 0.0f};
            script->Start("SHOOT", 5, 0);
            scripts.push_back(script);
        }
    }
    ~ScriptedItems()
    {
        for (Item::ItemScript* script : scripts)
            Item::DestroyItemScript(script, &arena);
    }
    bool Ready() const { return scripts.size() == kScriptedItems; }

    benchsupport::ForwardingCountingAllocator arena;
    std::vector<uint8_t> image;
    std::vector<std::unique_ptr<Item::ItemObject>> targets;
    std::vector<Item::ItemScript*> scripts;
};

void RunScriptedItems(benchmark::State& state, bool returns)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no game arena");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptedItems items(returns);
        if (!items.Ready()) {
            state.SkipWithError("an item script was not built");
            return;
        }
        const uint64_t before = items.arena.Count();
        state.ResumeTiming();
        for (int frame = 0; frame < kScriptFrames; ++frame)
            for (Item::ItemScript* script : items.scripts)
                script->Update(kScriptFrameStep);
        state.PauseTiming();
        allocations += items.arena.Count() - before;
        // Every script still runs and has moved its item on.
        for (int i = 0; i < kScriptedItems; ++i) {
            const Math::Vector4& p = items.targets[static_cast<size_t>(i)]->world.r[3];
            if (!items.scripts[static_cast<size_t>(i)]->IsRunning() || !std::isfinite(p.z) || !(p.z > 100.0f)) {
                state.SkipWithError("a script stopped or did not move its item");
                return;
            }
        }
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kScriptFrames;
    // Seconds per frame (all 100 items).
    state.counters["per_frame"] =
        benchmark::Counter(kScriptFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_ItemScripts100x600(benchmark::State& state) { RunScriptedItems(state, false); }
BENCHMARK(BM_ItemScripts100x600)->Unit(benchmark::kMillisecond);

// The same with an update that returns a boolean: one result array a step.
void BM_ItemScriptsReturning100x600(benchmark::State& state) { RunScriptedItems(state, true); }
BENCHMARK(BM_ItemScriptsReturning100x600)->Unit(benchmark::kMillisecond);

// The motion and pose alone, without the script runtime.
void BM_ScriptMotionOnly100x600(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Item::ScriptMotion> motions(kScriptedItems);
        std::vector<Math::Matrix44> poses(kScriptedItems);
        for (int i = 0; i < kScriptedItems; ++i) {
            motions[static_cast<size_t>(i)].position = {static_cast<float>(i), 0.0f, 0.0f, 0.0f};
            motions[static_cast<size_t>(i)].velocity = {0.0f, 0.6f, 4.0f, 0.0f};
            motions[static_cast<size_t>(i)].gravity = 0.01f;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kScriptFrames; ++frame)
            for (int i = 0; i < kScriptedItems; ++i) {
                Item::ScriptMotion& motion = motions[static_cast<size_t>(i)];
                motion.Step(kScriptFrameStep);
                poses[static_cast<size_t>(i)] = motion.GetWorldMatrix();
            }
        state.PauseTiming();
        for (const Math::Matrix44& pose : poses)
            if (!std::isfinite(pose.r[3].z) || !(pose.r[3].z > 100.0f)) {
                state.SkipWithError("the motion did not move on");
                return;
            }
        state.ResumeTiming();
    }
    state.counters["per_frame"] =
        benchmark::Counter(kScriptFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptMotionOnly100x600)->Unit(benchmark::kMillisecond);

}  // namespace
