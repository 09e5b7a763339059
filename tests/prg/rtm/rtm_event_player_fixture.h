// The event player's test fixture: the stage banks with stage sets 0-63
// (sets 5 and 9 share group 3, 9 is a background stage), the effect
// manager and the post-effect store cleared, and the player's parts from a
// recording allocator; Play hands it a playing event.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "system/singleton_ptr.h"
#include "game/camera/camera_manager.h"
#include "effect/effect_manager.h"
#include "rtm/rtm_event_player.h"
#include "sound/game_sound_manager.h"
#include "support/postfx/post_effect_store.h"
#include "support/recording_allocator.h"
#include "support/loadset/stage_bank_rig.h"
#include "rtm_event_rig.h"

namespace rtmtest {

using Rtm::RtmEventPlayer;

class PlayerTestStage final : public Stage::StageBase {
public:
    using StageBase::StageBase;
    void Activate() override {}
    void Deactivate() override {}
};

inline Stage::StageBase* MakePlayerTestStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new PlayerTestStage(id);
}

// The banks with stage sets 0-63; sets 5 and 9 share group 3, 9 is a
// background stage. The player's parts come from a recording allocator.
class RtmEventPlayerFixture : public testsupport::StageBankRig {
protected:
    void SetUp() override
    {
        SetUpStageBanks(4, &MakePlayerTestStage);
        m_tables.stage[5].group = 3;
        m_tables.stage[9].group = 3;
        m_tables.stage[9].flag = 1;
        Effect::Manager::GetInstance()->Clear();
        m_postEffects.Clear();
    }
    void TearDown() override
    {
        m_player.reset();
        // An event's camera track posts the default camera as it ends: the
        // request must not outlive the test.
        Game::Camera::CameraManager::Clear();
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        TearDownStageBanks();
    }

    RtmEventPlayer& Player()
    {
        if (!m_player)
            m_player = std::make_unique<RtmEventPlayer>(&m_arena);
        return *m_player;
    }
    // A playing event from `spec`: every file set up and handed on.
    void Play(const testsupport::RtmEventBodySpec& spec) { Play(spec, RtmEventFiles::Optional{}, -1); }
    void Play(const testsupport::RtmEventBodySpec& spec, RtmEventFiles::Optional optional, int32_t bgm = -1)
    {
        m_files.SetUpBody(spec);
        m_files.SetUpOthers();
        m_files.Hand(Player(), bgm, optional);
        ASSERT_TRUE(Player().UpdateLoading());
        ASSERT_EQ(Player().GetState(), RtmEventPlayer::kPlaying);
    }
    void SettleBanks()
    {
        for (Game::BankManager* bank : {static_cast<Game::BankManager*>(Game::StageBankManager::GetInstance()),
                                        static_cast<Game::BankManager*>(Game::BgBankManager::GetInstance())})
            ASSERT_TRUE(StepUntil(*bank, [bank] { return !bank->HasQueuedCommands(); }));
        m_stages->UpdatePendingStages();
    }
    bool IsEnabled(int32_t set) const
    {
        const auto* entry = m_stages->FindRegistered(set);
        return entry != nullptr && entry->enabled != 0;
    }

    testsupport::RecordingAllocator m_arena;
    testsupport::PostEffectScope m_postEffects;
    RtmEventFiles m_files{&m_arena};
    std::unique_ptr<RtmEventPlayer> m_player;
};

inline testsupport::RtmEventBodySpec PlayerBodyEndingAt(float endFrame)
{
    testsupport::RtmEventBodySpec spec;
    spec.header.endFrame = endFrame;
    return spec;
}

}  // namespace rtmtest
