// Per-model light selection for 1,000 models against 64 point lights:
// the partial selection of the four strongest against a full sort of the
// same queue by strength, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "qmgl/model/light_set.h"
#include "system/memory/quick_allocator.h"

namespace {

constexpr int kModels = 1000;
constexpr int kLights = 64;
constexpr int32_t kChosen = 4;

struct SelectionInput {
    std::deque<Graphics::PointLightEntry> lights;
    std::vector<Math::Vector4> references;
    SelectionInput()
    {
        std::mt19937 random(117);
        std::uniform_real_distribution<float> position(-50.0f, 50.0f);
        for (int i = 0; i < kLights; ++i) {
            Graphics::PointLightEntry light;
            light.record[0] = {position(random), position(random), position(random), static_cast<float>(i)};
            light.record[3] = {0.05f, 40.0f, 0.0f, 0.0f};
            lights.push_back(light);
        }
        for (int m = 0; m < kModels; ++m)
            references.push_back({position(random), position(random), position(random), 0.0f});
    }
};

struct LightSetScope {
    static constexpr uint64_t kBytes = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer{new unsigned char[kBytes]};
    System::QuickAllocator allocator{buffer.get(), kBytes};
    qmgl::CLightSet* set = nullptr;
    LightSetScope()
    {
        const uint32_t descriptor = Graphics::kFrameLightSetDescriptor;
        set = qmgl::CLightSet::Create(&descriptor, &allocator);
    }
    ~LightSetScope()
    {
        if (set != nullptr)
            set->ReleaseReference();
    }
};

void BM_SelectStrongestLights(benchmark::State& state)
{
    SelectionInput input;
    LightSetScope scope;
    std::deque<Graphics::ParallelLightEntry> parallels;
    for (auto _ : state) {
        uint32_t chosen = 0;
        for (const Math::Vector4& reference : input.references) {
            Graphics::SelectModelLights(input.lights, parallels, reference, Graphics::LightSelectionProfile{kChosen, -1},
                                        scope.set);
            chosen += scope.set->GetCount(1);
        }
        if (chosen != static_cast<uint32_t>(kModels * kChosen))
            state.SkipWithError("a selection gave the wrong count");
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_SelectStrongestLights);

// What one would write instead: sort the whole queue by strength, then copy
// the first four records.
void BM_FullSortLights(benchmark::State& state)
{
    SelectionInput input;
    LightSetScope scope;
    for (auto _ : state) {
        uint32_t chosen = 0;
        for (const Math::Vector4& reference : input.references) {
            std::sort(input.lights.begin(), input.lights.end(),
                      [&reference](const Graphics::PointLightEntry& a, const Graphics::PointLightEntry& b) {
                          return Graphics::PointLightStrength(a, reference) > Graphics::PointLightStrength(b, reference);
                      });
            Math::Vector4 records[kChosen][4];
            for (int i = 0; i < kChosen; ++i)
                std::copy(input.lights[i].record, input.lights[i].record + 4, records[i]);
            scope.set->SetLights64(kChosen, records);
            chosen += scope.set->GetCount(1);
        }
        if (chosen != static_cast<uint32_t>(kModels * kChosen))
            state.SkipWithError("a selection gave the wrong count");
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_FullSortLights);

}  // namespace
