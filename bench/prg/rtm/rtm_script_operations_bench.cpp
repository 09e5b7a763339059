// One update of 10,000 script operations of every kind, mixed, none of
// them firing or fading (their frames lie far past the update's window),
// against a loop of 10,000 empty virtual calls over objects of as many
// classes as there are kinds, in the same rotation: the ratio is what the
// firing and fade-window tests (and the larger objects) cost over the bare
// dispatch. Heap allocations over the timed loop are counted through the
// global operator new and must be zero.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "prg/game_arenas.h"
#include "prg/heap_count.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"
#include "system/memory/arenas.h"

namespace {

constexpr int kOperations = 10000;
// Far past the window of the update at time 0 with step 1, and past every
// fade window of the fade lengths below.
constexpr int kFarFrame = 5000;

// Every kind with a fade length, so the fading kinds test their window.
std::string MixedScriptText()
{
    std::string text = "<RtmAppScript version=\"1.0\"><Cut Name=\"c\">";
    for (int i = 0; i < kOperations; ++i) {
        const char* kind = Rtm::kRtmScriptKinds[i % Rtm::kRtmScriptTypeCount].name;
        text += "<";
        text += kind;
        text += " TargetFrame=\"" + std::to_string(kFarFrame + i % 100) + "\" Target=\"object" +
                std::to_string(i % 17) + "\" FadeinFrame=\"30\"/>";
    }
    text += "</Cut></RtmAppScript>";
    return text;
}

void BM_ScriptOperationsOutsideTheirWindows(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    Rtm::RtmAppScriptResource script("RES:/rtm/bench_ops.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText(MixedScriptText().c_str());
    const Rtm::RtmAppScriptResource::OperateList* cut = script.FindCut("c");
    if (cut == nullptr || cut->size() != static_cast<size_t>(kOperations)) {
        state.SkipWithError("operations lost");
        return;
    }
    Rtm::RtmEventPlayer player(System::get_game_allocator());
    const uint64_t heapBefore = gamebench::HeapNewCount();
    for (auto _ : state) {
        int executed = 0;
        for (Rtm::RtmScriptOperateBase* operation : *cut) {
            operation->Execute(&player, 0.0f, 1.0f);
            ++executed;
        }
        benchmark::DoNotOptimize(executed);
        if (executed != kOperations) {
            state.SkipWithError("operations skipped");
            return;
        }
    }
    const uint64_t allocations = gamebench::HeapNewCount() - heapBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("an update outside the windows allocated");
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_ScriptOperationsOutsideTheirWindows);

// Reference: the same number of virtual calls to empty bodies.
class EmptyOperation {
public:
    virtual ~EmptyOperation() = default;
    virtual void Execute(Rtm::RtmEventPlayer* player, float time, float step) = 0;
};

template <int kKind>
class EmptyKind final : public EmptyOperation {
public:
    void Execute(Rtm::RtmEventPlayer*, float, float) override {}
};

template <int... kKinds>
std::unique_ptr<EmptyOperation> MakeEmpty(int which, std::integer_sequence<int, kKinds...>)
{
    std::unique_ptr<EmptyOperation> made;
    ((which == kKinds ? (made = std::make_unique<EmptyKind<kKinds>>(), 0) : 0), ...);
    return made;
}

void BM_EmptyVirtualCalls(benchmark::State& state)
{
    // As many classes as there are kinds, in the same rotation.
    constexpr int kClasses = Rtm::kRtmScriptTypeCount;
    std::vector<std::unique_ptr<EmptyOperation>> operations;
    for (int i = 0; i < kOperations; ++i)
        operations.push_back(MakeEmpty(i % kClasses, std::make_integer_sequence<int, kClasses>{}));
    Rtm::RtmEventPlayer* player = nullptr;
    benchmark::DoNotOptimize(player);
    for (auto _ : state) {
        int executed = 0;
        for (const std::unique_ptr<EmptyOperation>& operation : operations) {
            operation->Execute(player, 0.0f, 1.0f);
            ++executed;
        }
        benchmark::DoNotOptimize(executed);
        if (executed != kOperations) {
            state.SkipWithError("calls skipped");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_EmptyVirtualCalls);

}  // namespace
