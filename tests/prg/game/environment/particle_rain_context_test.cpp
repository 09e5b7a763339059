// The particle rain context: the jobs a dispatch starts (slices of 256, the
// 32-slice cap, nothing at count 0), the count transition frame by frame,
// the drop and splash rules with a fixed seed source, the exclusive records
// a packet brings, and the hand-over between the render side and the
// workers (inputs unchanged while a job runs, pooled and inline runs
// identical, many frames against 4 workers).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game/environment/particle_rain_context.h"
#include "game/environment/weather_state.h"
#include "qmx/task/task.h"
#include "support/arena_scope.h"

namespace {

using namespace Game::Environment;

uint32_t FixedSeed() { return 12345u; }

struct SeedScope {
    SeedScope() { SetRainSeedSource(FixedSeed); }
    ~SeedScope() { SetRainSeedSource(nullptr); }
};

// A packet of the default parameters with `drops` drops.
WeatherPacket Packet(uint32_t drops, float transitionFrames = 0.0f)
{
    WeatherPacket packet{};
    std::memcpy(packet.params, GetDefaultRainParameters(), sizeof packet.params);
    packet.dropCount = static_cast<float>(drops);
    packet.countTransitionFrames = transitionFrames;
    packet.splashEnabled = 1;
    return packet;
}

const Math::Vector4 kEye{0, 0, 0, 1};
const Math::Vector4 kLookAhead{0, 0, -1, 1};
constexpr float kRainFrame = 1.0f / 60.0f;

class ParticleRainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_arenas.IsComplete()); }
    // An inline context (no task manager) unless an engine is asked for.
    std::unique_ptr<ParticleRainContext> Make(bool pooled = false, const RainParameters* params = nullptr,
                                              uint32_t processors = 0)
    {
        auto context = std::make_unique<ParticleRainContext>();
        if (params != nullptr)
            context->SetParameters(*params);
        const bool ok = processors != 0 ? context->Initialize(nullptr, m_arenas.Context(), processors)
                                        : context->Initialize(nullptr, pooled ? m_arenas.Context() : nullptr);
        EXPECT_TRUE(ok);
        return context;
    }
    static uint32_t BoundSize(const qmx::task::S_TASK& job, uint32_t slot) { return job.slots[slot].size; }

    SeedScope m_seed;
    testsupport::ArenaScope m_arenas;
};

TEST_F(ParticleRainTest, DispatchCutsTheDropsIntoSlicesOf256PlusOneSplashJob)
{
    struct Case {
        uint32_t drops;
        std::vector<int32_t> slices;
    };
    const Case cases[] = {
        {1000, {256, 256, 256, 232}},
        {256, {256}},
        {1, {1}},
        {9000, std::vector<int32_t>(32, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drops);
        auto rain = Make();
        const WeatherPacket packet = Packet(c.drops);
        rain->ApplyPacket(&packet);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        ASSERT_EQ(rain->GetJobCount(), c.slices.size() + 1);
        uint32_t total = 0;
        for (uint32_t j = 0; j < c.slices.size(); ++j) {
            EXPECT_EQ(rain->GetSliceState(j).dropCount, c.slices[j]);
            EXPECT_EQ(rain->GetSliceState(j).splashCapacity, 0);
            // Slice state, previous drops; slice result, this frame's drops; the constants.
            EXPECT_EQ(BoundSize(rain->GetJob(j), 0), 16u);
            EXPECT_EQ(BoundSize(rain->GetJob(j), 1), static_cast<uint32_t>(c.slices[j]) * 48u);
            EXPECT_EQ(BoundSize(rain->GetJob(j), 3), 16u);
            EXPECT_EQ(BoundSize(rain->GetJob(j), 4), static_cast<uint32_t>(c.slices[j]) * 48u);
            EXPECT_EQ(BoundSize(rain->GetJob(j), 5), 208u);
            EXPECT_EQ(rain->GetSliceResult(j).dropsWritten, c.slices[j]);
            total += static_cast<uint32_t>(c.slices[j]);
        }
        const uint32_t k = static_cast<uint32_t>(c.slices.size());
        EXPECT_EQ(rain->GetSliceState(k).dropCount, 0);
        EXPECT_EQ(rain->GetSliceState(k).splashCapacity, 256);
        EXPECT_EQ(rain->GetSliceState(k).splashSpawnCount, 32) << "the default splash_count";
        EXPECT_EQ(BoundSize(rain->GetJob(k), 1), 256u * 48u);
        EXPECT_EQ(std::min(total, 8192u), rain->GetDropsToDraw());
        EXPECT_EQ(rain->GetSplashCapacity(), 256u);
    }
}

TEST_F(ParticleRainTest, ACountOfZeroStartsNoJobAndWaitsForNothing)
{
    auto rain = Make(true);
    const WeatherPacket packet = Packet(0);
    rain->ApplyPacket(&packet);
    for (int i = 0; i < 3; ++i)
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
    EXPECT_EQ(rain->GetJobCount(), 0u);
    EXPECT_EQ(rain->GetWaitCount(), 0u);
    // No packet at all: an empty one, and the frame is marked.
    rain->ApplyPacket(nullptr);
    EXPECT_TRUE(rain->HasNoPacket());
    rain->DispatchStep(kRainFrame, kEye, kLookAhead);
    EXPECT_EQ(rain->GetJobCount(), 0u);
    EXPECT_EQ(rain->GetWaitCount(), 0u);
}

TEST_F(ParticleRainTest, TheCountApproachesItsTargetInEqualStepsOverTheTransition)
{
    auto rain = Make();
    const WeatherPacket packet = Packet(512, 60.0f);
    rain->ApplyPacket(&packet);
    rain->DispatchStep(kRainFrame, kEye, kLookAhead);
    EXPECT_NEAR(rain->GetDropCount().current, 8.533333f, 1e-5f);
    // Later packets carry the same target and the remaining transition, as
    // the weather state sends them.
    TransitionValue expected{512.0f, 59.5f, rain->GetDropCount().current};
    const float dtFrames = kRainFrame * 30.0f;
    for (int frame = 2; frame <= 120; ++frame) {
        rain->SetDropCount(512, rain->GetDropCount().framesLeft);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        expected.Step(dtFrames);
        ASSERT_EQ(rain->GetDropCount().current, expected.current) << frame;
        if (frame == 2) {
            EXPECT_NEAR(rain->GetDropCount().current, 16.99496f, 1e-4f);
        }
        if (frame == 118) {
            EXPECT_LT(rain->GetDropCount().current, 512.0f);
        }
        if (frame == 119) {
            EXPECT_EQ(rain->GetDropCount().current, 512.0f);
            EXPECT_FLOAT_EQ(rain->GetDropCount().framesLeft, 0.5f);
        }
    }
    EXPECT_EQ(rain->GetDropCount().framesLeft, 0.0f);
    // Without a transition the count jumps.
    const WeatherPacket jump = Packet(100);
    rain->ApplyPacket(&jump);
    rain->DispatchStep(kRainFrame, kEye, kLookAhead);
    EXPECT_EQ(rain->GetDropCount().current, 100.0f);
}

TEST_F(ParticleRainTest, ACountPastTheCapacityOrBelowZeroIsBoundedBeforeItIsUsed)
{
    // A script's rain_count of -1 arrives as the word 0xFFFFFFFF.
    struct Case {
        float requested;
        float bounded;
    };
    const Case cases[] = {
        {static_cast<float>(0xFFFFFFFFu), 8192.0f},
        {3.0e38f, 8192.0f},
        {-1.0f, 0.0f},
        {std::nanf(""), 0.0f},
        {300.5f, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        auto rain = Make();
        WeatherPacket packet = Packet(0);
        packet.dropCount = c.requested;
        rain->ApplyPacket(&packet);
        EXPECT_EQ(rain->GetDropCount().target, c.bounded);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        EXPECT_EQ(rain->GetDropCount().current, c.bounded);
        EXPECT_LE(rain->GetDropsToDraw(), 8192u);
    }
    auto rain = Make();
    rain->SetDropCount(0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(rain->GetDropCount().target, 8192.0f);
    rain->DispatchStep(kRainFrame, kEye, kLookAhead);
    EXPECT_EQ(rain->GetJobCount(), 33u) << "32 full slices and the splash job";
}

TEST_F(ParticleRainTest, WithoutSpreadDropsFallAlongTheRainDirection)
{
    RainParameters p;
    std::memcpy(p, GetDefaultRainParameters(), sizeof p);
    p[4][0] = 0.0f;     // rain_random
    p[2][0] = 30.0f;    // rain_dir_x
    p[3][0] = 0.8f;     // alphaMin above alphaMax
    p[3][1] = 0.2f;
    auto rain = Make(false, &p);
    const Math::Vector4 dir = rain->GetConstants().basis.r[2];
    EXPECT_NEAR(dir.y, -std::cos(30.0f * 0.017453292f), 1e-6f);
    auto check = [&](const RainDrop* drops, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            const RainDrop& d = drops[i];
            ASSERT_EQ(d.velocity.x, dir.x * d.speed) << i;
            ASSERT_EQ(d.velocity.y, dir.y * d.speed) << i;
            ASSERT_EQ(d.velocity.z, dir.z * d.speed) << i;
            ASSERT_EQ(d.alpha, 0.0f) << i;
        }
    };
    check(rain->GetCurrentDrops(), kRainDropCapacity);  // the initial fill
    WeatherPacket packet = Packet(300);
    std::memcpy(packet.params, p, sizeof p);
    rain->ApplyPacket(&packet);
    rain->DispatchStep(kRainFrame, kEye, kLookAhead);  // every drop leaves the box at the origin
    rain->WaitSimulationNow();
    check(rain->GetCurrentDrops(), 300);
}

TEST_F(ParticleRainTest, ADropLeavingThroughTheBottomReappearsInTheUpperHalf)
{
    RainParameters p;
    std::memcpy(p, GetDefaultRainParameters(), sizeof p);
    p[3][2] = 10.0f;  // range
    p[4][0] = 0.0f;   // straight down
    p[5][1] = 20.0f;  // speed: a whole box per frame at dtFrames 0.5
    p[5][2] = 20.0f;
    WeatherPacket packet = Packet(600);
    std::memcpy(packet.params, p, sizeof p);
    auto rain = Make(false, &p);
    for (int frame = 0; frame < 4; ++frame) {
        rain->ApplyPacket(&packet);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        rain->WaitSimulationNow();
        const Math::Vector4 c = rain->GetConstants().centre;
        ASSERT_EQ(c.z, -5.0f) << "half a range ahead of the eye";
        const RainDrop* drops = rain->GetCurrentDrops();
        for (uint32_t i = 0; i < 600; ++i) {
            ASSERT_GE(drops[i].position.y, c.y) << frame << " " << i;
            ASSERT_LT(drops[i].position.y, c.y + 5.0f);
            ASSERT_LE(std::fabs(drops[i].position.x - c.x), 5.0f);
            ASSERT_LE(std::fabs(drops[i].position.z - c.z), 5.0f);
            ASSERT_EQ(drops[i].updated, 1.0f);
            ASSERT_EQ(drops[i].velocity.y, -20.0f);
        }
    }
}

TEST_F(ParticleRainTest, APausedFrameMovesNothingAndRebirthsAtMostOneSplash)
{
    auto rain = Make();
    const WeatherPacket packet = Packet(512);
    for (int frame = 0; frame < 3; ++frame) {
        rain->ApplyPacket(&packet);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        rain->WaitSimulationNow();
    }
    EXPECT_EQ(rain->GetSplashesSpawned(), 32u);
    std::vector<RainDrop> before(rain->GetCurrentDrops(), rain->GetCurrentDrops() + 512);
    rain->ApplyPacket(&packet);
    rain->DispatchStep(0.0f, kEye, kLookAhead);
    rain->WaitSimulationNow();
    EXPECT_EQ(rain->GetSliceState(2).splashSpawnCount, 0);
    EXPECT_LE(rain->GetSplashesSpawned(), 1u);
    const RainDrop* after = rain->GetCurrentDrops();
    for (uint32_t i = 0; i < 512; ++i) {
        ASSERT_EQ(std::memcmp(&after[i].position, &before[i].position, sizeof(Math::Vector4)), 0) << i;
        ASSERT_EQ(after[i].alpha, before[i].alpha) << i;
    }
    // Splashes age in frames and are freed after their life.
    const RainSplash* s = rain->GetCurrentSplashes();
    uint32_t live = 0;
    for (uint32_t i = 0; i < kRainSplashCapacity; ++i) {
        if (s[i].f[kSplashAge] >= 0.0f) {
            ++live;
            EXPECT_LE(s[i].f[kSplashAge], rain->GetConstants().splashLife);
            EXPECT_GE(s[i].f[0], 0.0f);
            EXPECT_LT(s[i].f[0], 1.0f + 1e-6f);
            const float column = s[i].f[9];
            EXPECT_TRUE(column == 0.0f || column == 0.25f || column == 0.5f || column == 0.75f) << column;
        }
    }
    EXPECT_GE(live, 32u);
}

TEST_F(ParticleRainTest, ExclusiveRecordsStayUntilAPacketBringsNewOnes)
{
    auto rain = Make();
    std::vector<float> records(1100 * 16);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = static_cast<float>(i);
    struct Case {
        uint32_t count;
        uint32_t kept;
        uint32_t jobBytes;  // what each job gets
    };
    const Case cases[] = {{3, 3, 3 * 64}, {256, 256, 16384}, {300, 300, 16384}, {600, 600, 0}, {1100, 1024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        WeatherPacket packet = Packet(300);
        packet.exclusiveRecords = records.data();
        packet.exclusiveCount = c.count;
        rain->ApplyPacket(&packet);
        rain->DispatchStep(kRainFrame, kEye, kLookAhead);
        rain->WaitSimulationNow();
        EXPECT_EQ(rain->GetExclusiveCount(), c.kept);
        EXPECT_EQ(std::memcmp(rain->GetExclusiveRecords(), records.data(), c.kept * 64), 0);
        EXPECT_EQ(BoundSize(rain->GetJob(0), 2), c.jobBytes);
        EXPECT_EQ(BoundSize(rain->GetJob(2), 2), c.jobBytes) << "the splash job";
    }
    const WeatherPacket none = Packet(300);
    rain->ApplyPacket(&none);
    EXPECT_EQ(rain->GetExclusiveCount(), 1024u) << "a packet without records keeps the previous ones";
}

// What each running job saw of its constants and slice state as it started.
struct JobWatch {
    std::atomic<uint32_t> changed{0};
    std::atomic<uint32_t> runs{0};
    RainSimConstants seen[kRainJobCount];
    RainSliceState state[kRainJobCount];
};
JobWatch* g_watch = nullptr;

void WatchJob(const qmx::task::S_TASK* job, int phase)
{
    const auto* c = static_cast<const RainSimConstants*>(FindRainJobBinding(job, 2, kRainTagConstants));
    const auto* s = static_cast<const RainSliceState*>(FindRainJobBinding(job, 0, kRainTagSlice));
    thread_local RainSimConstants startConstants;
    thread_local RainSliceState startState;
    if (phase == 0) {
        std::memcpy(&startConstants, c, sizeof startConstants);
        startState = *s;
        return;
    }
    g_watch->runs.fetch_add(1, std::memory_order_relaxed);
    // The splash job writes its own random word; the rest must not move.
    if (std::memcmp(&startConstants, c, sizeof startConstants) != 0 || startState.dropCount != s->dropCount ||
        startState.splashCapacity != s->splashCapacity || startState.splashSpawnCount != s->splashSpawnCount)
        g_watch->changed.fetch_add(1, std::memory_order_relaxed);
}

TEST_F(ParticleRainTest, TheRenderSideLeavesTheJobsInputsAloneWhileTheyRun)
{
    JobWatch watch;
    g_watch = &watch;
    SetRainJobProbe(WatchJob);
    auto rain = Make(false, nullptr, 5);
    for (int frame = 0; frame < 40; ++frame) {
        const WeatherPacket packet = Packet(frame % 2 == 0 ? 8192 : 5000);
        rain->ApplyPacket(&packet);
        // Each frame moves the camera, so constants differ frame to frame.
        rain->DispatchStep(kRainFrame * static_cast<float>(1 + frame % 3),
                           Math::Vector4{static_cast<float>(frame), 0, 0, 1},
                           Math::Vector4{static_cast<float>(frame), 0, -1, 1});
    }
    rain->WaitSimulationNow();
    SetRainJobProbe(nullptr);
    g_watch = nullptr;
    EXPECT_GT(watch.runs.load(), 40u * 20u);
    EXPECT_EQ(watch.changed.load(), 0u);
}

TEST_F(ParticleRainTest, PooledAndInlineRunsOfTheSameFramesGiveIdenticalBuffers)
{
    auto pooled = Make(false, nullptr, 5);
    auto single = Make();
    single->SetRunInline(true);
    for (int frame = 0; frame < 12; ++frame) {
        const WeatherPacket packet = Packet(frame < 6 ? 8192 : 3000);
        for (ParticleRainContext* rain : {pooled.get(), single.get()}) {
            rain->ApplyPacket(&packet);
            rain->DispatchStep(kRainFrame, Math::Vector4{0, 2, static_cast<float>(frame), 1}, kLookAhead);
        }
        pooled->WaitSimulationNow();
        single->WaitSimulationNow();
        ASSERT_EQ(std::memcmp(pooled->GetCurrentDrops(), single->GetCurrentDrops(), kRainDropCapacity * 48), 0)
            << frame;
        ASSERT_EQ(std::memcmp(pooled->GetCurrentSplashes(), single->GetCurrentSplashes(), kRainSplashCapacity * 48),
                  0)
            << frame;
        ASSERT_EQ(pooled->GetDropsToDraw(), single->GetDropsToDraw());
        ASSERT_EQ(pooled->GetSplashesSpawned(), single->GetSplashesSpawned());
    }
}

// Many frames of the render thread's calls against 4 workers: built with
// the thread sanitizer, it shows any unordered access between them.
TEST_F(ParticleRainTest, TwoHundredFramesAgainstFourWorkers)
{
    auto rain = Make(false, nullptr, 5);
    uint64_t checksum = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const WeatherPacket packet = Packet(static_cast<uint32_t>(1000 + (frame * 37) % 7000), 4.0f);
        rain->ApplyPacket(&packet);
        rain->WaitSimulationNow();
        const uint32_t drops = rain->GetDropsToDraw();
        const RainDrop* current = rain->GetCurrentDrops();
        for (uint32_t i = 0; i < drops; i += 97)
            checksum += static_cast<uint64_t>(current[i].alpha * 1000.0f);
        checksum += rain->GetSplashesSpawned();
        rain->DispatchStep(kRainFrame, Math::Vector4{0, 0, static_cast<float>(frame), 1}, kLookAhead);
    }
    rain->WaitSimulationNow();
    EXPECT_GT(checksum, 0u);
    EXPECT_GT(rain->GetDropsToDraw(), 0u);
}

}  // namespace
