// The first mission's opening cutscene in the scene flow: the story's start
// loads it, the in-game scene hands its updates to it, it plays its camera
// motion and its subtitle (the in-game window has every pane and animation
// the subtitle asks for) to its end frame by itself, and play begins after
// it with the event's banks given back, on the rig's program over the
// template content.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/environment/zone/zone_manager.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/object/layout_lookup_misses.h"
#include "rtm/rtm_event_player.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/template_cutscene.h"
#include "system/bank/bank_kinds.h"

namespace {

namespace tc = testsupport::template_cutscene;
using Game::IngameRtmManager;

// Passes the cutscene may take from its request to its end: its set-ups and
// its two seconds (one event frame a pass). Passes made while its files
// load are not counted: the file threads load in real time, and a busy
// machine turns the passes round many times meanwhile.
constexpr int32_t kCutscenePasses = 600;
// Past its end frame the cutscene waits for the event's music to stop, which
// its stream's thread reports in real time, not in passes, and once it has
// finished, for the stage areas it reloads, which the file threads load in
// real time too: on a loaded machine both come late. Only music that never
// stops, or areas that never load, reach this.
constexpr std::chrono::seconds kCutsceneEndLimit{60};

class SceneFlowCutsceneTest : public testsupport::SceneFlowWalk {
protected:
    // What a pass of the cutscene showed.
    struct Watch {
        int32_t cutscenePasses = 0;  // passes in the scene's cutscene step
        float lastFrame = -1.0f;     // the last event frame seen while it played
        bool motionCamera = false;   // the camera ran the event's motion
        bool subtitle = false;       // the cut's subtitle line was shown
        bool skipped = false;        // a skip was asked for
    };

    static void Observe(Watch* watch)
    {
        const IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
        if (const Rtm::RtmEventPlayer* player = cutscenes->GetPlayer();
            player != nullptr && cutscenes->GetState() == IngameRtmManager::kPlay)
            watch->lastFrame = std::max(watch->lastFrame, player->GetFrame());
        if (Game::Camera::CameraManager::GetCurrentMode() == Game::Camera::kCameraModeMotion)
            watch->motionCamera = true;
        if (const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
            window != nullptr && window->GetSubtitle().IsShowing(tc::kSubtitleMessage))
            watch->subtitle = true;
        watch->skipped = watch->skipped || cutscenes->IsSkipRequested();
    }
};

TEST_F(SceneFlowCutsceneTest, TheMissionStartPlaysItsCutsceneToItsEndAndThenPlayBegins)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachGuideMapLoad());
    // The intro's text takes decide every few passes; play may begin, and its
    // start event's cutscene start, between two presses, so every pass is
    // looked at (decide does not skip a cutscene).
    for (int32_t i = 0; i < kMostIntroPresses * kPassesBetweenPresses && !InPlay() && !AtStep(&Impl::StepCutscene);
         ++i) {
        if (i % kPassesBetweenPresses == kPassesBetweenPresses - 1)
            Press(Menu::kActionMenuDecide);
        else
            Pass();
    }
    ASSERT_TRUE(InPlay() || AtStep(&Impl::StepCutscene));
    Layout::TakeLookupMisses();

    // The start event asks for the cutscene; the scene plays it once it has
    // loaded, and leaves it for play when it has ended.
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    Watch watch;
    int32_t passes = 0;  // those made without a load in flight
    const auto countedPass = [this, &passes] {
        const bool loading = LoadsInFlight();
        Pass();
        passes += loading ? 0 : 1;
    };
    while (passes < kCutscenePasses && !AtStep(&Impl::StepCutscene))
        countedPass();
    ASSERT_TRUE(AtStep(&Impl::StepCutscene)) << "cutscene manager state " << cutscenes->GetState();
    EXPECT_EQ(cutscenes->GetEventId(), tc::kEventId);
    EXPECT_TRUE(Game::RtmBankManager::GetInstance()->IsLoadsetLoaded(tc::kEventId, 0));
    const auto endDeadline = std::chrono::steady_clock::now() + kCutsceneEndLimit;
    auto ending = [cutscenes] {
        const Rtm::RtmEventPlayer* player = cutscenes->GetPlayer();
        return player != nullptr && (player->GetState() == Rtm::RtmEventPlayer::kEndWithMusic ||
                                     player->GetState() == Rtm::RtmEventPlayer::kFinished);
    };
    while (AtStep(&Impl::StepCutscene) &&
           (passes < kCutscenePasses || (ending() && std::chrono::steady_clock::now() < endDeadline))) {
        countedPass();
        ++watch.cutscenePasses;
        Observe(&watch);
    }
    ASSERT_FALSE(AtStep(&Impl::StepCutscene))
        << "still at event frame " << watch.lastFrame << ", player state "
        << (cutscenes->GetPlayer() != nullptr ? cutscenes->GetPlayer()->GetState() : -1);

    EXPECT_FALSE(watch.skipped);
    EXPECT_GE(watch.lastFrame, tc::kEndFrame - 0.1f) << "the cutscene left before its end";
    EXPECT_TRUE(watch.motionCamera) << "the camera never ran the event's motion";
    EXPECT_TRUE(watch.subtitle) << "the cut's subtitle was never shown";
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{}) << "the subtitle's panes and animations";
    // It ended by itself: two seconds at one event frame a pass, and its
    // fades and restoring around them.
    EXPECT_GE(watch.cutscenePasses, static_cast<int32_t>(tc::kEndFrame));

    // Play goes on: the manager is idle with the event's banks given back,
    // the camera has left the event's motion, and play runs its frames.
    Passes(kShortSettlePasses);
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(cutscenes->GetState(), IngameRtmManager::kIdle);
    EXPECT_FALSE(cutscenes->IsPlaying());
    EXPECT_FALSE(Game::RtmBankManager::GetInstance()->IsLoadsetLoaded(tc::kEventId, 0));
    EXPECT_NE(Game::Camera::CameraManager::GetCurrentMode(), Game::Camera::kCameraModeMotion);
    EXPECT_FALSE(Game::ZoneManager::GetInstance()->IsBusy());
}

}  // namespace
