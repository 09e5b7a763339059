// The cutscene event's music: where it starts, how the event keeps it on
// the frames, holds, and the end that waits for the music, over the BGM
// stream control with scripted players.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../sound/bgm_test_rig.h"
#include "game/camera/camera_manager.h"
#include "../sound/game_sound_rig.h"
#include "app/scene/cutscene/game_rtm_services.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/singleton_ptr.h"
#include "rtm/rtm_event_player.h"
#include "rtm_event_rig.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"

namespace soundtest {
namespace {

constexpr int32_t kEventBgm = 5;
constexpr float kMusicDt = 1.0f / 60.0f;
constexpr uint32_t kMusicSampleRate = 48000;

class RtmEventMusicTest : public BgmRig<GameSoundFixture> {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        StartBgm();
        players[0].status.info.sampleRate = kMusicSampleRate;
    }
    void TearDown() override
    {
        m_player.reset();
        m_files.reset();
        // An event's camera track posts the default camera as it ends: the
        // request must not outlive the test.
        Game::Camera::CameraManager::Clear();
        System::SingletonPtr<Game::GameStage::GameStageManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        StopBgm();
        GameSoundFixture::TearDown();
    }

    void PlayEvent(float endFrame, int32_t bgmId = kEventBgm)
    {
        m_files = std::make_unique<rtmtest::RtmEventFiles>(&m_arena);
        testsupport::RtmEventBodySpec spec;
        spec.header.endFrame = endFrame;
        m_files->SetUpBody(spec);
        m_files->SetUpOthers();
        m_player = std::make_unique<Rtm::RtmEventPlayer>(&m_arena);
        m_files->Hand(*m_player, bgmId);
        ASSERT_TRUE(m_player->UpdateLoading());
        ASSERT_TRUE(m_player->Update(kMusicDt));
    }
    // The stream control's step: what was requested loads and plays.
    void StepMusic()
    {
        control->Update(kMusicDt);
        WriteBgm(kEventBgm);
        SettleLoads();
        control->Update(0.0f);
        if (!players[0].plays.empty() && Channel0().IsStarting())
            players[0].state = Sound::kBgmStatePlaying;
    }
    // The music as far as `ms` into the stream.
    void PlayedTo(float ms) { players[0].status.samplesPlayed = static_cast<uint64_t>(ms * 48.0f); }

    testsupport::RecordingAllocator m_arena;
    std::unique_ptr<rtmtest::RtmEventFiles> m_files;
    std::unique_ptr<Rtm::RtmEventPlayer> m_player;
};

TEST_F(RtmEventMusicTest, MusicStartsAtFrameZeroAndIsPulledTowardsTheFrames)
{
    PlayEvent(100.0f);
    EXPECT_EQ(m_player->Advance(kMusicDt, false), 1);
    EXPECT_EQ(m_player->GetFrame(), 0.0f);
    EXPECT_EQ(Channel0().GetPendingId(), kEventBgm);
    EXPECT_EQ(Channel0().GetPendingParam().gain, 0.75f);
    EXPECT_EQ(Channel0().GetPendingParam().startMs, 0u);
    EXPECT_TRUE(m_player->IsBgmPlaying());
    StepMusic();
    ASSERT_FALSE(players[0].plays.empty());
    // A second in: the music started at frame 0.
    while (m_player->GetFrame() < 30.0f)
        m_player->Advance(kMusicDt, false);

    struct Case {
        float behindMs;
        float correction;
    };
    const Case cases[] = {{100.0f, 0.008f}, {500.0f, 0.02f}, {-100.0f, -0.008f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behindMs);
        // The next step lands half a frame further on.
        const float expectedMs = (m_player->GetFrame() + 0.5f) / 30.0f * 1000.0f;
        PlayedTo(expectedMs - c.behindMs);
        EXPECT_EQ(m_player->Advance(kMusicDt, false), 1);
        ASSERT_FALSE(players[0].pitches.empty());
        EXPECT_NEAR(players[0].pitches.back(), std::log2(1.0f + c.correction), 1e-4);
    }
}

TEST_F(RtmEventMusicTest, HoldStopsTheMusicOnceAndReleaseRestartsItAtTheFrame)
{
    PlayEvent(100.0f);
    for (int i = 0; i < 3; ++i)
        m_player->Advance(kMusicDt, false);
    StepMusic();
    EXPECT_EQ(m_player->GetFrame(), 1.0f);
    const size_t stops = players[0].stops.size();
    EXPECT_EQ(m_player->Advance(kMusicDt, true), 0);
    EXPECT_EQ(m_player->Advance(kMusicDt, true), 0);
    StepMusic();
    EXPECT_EQ(m_player->GetFrame(), 1.0f) << "the clock holds";
    ASSERT_EQ(players[0].stops.size(), stops + 1) << "stopped once";
    EXPECT_EQ(players[0].stops.back().fadeMs, 200u);

    EXPECT_EQ(m_player->Advance(kMusicDt, false), 1);
    EXPECT_EQ(m_player->GetFrame(), 1.5f);
    EXPECT_EQ(Channel0().GetPendingId(), kEventBgm);
    EXPECT_EQ(Channel0().GetPendingParam().startMs, 50u) << "1.5 frames in";
}

TEST_F(RtmEventMusicTest, TheEndWaitsForTheMusicWithTheClockRunning)
{
    PlayEvent(1.0f);
    m_player->Advance(kMusicDt, false);
    StepMusic();
    StepMusic();  // the channel sees it playing
    m_player->Advance(kMusicDt, false);
    m_player->Advance(kMusicDt, false);
    EXPECT_EQ(m_player->GetFrame(), 1.0f);
    EXPECT_EQ(m_player->GetState(), Rtm::RtmEventPlayer::kEndWithMusic);
    EXPECT_EQ(m_player->Advance(kMusicDt, false), 1);
    EXPECT_EQ(m_player->GetFrame(), 1.5f) << "the clock keeps running";
    EXPECT_EQ(m_player->GetState(), Rtm::RtmEventPlayer::kEndWithMusic);
    EXPECT_TRUE(m_player->Update(kMusicDt)) << "nothing to prepare past the end";

    players[0].state = 0;  // the music ended
    control->Update(kMusicDt);
    m_player->Advance(kMusicDt, false);
    EXPECT_TRUE(m_player->IsFinished());
    EXPECT_FALSE(m_player->IsBgmPlaying());

    const size_t stops = players[0].stops.size();
    m_player->End();
    StepMusic();
    ASSERT_GT(players[0].stops.size(), stops);
    EXPECT_EQ(players[0].stops.back().fadeMs, 200u);
}

// The music the stage plays is no event's own: the cutscene manager's
// event sound mode stops and holds it, and an event without music of its
// own then ends at its end frame instead of waiting for music that loops.
// Leaving the mode gives the music's own choice back.
TEST_F(RtmEventMusicTest, TheEventSoundModeHoldsTheStagesMusicSoAnEventWithoutMusicEnds)
{
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    Sound::BgmPlayParam stageMusic;
    bgm.Play(kEventBgm, stageMusic);
    StepMusic();
    StepMusic();
    ASSERT_TRUE(bgm.IsStreamActive()) << "the stage's music plays";

    Game::GameRtmServices services;
    services.EnterEventSound();
    EXPECT_TRUE(bgm.IsHeld());
    PlayEvent(1.0f, -1);
    for (int i = 0; i < 4 && !m_player->IsFinished(); ++i) {
        m_player->Advance(kMusicDt, false);
        StepMusic();
        // The player honours a stop: its fade has ended by the next step.
        if (!players[0].stops.empty())
            players[0].state = 0;
    }
    EXPECT_TRUE(m_player->IsFinished()) << "state " << m_player->GetState() << " at frame " << m_player->GetFrame();
    ASSERT_FALSE(players[0].stops.empty());
    EXPECT_EQ(players[0].stops.front().fadeMs, 200u);

    services.LeaveEventSound();
    EXPECT_FALSE(bgm.IsHeld());
}

}  // namespace
}  // namespace soundtest
