// One playback step of a cutscene event with 200 object shells, 50 effect
// shells and 5,000 origin keys in 50 tracks over 40 curves, against a plain
// loop that evaluates the same keys and curves into one matrix: the ratio is
// what the player's step adds to the origin animation (the timeline walk,
// the music and end checks). Allocations per step are counted through the
// global operator new; the only one the step may make is the copy of the
// pending stage list, and this event has no pending stages.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "game/environment/light/light_area_data.h"
#include "prg/heap_count.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_rotate_xyz.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_event_player.h"
#include "rtm/rtm_resources.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"

namespace {

constexpr int kObjects = 200;
constexpr int kEffects = 50;
constexpr int kTracks = 50;
constexpr int kKeysPerTrack = 100;
constexpr int kCurves = 40;
// Each track's keys follow one another; every frame up to 60,000 is in one
// key of every track.
constexpr uint16_t kKeyLength = 600;
constexpr float kEndFrame = 60000.0f;
constexpr float kStepDt = 1.0f / 60.0f;

bool SetUpRtmBenchArenas()
{
    static const bool ready = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr && System::InitializeArenas(context, System::ArenaSizing{});
    }();
    return ready;
}

testsupport::RtmBlob BenchObjectEntry(int id)
{
    testsupport::RtmBlob header(68, 0);
    const std::string name = "obj" + std::to_string(id);
    for (size_t i = 0; i < name.size(); ++i)
        header[48 + i] = static_cast<uint8_t>(name[i]);
    header[64] = static_cast<uint8_t>(id & 0xFF);
    header[65] = static_cast<uint8_t>(id >> 8);
    return testsupport::BuildRtmTable({header, {}}).bytes;
}

std::vector<uint8_t> BuildBenchBody()
{
    testsupport::RtmEventBodySpec spec;
    spec.header.endFrame = kEndFrame;
    spec.header.yaw = 30.0f;
    for (int c = 0; c < kCurves; ++c) {
        testsupport::RtmCurveSpec curve;
        for (int k = 0; k < 8; ++k)
            curve.keys.push_back({static_cast<float>(k * 80), static_cast<float>((c + k) % 7), 0.0f});
        spec.curves.push_back(curve);
    }
    for (int t = 0; t < kTracks; ++t) {
        std::vector<testsupport::RtmOriginKeySpec> track;
        for (int k = 0; k < kKeysPerTrack; ++k) {
            testsupport::RtmOriginKeySpec key;
            key.start = static_cast<uint16_t>(k * kKeyLength + t);
            key.length = kKeyLength;
            for (int i = 0; i < 6; ++i)
                key.curves[static_cast<size_t>(i)] = static_cast<uint16_t>((t + k + i) % kCurves);
            track.push_back(key);
        }
        spec.originTracks.push_back(track);
    }
    for (int i = 0; i < kObjects; ++i)
        spec.objects.push_back(BenchObjectEntry(i));
    for (int i = 0; i < kEffects; ++i)
        spec.effects.push_back(testsupport::RtmBlob(16, 0));
    return testsupport::BuildRtmEventBody(spec).bytes;
}

// The event's files, set up, and a player playing them.
struct BenchEvent {
    explicit BenchEvent(qmgl::IMemoryAllocator* allocator)
        : body("RES:/rtm/bench.rtm", allocator),
          mainScript("RES:/rtm/bench.rtmscript", allocator, Rtm::kRtmScriptText),
          programScript("RES:/rtm/bench_prg.rtmscrbin", allocator, Rtm::kRtmScriptCompiled),
          lightAreas("RES:/rtm/bench.lad", allocator),
          pack("RES:/rtm/bench_Motion.motpack", allocator),
          player(allocator)
    {
        testsupport::GiveImage(&body, allocator, BuildBenchBody());
        body.TrySetup();
        for (Rtm::RtmAppScriptResource* script : {&mainScript, &programScript}) {
            testsupport::GiveImage(script, allocator, {'<', '/', '>'});
            script->TrySetup();
        }
        const std::string text = "<LightAreaData scaling=\"1\"><Area Name=\"first\"/></LightAreaData>";
        testsupport::GiveImage(&lightAreas, allocator, std::vector<uint8_t>(text.begin(), text.end()));
        lightAreas.TrySetup();
        testsupport::G1ASpec g1a;
        g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
        testsupport::GiveImage(&pack, allocator, testsupport::BuildRtmMotionPack({testsupport::BuildG1A(g1a).bytes}).bytes);
        pack.TrySetup();
        player.SetResources(&body, &mainScript, &programScript, &lightAreas, nullptr, nullptr, nullptr, &pack, -1);
        ready = player.UpdateLoading() && player.Update(kStepDt) &&
                player.GetTimelines().size() == 1 + 2 + 1 + kObjects + kEffects;
    }
    ~BenchEvent() { player.End(); }

    System::FileDataResource<void> body;
    Rtm::RtmAppScriptResource mainScript;
    Rtm::RtmAppScriptResource programScript;
    Game::LightArea::LightAreaDataResource lightAreas;
    Rtm::RtmMotionPackResource pack;
    Rtm::RtmEventPlayer player;
    bool ready = false;
};

void BM_RtmEventPlayerAdvance(benchmark::State& state)
{
    if (!SetUpRtmBenchArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    auto event = std::make_unique<BenchEvent>(System::get_game_allocator());
    if (!event->ready) {
        state.SkipWithError("the event did not set up");
        return;
    }
    Rtm::RtmEventPlayer& player = event->player;
    uint64_t steps = 0;
    const uint64_t newsBefore = gamebench::HeapNewCount();
    for (auto _ : state) {
        const float before = player.GetFrame();
        if (player.Advance(kStepDt, false) != 1 || player.GetFrame() != before + 0.5f) {
            state.SkipWithError("a step did not advance the clock");
            break;
        }
        benchmark::DoNotOptimize(player.GetOrigin().r[3].x);
        ++steps;
        if (player.GetFrame() >= kEndFrame - 2.0f) {
            state.SkipWithError("ran past the keys");
            break;
        }
    }
    const uint64_t news = gamebench::HeapNewCount() - newsBefore;
    state.counters["allocs_per_step"] = steps != 0 ? static_cast<double>(news) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_RtmEventPlayerAdvance)->Unit(benchmark::kMicrosecond);

// The reference: the same keys and curves, the same window rule, into one
// matrix, in a plain loop.
void BM_RtmOriginPlainLoop(benchmark::State& state)
{
    if (!SetUpRtmBenchArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::vector<uint8_t> image = BuildBenchBody();
    Rtm::RtmEventBody body;
    Rtm::RtmCurveTable curves(System::get_game_allocator());
    std::vector<Rtm::RtmOriginTrack> tracks;
    if (!body.Open(image.data(), image.size())) {
        state.SkipWithError("the body did not open");
        return;
    }
    body.ReadOriginTracks(&tracks);
    const Rtm::RtmBlock block = body.Entry(Rtm::RtmBodyEntry::kCurves);
    if (!curves.Load(block.data, block.size) || curves.Count() != kCurves) {
        state.SkipWithError("the curves did not load");
        return;
    }
    Math::Matrix44 base;
    Math::RotateMatrixXYZ(&base, Math::IdentityMatrix(), Math::Vector4{0.0f, 30.0f * 0.017453292f, 0.0f, 0.0f});
    float frame = -0.5f;
    for (auto _ : state) {
        const float f = frame + 0.5f;
        float best = -1.0f;
        float v[6] = {};
        for (const Rtm::RtmOriginTrack& track : tracks) {
            for (const Rtm::RtmOriginKey& key : track) {
                const float start = key.start;
                const float end = key.end;
                if (!((start - 0.1f <= f && f <= end + 0.1f) || (frame + 0.1f <= end && end < f + 0.1f)) ||
                    start < best)
                    continue;
                const float t = (f < end ? f : end) - start;
                for (int i = 0; i < 6; ++i)
                    v[i] = curves.Evaluate(key.curves[static_cast<size_t>(i)], t);
                best = start;
            }
        }
        Math::Matrix44 origin;
        Math::RotateMatrixXYZ(&origin, base,
                              Math::Vector4{v[4] * 0.017453292f, v[3] * 0.017453292f, v[5] * 0.017453292f, 0.0f});
        origin.r[3].x += v[0];
        origin.r[3].y += v[1];
        origin.r[3].z += v[2];
        if (best < 0.0f || !std::isfinite(origin.r[3].x)) {
            state.SkipWithError("no key covered the frame");
            break;
        }
        benchmark::DoNotOptimize(origin.r[3].x);
        frame = f;
    }
}
BENCHMARK(BM_RtmOriginPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
