#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/effect_system.h"
#include "effect_test_fixture.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/effect_handle.h"
#include "support/arena_scope.h"

namespace {

// The update thread creates, stops, destroys and queries effects while the
// scheduler thread runs the frame jobs; a second thread stands in for the
// render side, reading the handles the draw job queued under the effect
// mutex.
TEST(EffectManagerThreadTest, UpdateCallsAndTheJobsShareTheListSafely)
{
    testsupport::ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    // Built here, before any thread uses it, as the program's start-up does:
    // an earlier test's teardown may have let it go, and two threads must not
    // build it at once.
    Effect::GetEffectMutex();
    qmgl::CEffectHandle* prototype = effecttest::MakePrototype();
    ASSERT_NE(prototype, nullptr);
    Effect::EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
    data.SetEffect(0, prototype);
    {
        Effect::Manager manager;
        ASSERT_TRUE(manager.CreateScheduler());
        manager.RegisterEffectData(0, &data, 0);

        std::atomic<bool> done{false};
        std::atomic<uint64_t> reads{0};
        // Reads made so far; the update side waits on it once, so that the
        // two sides overlap however the machine schedules them.
        std::atomic<uint64_t> passes{0};
        std::thread render([&] {
            while (!done.load(std::memory_order_acquire)) {
                {
                    std::lock_guard<std::mutex> lock(Effect::GetEffectMutex());
                    uint32_t instances = prototype->GetInstanceCount();
                    reads.fetch_add(instances, std::memory_order_relaxed);
                }
                passes.fetch_add(1, std::memory_order_release);
                passes.notify_all();
            }
        });

        std::vector<int32_t> handles;
        Math::Matrix44 placement{};
        for (int frame = 0; frame < 1000; ++frame) {
            manager.PostUpdate(1.0f / 30.0f);
            manager.PostQueueDraw(nullptr);
            // While the jobs run.
            handles.push_back(manager.CreateEffect(0, &placement, Effect::kDefaultControlObject, 0, 0));
            if (handles.size() > 8) {
                manager.StopEffect(handles[0], -1.0f);
                manager.DestroyEffect(handles[1]);
                handles.erase(handles.begin(), handles.begin() + 2);
            }
            manager.IsEffectFinished(handles.back());
            manager.FindEffect(handles.front());
            manager.EndFrame();
            if (frame == 500) {
                // Effects are live: the render side makes one more read.
                const uint64_t seen = passes.load(std::memory_order_acquire);
                passes.wait(seen, std::memory_order_acquire);
            }
        }
        done.store(true, std::memory_order_release);
        render.join();
        EXPECT_GT(reads.load(), 0u);
        EXPECT_LE(manager.GetLiveCount(), 9);
        manager.Shutdown();
        EXPECT_FALSE(manager.HasScheduler());
    }
    data.SetEffect(0, nullptr);
    prototype->ReleaseReference();
}

}  // namespace
