// Plays, stops, changes and updates from several threads while the mixer
// thread runs passes: the pool's lock hand-offs must stay race-free (run
// under ThreadSanitizer with scripts/test --tsan).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "qmsl/engine/worker_thread.h"
#include "voice_pool_rig.h"

namespace qmsl {
namespace {

using qmsltest::PoolConfig;
using qmsltest::PoolRig;

TEST(VoicePoolThreads, PlayStopAndUpdateFromFourThreads)
{
    qmsltest::ResetAudio(false);  // a real mixer thread
    {
        PoolRig rig(PoolConfig(32, 8, 24));
        ASSERT_EQ(rig.created, kQmslOk);
        testsupport::BankSpec spec = qmsltest::SimpleBank({1000, 2000, 3000}, 2400);
        spec.cues[1].fadeOutBase = 30;
        spec.cues[2].instanceLimit = 2;
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        constexpr int kRounds = 150;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    QmslVoicePlayParams params;
                    params.cue = static_cast<uint8_t>((t + i) % 3);
                    uint32_t handle = 0;
                    const int32_t played = rig.pool->Play(0, params, &handle);
                    EXPECT_TRUE(played == kQmslOk || played == kQmslNoFreeSlot);
                    rig.pool->SetVolume(handle, 0.5f);
                    if (t == 3) {
                        QmslVoice3DParams move;
                        QmslVoicePlayParams3D placed;
                        placed.position[2] = static_cast<float>(i);
                        uint32_t h3 = 0;
                        rig.pool->Play3D(0, placed, &h3);
                        rig.pool->Update3D(h3, move, k3DPosition);
                        rig.pool->Release(h3);
                    }
                    EXPECT_EQ(rig.rig.engine->Update(0), kQmslOk);
                    if (i % 3 == 0)
                        rig.pool->Stop(handle, t % 2 == 0 ? kStopImmediate : 0, 0);
                    if (t == 2 && i % 10 == 0) {
                        QmslVoiceEnumerator walk(rig.pool);
                        QmslVoiceInfo info;
                        while (walk.Next(&info) == 1) {
                        }
                    }
                    rig.pool->Release(handle);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(rig.pool->StopAll(kStopImmediate, 0), kQmslOk);
        EXPECT_EQ(rig.rig.engine->Update(0), kQmslOk);
        EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
        EXPECT_EQ(rig.pool->ActiveSlots(), 0u);
        EXPECT_EQ(rig.pool->UnloadBank(0, 0), kQmslOk);
    }
    EXPECT_EQ(QmslWorkerThread::LiveThreadCount(), 0u);
    EXPECT_EQ(host::audio::LiveVoiceCount(), 0u);
}

}  // namespace
}  // namespace qmsl
