// One sound scene step over a layout of 500 sources, 200 zones and 50
// stream areas of every shape kind (prisms and slabs included), against a
// loop that runs only the shape queries the step makes for the same records
// and listener: what the step costs over its geometry. Then the prism's
// cell grid against a walk over every triangle of the prism (inside tests).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "../../core/bench_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "qmgl/sound/sound_scene_output.h"
#include "qmgl/sound/sound_shape_geometry.h"
#include "qmsl/engine/engine_types.h"
#include "support/sound/sound_layout_writer.h"

namespace {

using namespace qmgl;
using testsupport::SoundLayoutSpec;

constexpr int32_t kBenchSources = 500;
constexpr int32_t kBenchZones = 200;
constexpr int32_t kBenchAreas = 50;
// The world the records are spread over, and the listener's path in it.
constexpr float kWorldSize = 400.0f;
constexpr int32_t kPathSteps = 64;

// A small deterministic generator of placements.
struct Placement {
    uint32_t state = 12345;
    float Next(float range)
    {
        state = state * 1103515245u + 12345u;
        return float((state >> 8) & 0xFFFF) / 65535.0f * range;
    }
};

class NullStreamPlayer final : public ISoundSceneStreamPlayer {
public:
    uint32_t GetState() override { return 0; }
    int32_t Play(CSoundStreamResource*, uint32_t, const qmsl::StreamPlayParams&) override { return 0; }
    int32_t SetLoop(bool) override { return 0; }
    int32_t SetVolume(float, uint32_t) override { return 0; }
    int32_t Stop(const qmsl::StreamStopParams&) override { return 0; }
    int32_t SetPartVolumes(uint32_t, const qmsl::StreamPartVolume*, uint32_t) override { return 0; }
    void Release() override {}
};

// Voices play for ever and cost nothing: only the scene's own work is timed.
class NullSceneOutput final : public ISoundSceneOutput {
public:
    bool GetListener(qmsl::QmslListener* out) override
    {
        *out = listener;
        return true;
    }
    void SetReverb(const qmsl::QmslReverbSettings&, float) override {}
    bool GetReverb(qmsl::QmslReverbSettings*, float*) override { return false; }
    int32_t Play(uint32_t, const qmsl::QmslVoicePlayParams&, uint32_t* handle) override
    {
        *handle = ++plays;
        return 0;
    }
    int32_t Play3D(uint32_t, const qmsl::QmslVoicePlayParams3D&, uint32_t* handle) override
    {
        *handle = ++plays;
        return 0;
    }
    int32_t GetVoiceState(uint32_t, uint32_t* state) override
    {
        *state = 1;
        return 0;
    }
    int32_t SetVoiceVolume(uint32_t, float) override { return 0; }
    int32_t SetVoicePitch(uint32_t, float) override { return 0; }
    int32_t SetVoicePosition(uint32_t, const float*) override { return 0; }
    void StopVoice(uint32_t, uint32_t) override {}
    void ReleaseVoice(uint32_t) override {}
    ISoundSceneStreamPlayer* CreateStreamPlayer(IMemoryAllocator*) override
    {
        players.emplace_back();
        return &players.back();
    }

    qmsl::QmslListener listener{};
    uint32_t plays = 0;
    std::deque<NullStreamPlayer> players;  // stable addresses as it grows
};

// The shape of record n: point, line set, box, slab or prism in turn,
// around (x, z).
testsupport::SoundShapeSpec ShapeAt(int32_t n, float x, float z)
{
    switch (n % 5) {
    case 0:
        return testsupport::PointShape(x, 1, z);
    case 1:
        return testsupport::LineSetShape({{x, 0, z, 1}, {x + 8, 0, z, 1}, {x + 8, 0, z + 8, 1}}, {{0, 1}, {1, 2}});
    case 2:
        return testsupport::BoxShape({x, 2, z, 1}, {6, 4, 6}, {0, 0.3f, 0, 0});
    case 3:
        return testsupport::SlabShape({{x, 0, z, 1}, {x + 10, 0, z, 1}, {x + 10, 0, z + 10, 1}, {x, 0, z + 10, 1}},
                                      2);
    default:
        return testsupport::PrismShape({x, 0, z, 1}, {12, 4, 12}, {{0, 0}, {12, 0}, {12, 12}, {0, 12}, {6, 6}},
                                       {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}}, 4, 4);
    }
}

SoundLayoutSpec BenchSpec()
{
    Placement place;
    SoundLayoutSpec spec;
    spec.bankSlotCount = 2;
    spec.reverbPresets = {{-1000, -100, 1.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000},
                          {-1000, -100, 2.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000}};
    spec.defaultReverbPreset = 0;
    spec.defaultReverbTimeMs = 500;
    for (int32_t n = 0; n < kBenchSources; ++n) {
        testsupport::SoundSourceSpec source;
        source.bankSlot = int16_t(n % 2);
        source.flags = kSourceCutoff | (n % 10 == 7 ? kSourceNonPositional : 0u) | (n % 10 == 4 ? kSourceDistanceMode : 0u);
        source.cutoff = 40;
        source.holdMs = 200;
        source.shape = ShapeAt(n, place.Next(kWorldSize), place.Next(kWorldSize));
        spec.sources.push_back(source);
    }
    for (int32_t n = 0; n < kBenchZones; ++n) {
        testsupport::SoundZoneSpec zone;
        zone.flags = kZoneActiveInside;
        zone.priority = n % 7;
        zone.reverbPreset = n % 3 == 0 ? n % 2 : -1;
        zone.reverbTimeMs = 300;
        zone.ambientCategory = n % 5;
        zone.ambientBankSlot = 1;
        zone.ambientSound = int16_t(n % 4);
        // Zones are boxes, slabs and prisms only.
        zone.shape = testsupport::ZoneKind(ShapeAt(2 + n % 3, place.Next(kWorldSize), place.Next(kWorldSize)));
        zone.shape.size = {30, 10, 30};
        spec.zones.push_back(zone);
    }
    for (int32_t n = 0; n < kBenchAreas; ++n) {
        testsupport::SoundAreaSpec area;
        area.fadeDistance = 30;
        area.holdMs = 500;
        area.priority = n % 4;
        area.channels = {{uint8_t(n % 4), kChannelUseFadeDistance, uint16_t(n % 4), 1.0f, 500, 500},
                         {uint8_t((n + 1) % 4), kChannelGainOnly, 0, 0.5f, 0, 0}};
        area.shape = ShapeAt(n, place.Next(kWorldSize), place.Next(kWorldSize));
        spec.areas.push_back(area);
    }
    spec.streamConfig = true;
    spec.streamSourceCount = 4;
    spec.streamChannels = {{-1, 1, 500}, {-1, 1, 500}, {-1, 1, 500}, {-1, 1, 500}};
    return spec;
}

qmsl::QmslListener ListenerOnPath(int32_t step)
{
    const float t = float(step) / float(kPathSteps) * 6.2831853f;
    qmsl::QmslListener listener;
    listener.position = {kWorldSize / 2 + 150 * std::cos(t), 1.5f, kWorldSize / 2 + 150 * std::sin(t), 1};
    listener.front = {0, 0, 1, 0};
    listener.top = {0, 1, 0, 0};
    return listener;
}

// The layout and a running scene on the null output.
struct SceneBench {
    bench::ScopedContext context{64u << 20};
    NullSceneOutput output;
    std::vector<uint8_t> bytes;
    CSoundLayoutData* layout = nullptr;
    CSoundScene* scene = nullptr;

    explicit SceneBench(const SoundLayoutSpec& spec)
    {
        if (context.Get() == nullptr)
            return;
        bytes = testsupport::WriteSoundLayout(spec);
        CByteArrayInputStream in;
        in.Open(bytes.data(), 0, bytes.size());
        layout = CSoundLayoutData::Load(&in, nullptr);
        if (layout == nullptr)
            return;
        scene = CSoundScene::Create(&output, layout, nullptr);
        if (scene == nullptr)
            return;
        scene->SetBankSlot(0, 0, 1);
        scene->SetBankSlot(1, 0, 2);
        scene->Start(0);
    }
    ~SceneBench()
    {
        if (scene != nullptr)
            scene->ReleaseReference();
        if (layout != nullptr)
            layout->ReleaseReference();
    }
};

void BM_SceneUpdate(benchmark::State& state)
{
    SceneBench rig(BenchSpec());
    if (rig.scene == nullptr) {
        state.SkipWithError("no scene");
        return;
    }
    int32_t step = 0;
    for (auto _ : state) {
        rig.output.listener = ListenerOnPath(step++ % kPathSteps);
        if (!rig.scene->Update(16)) {
            state.SkipWithError("the update failed");
            break;
        }
        benchmark::DoNotOptimize(rig.output.plays);
    }
    state.SetItemsProcessed(state.iterations() * (kBenchSources + kBenchZones + kBenchAreas));
}
BENCHMARK(BM_SceneUpdate);

bool HasInside(const soundshape::S_SOUND_SHAPE& shape)
{
    return shape.kind == SoundShape::Box || shape.kind == SoundShape::Slab || shape.kind == SoundShape::Prism;
}

// The shape queries of one step alone: the position (or inside test) of
// every source, the inside test of every zone, the distance of every area.
void BM_SceneShapeQueriesOnly(benchmark::State& state)
{
    SceneBench rig(BenchSpec());
    if (rig.scene == nullptr) {
        state.SkipWithError("no scene");
        return;
    }
    int32_t step = 0;
    for (auto _ : state) {
        const qmsl::QmslListener listener = ListenerOnPath(step++ % kPathSteps);
        const Math::Vector4 p{listener.position.x, listener.position.y, listener.position.z, 1};
        float sum = 0.0f;
        int32_t answers = 0;
        for (int32_t i = 0; i < rig.scene->GetSourceCount(); ++i) {
            const S_SOUND_SOURCE_STATE* s = rig.scene->GetSourceState(i);
            if ((s->flags & kStateInvalid) != 0)
                continue;
            Math::Vector4 at{};
            bool found = false;
            if ((s->record->flags & kSourceNonPositional) != 0)
                found = HasInside(s->shape) && soundshape::IsInside(p, s->shape);
            else if ((s->record->flags & kSourceDistanceMode) != 0 || s->shape.kind == SoundShape::Point)
                found = soundshape::DistanceAndNearest(p, s->shape, &at) >= 0.0f;
            else if (s->shape.kind == SoundShape::LineSet || s->shape.kind == SoundShape::Slab)
                found = soundshape::VirtualPosition(p, listener.top, s->shape, &at);
            else
                found = soundshape::NearestPoint(p, s->shape, &at);
            answers += found ? 1 : 0;
            sum += at.x;
        }
        for (int32_t i = 0; i < rig.scene->GetZoneCount(); ++i) {
            const S_SOUND_ZONE_STATE* z = rig.scene->GetZoneState(i);
            if ((z->flags & kStateInvalid) == 0 && soundshape::IsInside(p, z->shape))
                ++answers;
        }
        for (int32_t i = 0; i < rig.scene->GetAreaCount(); ++i) {
            const S_SOUND_AREA_STATE* a = rig.scene->GetAreaState(i);
            if ((a->flags & kStateInvalid) == 0)
                sum += soundshape::Distance(p, a->shape);
        }
        if (!std::isfinite(sum) || answers == 0) {
            state.SkipWithError("the queries answered nothing");
            break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kBenchSources + kBenchZones + kBenchAreas));
}
BENCHMARK(BM_SceneShapeQueriesOnly);

// One prism zone: a 100 x 100 footprint of 64 vertices, 32 along each of
// two sides, cut into a strip of 62 narrow triangles over an 8 x 8 grid.
constexpr int32_t kPrismVertices = 64;
constexpr float kPrismSize = 100.0f;
constexpr float kPrismHeight = 10.0f;

testsupport::SoundShapeSpec BigPrism()
{
    constexpr int32_t side = kPrismVertices / 2;
    std::vector<std::array<float, 2>> footprint;
    for (int32_t k = 0; k < side; ++k)
        footprint.push_back({kPrismSize * float(k) / float(side - 1), 0.0f});
    for (int32_t k = side - 1; k >= 0; --k)
        footprint.push_back({kPrismSize * float(k) / float(side - 1), kPrismSize});
    // Bottom vertex k and top vertex 63 - k stand one above the other.
    std::vector<std::array<int32_t, 3>> triangles;
    for (int32_t k = 0; k + 1 < side; ++k) {
        triangles.push_back({k, k + 1, kPrismVertices - 1 - k});
        triangles.push_back({k + 1, kPrismVertices - 2 - k, kPrismVertices - 1 - k});
    }
    return testsupport::ZoneKind(testsupport::PrismShape({0, 0, 0, 1}, {kPrismSize, kPrismHeight, kPrismSize},
                                                         footprint, triangles, 8, 8));
}

// The prism's inside test by every triangle: within the height and inside
// any footprint triangle.
bool BruteForcePrismInside(const testsupport::SoundShapeSpec& prism, const Math::Vector4& p)
{
    if (p.y < 0.0f || p.y > kPrismHeight)
        return false;
    for (const auto& t : prism.triangles) {
        const auto& a = prism.footprint[size_t(t[0])];
        const auto& b = prism.footprint[size_t(t[1])];
        const auto& c = prism.footprint[size_t(t[2])];
        const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        auto side = [&](const std::array<float, 2>& u, const std::array<float, 2>& v) {
            return ((v[0] - u[0]) * (p.z - u[1]) - (v[1] - u[1]) * (p.x - u[0])) * area >= 0.0f;
        };
        if (side(a, b) && side(b, c) && side(c, a))
            return true;
    }
    return false;
}

std::vector<Math::Vector4> PrismProbes()
{
    Placement place;
    std::vector<Math::Vector4> probes;
    for (int32_t k = 0; k < 256; ++k)
        probes.push_back({place.Next(kPrismSize), place.Next(2 * kPrismHeight), place.Next(kPrismSize), 1});
    return probes;
}

struct PrismBench {
    testsupport::SoundShapeSpec prism = BigPrism();
    SceneBench rig;
    std::vector<Math::Vector4> probes = PrismProbes();
    PrismBench() : rig(Spec(prism)) {}
    static SoundLayoutSpec Spec(const testsupport::SoundShapeSpec& shape)
    {
        SoundLayoutSpec spec;
        testsupport::SoundZoneSpec zone;
        zone.shape = shape;
        spec.zones.push_back(zone);
        return spec;
    }
    const soundshape::S_SOUND_SHAPE* Shape() const
    {
        if (rig.scene == nullptr || (rig.scene->GetZoneState(0)->flags & kStateInvalid) != 0)
            return nullptr;
        return &rig.scene->GetZoneState(0)->shape;
    }
};

void BM_PrismGridInside(benchmark::State& state)
{
    PrismBench bench;
    const soundshape::S_SOUND_SHAPE* shape = bench.Shape();
    if (shape == nullptr) {
        state.SkipWithError("no prism");
        return;
    }
    // Both forms must agree before either is timed.
    for (const Math::Vector4& p : bench.probes) {
        if (soundshape::IsInside(p, *shape) != BruteForcePrismInside(bench.prism, p)) {
            state.SkipWithError("the grid and the brute force disagree");
            return;
        }
    }
    // One pass over every probe per iteration; the count of inside answers
    // must stay what the brute force gave.
    int32_t expected = 0;
    for (const Math::Vector4& p : bench.probes)
        expected += BruteForcePrismInside(bench.prism, p) ? 1 : 0;
    for (auto _ : state) {
        int32_t inside = 0;
        for (const Math::Vector4& p : bench.probes)
            inside += soundshape::IsInside(p, *shape) ? 1 : 0;
        if (inside != expected) {
            state.SkipWithError("a wrong answer");
            break;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(bench.probes.size()));
}
BENCHMARK(BM_PrismGridInside);

void BM_PrismBruteForceInside(benchmark::State& state)
{
    PrismBench bench;
    int32_t expected = -1;
    for (auto _ : state) {
        int32_t inside = 0;
        for (const Math::Vector4& p : bench.probes)
            inside += BruteForcePrismInside(bench.prism, p) ? 1 : 0;
        if (expected >= 0 && inside != expected) {
            state.SkipWithError("a wrong answer");
            break;
        }
        expected = inside;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(bench.probes.size()));
}
BENCHMARK(BM_PrismBruteForceInside);

}  // namespace
