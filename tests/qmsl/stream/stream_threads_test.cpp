// Eight stream players driven from two threads at once while the audio
// stand-in runs its passes on its own thread: posting, updating and
// stopping must stay free of races and leave every stream stopped.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"
#include "stream_play_rig.h"

namespace qmsl {
namespace {

TEST(StreamThreads, TwoThreadsPostUpdateAndStopEightStreams)
{
    qmsltest::ResetAudio(false);  // passes on the mixer thread
    QmslEngineConfig config;
    config.flags = kQmslEightStreamPlayers;
    qmsltest::EngineRig engine(config);
    ASSERT_EQ(engine.result, kQmslOk);
    constexpr uint32_t kPlayers = 8;
    constexpr int kRounds = 12;
    std::vector<std::unique_ptr<qmsltest::MemoryStream>> streams;
    std::vector<std::unique_ptr<qmsltest::DecodeMemory>> memory;
    CQmslStreamPlayer* players[kPlayers] = {};
    const uint32_t size = CQmslStreamPlayer::GetRequiredSize(nullptr);
    for (uint32_t i = 0; i < kPlayers; ++i) {
        streams.push_back(std::make_unique<qmsltest::MemoryStream>(
            qmsltest::MonoWave(4800 + 480 * i, i % 2 == 0, 0)));
        memory.push_back(std::make_unique<qmsltest::DecodeMemory>(size));
        ASSERT_EQ(CQmslStreamPlayer::Create(&players[i], engine.engine, nullptr,
                                            memory.back()->data, size),
                  kQmslOk);
    }
    auto drive = [&](uint32_t first) {
        for (int round = 0; round < kRounds; ++round) {
            for (uint32_t i = first; i < first + kPlayers / 2; ++i) {
                CQmslStreamPlayer& p = *players[i];
                StreamPlayParams params;
                params.loopCount = -1;
                params.fadeInMs = 20;
                EXPECT_EQ(p.Play(&streams[i]->file, 0, params), kQmslOk);
                EXPECT_EQ(p.SetVolume(0.25f * static_cast<float>(round % 4), 30), kQmslOk);
                engine.engine->Update(256u << p.GetSlot());
                EXPECT_EQ(p.SetPitch(-0.5f, 10), kQmslOk);
                engine.engine->Update(0);
                StreamCoreStatus status;
                EXPECT_EQ(p.GetStatus(&status, nullptr), kQmslOk);
                EXPECT_EQ(p.Stop({round % 4, static_cast<uint32_t>(round % 3) * 10, 1}), kQmslOk);
                engine.engine->Update(256u << p.GetSlot());
            }
        }
    };
    std::thread a(drive, 0);
    std::thread b(drive, kPlayers / 2);
    a.join();
    b.join();
    for (CQmslStreamPlayer* p : players) {
        ASSERT_EQ(p->Stop({0, 0, 0}), kQmslOk);
        // An update finding the core still busy with the other thread's
        // last command leaves the stop for the next one.
        for (int tries = 0; tries < 8 && p->PendingCommand().flags != 0; ++tries) {
            p->Core().WaitIdle(true);
            engine.engine->Update(256u << p->GetSlot());
        }
        EXPECT_EQ(p->PendingCommand().flags, 0u);
        p->Core().WaitIdle(true);
        EXPECT_EQ(p->Core().Feeder().GetStatus(nullptr, nullptr, nullptr, nullptr),
                  kFeederStopped);
    }
    for (CQmslStreamPlayer* p : players)
        CQmslStreamPlayer::Destroy(p);
    for (const auto& stream : streams)
        EXPECT_FALSE(stream->file.IsBusy());
}

}  // namespace
}  // namespace qmsl
