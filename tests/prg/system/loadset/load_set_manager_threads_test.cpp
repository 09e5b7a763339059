// The render thread runs its passes while the update thread loads, releases
// and finalises sets: every set is destroyed once, and only after its
// finaliser has told it on the render thread that it may go.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "support/loadset/test_load_set.h"

namespace {

using testsupport::g_loadSetLog;

constexpr int kRounds = 200;

class LoadSetManagerThreadsTest : public testsupport::LoadSetFixture {
};

TEST_F(LoadSetManagerThreadsTest, SetsGoOnceTheRenderThreadLetsGo)
{
    std::atomic<bool> stop{false};
    std::thread render([&] {
        while (!stop.load(std::memory_order_acquire))
            m_queue->ProcessGraphics(nullptr);
    });

    for (int round = 0; round < kRounds; ++round) {
        Load(593, static_cast<uint32_t>(round % 3));
        Load(5, static_cast<uint32_t>(round % 3));
        m_manager->Update();
        m_manager->Release(593, static_cast<uint32_t>(round % 3));
        m_manager->Release(5, static_cast<uint32_t>(round % 3));
        m_manager->Update();
    }
    // Each step either destroys a set whose flag arrived or waits for the
    // render thread's next passes.
    while (m_manager->GetFinalizingCount() > 0) {
        m_manager->Update();
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    render.join();

    const auto destroyed = std::count_if(g_loadSetLog.begin(), g_loadSetLog.end(),
                                         [](const std::string& entry) { return entry.rfind("destroy", 0) == 0; });
    EXPECT_EQ(destroyed, 3 * kRounds);
    for (uint32_t instance = 0; instance < 3; ++instance) {
        EXPECT_TRUE(m_manager->IsReleased(593, instance));
        EXPECT_TRUE(m_manager->IsReleased(592, instance));
    }
}

}  // namespace
