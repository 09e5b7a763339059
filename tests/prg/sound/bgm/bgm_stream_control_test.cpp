// The BGM stream channels over scripted players: requests, starts once the
// stream set is ready, ramps, stops that must run out before the next
// start, the remembered lengths, the volume option and stop-all.
#include "sound/bgm/bgm_stream_control.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../bgm_test_rig.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "sound/bgm/streamset_data_resource.h"

namespace soundtest {
namespace {

using Sound::BgmPlayParam;

class BgmStreamControlTest : public BgmRig<SoundFixture> {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        StartBgm();
    }
    void TearDown() override
    {
        StopBgm();
        SoundFixture::TearDown();
    }
    // Requests `id`, loads its set and starts it; the player then reports
    // playing and the start ramps run out.
    void PlayToSteadyState(int32_t id, const BgmPlayParam& param = BgmPlayParam())
    {
        WriteBgm(id);
        Channel0().Play(id, param);
        control->Update(0.016f);  // loads
        SettleLoads();
        control->Update(0.016f);  // starts
        ASSERT_TRUE(Channel0().IsStarting());
        players[0].state = Sound::kBgmStatePlaying;
        control->Update(0.016f);
        control->Update(0.050f);
    }
};

TEST_F(BgmStreamControlTest, IdsNameTheirFilesByRowsOf400)
{
    struct Case {
        int32_t id;
        const char* path;  // null: no file
    };
    const Case cases[] = {
        {5, "RES:/sound/bgm/BRV_STR005.g1l"},
        {400, "RES:/sound/bgm/OLT_STR000.g1l"},
        {1234, "RES:/sound/bgm/JSA_STR034.g1l"},
        {1666, "RES:/sound/bgm/CHR_ULM_STR066.g1l"},
        {3599, "RES:/sound/bgm/DAB_PELLIMARTO_STR399.g1l"},
        {3600, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        char path[256] = {};
        EXPECT_EQ(Sound::FormatBgmPath(c.id, path, sizeof(path)), c.path != nullptr) << c.id;
        if (c.path != nullptr) {
            EXPECT_STREQ(path, c.path) << c.id;
        }
    }
    char tiny[8];
    EXPECT_FALSE(Sound::FormatBgmPath(5, tiny, sizeof(tiny)));
}

TEST_F(BgmStreamControlTest, RequestsBeyond3403AreIgnored)
{
    Channel0().Play(3404, BgmPlayParam());
    EXPECT_EQ(Channel0().GetPendingId(), -1);
    Channel0().Play(-1, BgmPlayParam());
    EXPECT_EQ(Channel0().GetPendingId(), -1);
    Channel0().Play(3403, BgmPlayParam());
    EXPECT_EQ(Channel0().GetPendingId(), 3403);
    EXPECT_TRUE(Channel0().IsBusy());
}

TEST_F(BgmStreamControlTest, DefaultParametersPlayAtPointFourWithOnlyPartZeroOpen)
{
    WriteBgm(5);
    Channel0().Play(5, BgmPlayParam());
    control->Update(0.016f);
    ASSERT_NE(Channel0().GetStreamData(), nullptr);
    EXPECT_EQ(Channel0().GetLoadedId(), 5);
    EXPECT_STREQ(Channel0().GetStreamData()->path, "RES:/sound/bgm/BRV_STR005.g1l");
    control->Update(0.016f);
    EXPECT_TRUE(players[0].plays.empty());  // the set is not ready yet
    SettleLoads();
    control->Update(0.016f);
    ASSERT_EQ(players[0].plays.size(), 1u);
    const ScriptedPlay& play = players[0].plays[0];
    EXPECT_EQ(play.file, Channel0().GetStreamData()->GetStreamSet()->File());
    EXPECT_EQ(play.offset, 0u);
    EXPECT_EQ(play.params.flags, 0x4018u);
    EXPECT_EQ(play.params.volume, 1.0f);
    EXPECT_EQ(play.params.position, 0u);
    EXPECT_EQ(play.params.loopCount, -1);
    EXPECT_EQ(play.params.fadeInMs, 200u);
    EXPECT_EQ(play.params.fadeInCurve, 0u);
    EXPECT_EQ(play.params.selector, 3);
    EXPECT_FLOAT_EQ(players[0].Volume(), 0.4f);
    EXPECT_TRUE(Channel0().IsStarting());
    EXPECT_EQ(Channel0().GetLoop(), 1);

    players[0].state = Sound::kBgmStatePlaying;
    control->Update(0.016f);
    EXPECT_FALSE(Channel0().IsStarting());
    control->Update(0.050f);
    EXPECT_FLOAT_EQ(players[0].Volume(), 0.4f);
    EXPECT_EQ(players[0].parts[0], 1.0f);
    for (int part = 1; part < 6; ++part)
        EXPECT_EQ(players[0].parts[part], 0.0f) << part;
    EXPECT_TRUE(Channel0().IsPlaying());
    EXPECT_FALSE(Channel0().IsBusy());
}

TEST_F(BgmStreamControlTest, SameIdWithNewGainChangesOnlyTheVolumeAtOnce)
{
    PlayToSteadyState(5);
    const size_t stops = players[0].stops.size();
    const size_t pitches = players[0].pitches.size();
    BgmPlayParam param;
    param.gain = 0.5f;
    param.pitch = 0.5f;
    param.useMatrix = 1;
    param.matrix[0][1] = 0.25f;
    Channel0().Play(5, param);
    EXPECT_FLOAT_EQ(players[0].Volume(), 0.2f);
    EXPECT_EQ(Channel0().GetRamp(Sound::kBgmRampGain).remainingMs, 0u);
    EXPECT_EQ(players[0].plays.size(), 1u);
    EXPECT_EQ(players[0].stops.size(), stops);
    EXPECT_EQ(players[0].pitches.size(), pitches);
    EXPECT_TRUE(players[0].matrixCalls.empty());
    EXPECT_EQ(Channel0().GetPendingId(), -1);
}

TEST_F(BgmStreamControlTest, NewIdWaitsUntilTheOldStreamReportsStopped)
{
    PlayToSteadyState(5);
    WriteBgm(6);
    BgmPlayParam param;
    param.fadeOutMs = 700;
    Channel0().Play(6, param);
    ASSERT_FALSE(players[0].stops.empty());
    EXPECT_EQ(players[0].stops.back().fadeMs, 700u);
    EXPECT_TRUE(Channel0().IsStopping());
    EXPECT_EQ(Channel0().GetPendingId(), 6);
    for (int step = 0; step < 3; ++step)
        control->Update(0.016f);  // the old stream still fades out
    EXPECT_EQ(Channel0().GetStreamData()->path, std::string("RES:/sound/bgm/BRV_STR005.g1l"));
    players[0].state = 0;
    control->Update(0.016f);
    EXPECT_FALSE(Channel0().IsStopping());
    EXPECT_EQ(Channel0().GetLoadedId(), 6);
    SettleLoads();
    control->Update(0.016f);
    EXPECT_EQ(players[0].plays.size(), 2u);
    EXPECT_EQ(Channel0().GetLoadedId(), 6);
}

TEST_F(BgmStreamControlTest, StartBeyondARememberedLengthStartsJustBeforeTheEnd)
{
    // 480,000 frames at 48 kHz: 10,000 ms.
    players[0].status.info.sampleRate = 48000;
    players[0].status.info.totalFrames = 480000;
    for (int32_t id : {1205, 5}) {
        PlayToSteadyState(id);
        EXPECT_EQ(Channel0().GetRememberedLength(id), id == 1205 ? 10000.0f : -1.0f) << id;
        Channel0().Stop(0);
        players[0].state = 0;
        control->Update(0.016f);
        BgmPlayParam param;
        param.startMs = 20000;
        Channel0().Play(id, param);
        control->Update(0.016f);
        SettleLoads();
        control->Update(0.016f);
        ASSERT_FALSE(players[0].plays.empty());
        EXPECT_EQ(players[0].plays.back().params.position, id == 1205 ? 9999u : 20000u) << id;
        Channel0().Stop(0);
        control->Update(0.016f);
    }
}

TEST_F(BgmStreamControlTest, RampsMoveByWholeMilliseconds)
{
    Channel0().SetGain(0.5f, 100);
    control->Update(0.0005f);
    EXPECT_EQ(Channel0().GetRamp(Sound::kBgmRampGain).remainingMs, 100u);
    EXPECT_TRUE(players[0].volumes.empty());
    control->Update(0.050f);
    EXPECT_EQ(Channel0().GetRamp(Sound::kBgmRampGain).remainingMs, 50u);
    EXPECT_FLOAT_EQ(players[0].Volume(), 0.75f * 0.4f);
    control->Update(0.060f);  // lands exactly on the target
    EXPECT_EQ(Channel0().GetRamp(Sound::kBgmRampGain).current, 0.5f);
    EXPECT_FLOAT_EQ(players[0].Volume(), 0.2f);
    EXPECT_EQ(Sound::BgmStepMs(-1.0f), 0u);
}

TEST_F(BgmStreamControlTest, MutedVolumeIsStoredButSentAsZero)
{
    control->SetBgmVolume(0.7f, 0);
    EXPECT_EQ(players[0].fader, 0.7f);
    EXPECT_EQ(players[0].faderFadeMs, 1u);  // at least 1 ms
    control->SetMuted(true);
    control->SetBgmVolume(0.6f, 300);
    EXPECT_EQ(control->GetBgmVolume(), 0.6f);
    EXPECT_EQ(players[0].fader, 0.0f);
    EXPECT_EQ(players[1].fader, 0.0f);
    EXPECT_EQ(players[1].faderFadeMs, 300u);
}

TEST_F(BgmStreamControlTest, PauseAndResumeNeedSomethingToAct)
{
    Channel0().Pause(100);
    Channel0().Resume(100);
    EXPECT_TRUE(players[0].pauses.empty());
    EXPECT_TRUE(players[0].resumes.empty());
    PlayToSteadyState(5);
    Channel0().Pause(100);
    EXPECT_TRUE(Channel0().IsPaused());
    Channel0().Pause(100);
    EXPECT_EQ(players[0].pauses.size(), 1u);
    Channel0().Resume(50);
    EXPECT_EQ(players[0].resumes, std::vector<uint32_t>{50});
}

TEST_F(BgmStreamControlTest, StopAllGivesUpAfter101Polls)
{
    players[1].state = 0x2;  // never stops
    control->StopAllAndWait();
    EXPECT_EQ(control->GetLastStopPolls(), 101);
    EXPECT_FALSE(control->IsStopAllRunning());
    EXPECT_FALSE(players[0].stops.empty());
    players[1].state = 0;
    control->StopAllAndWait();
    EXPECT_EQ(control->GetLastStopPolls(), 1);
}

TEST_F(BgmStreamControlTest, RequestWithoutAStreamSetIsDropped)
{
    // Without loader 1 nothing can be queued: the request must not wait
    // for ever, nor start on nothing.
    System::ResourceLoader::DestroyLoaders();
    Channel0().Play(5, BgmPlayParam());
    control->Update(0.016f);
    EXPECT_EQ(Channel0().GetPendingId(), -1);
    EXPECT_EQ(Channel0().GetStreamData(), nullptr);
    EXPECT_FALSE(Channel0().IsBusy());
    EXPECT_TRUE(players[0].plays.empty());
}

// A stream whose file is missing loads and fails: the request goes, so
// that the music does not read as busy for ever, and nothing plays.
TEST_F(BgmStreamControlTest, ARequestWhoseFileIsMissingIsDroppedOnceTheLoadFails)
{
    Channel0().Play(5, BgmPlayParam());
    control->Update(0.016f);  // loads
    ASSERT_NE(Channel0().GetStreamData(), nullptr);
    SettleLoads();
    control->Update(0.016f);
    EXPECT_EQ(Channel0().GetPendingId(), -1);
    EXPECT_EQ(Channel0().GetStreamData(), nullptr);
    EXPECT_FALSE(Channel0().IsBusy());
    EXPECT_TRUE(players[0].plays.empty());
}

}  // namespace
}  // namespace soundtest
