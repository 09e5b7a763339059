// The first mission's opening cutscene in the scene flow: the story's start
// loads it, the in-game scene hands its updates to it, it plays its camera
// motion and its subtitle (the in-game window has every pane and animation
// the subtitle asks for) to its end frame by itself, and play begins after
// it with the event's banks given back, on the rig's program over the
// template content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/environment/zone/zone_manager.h"
#include "graphics/model/game_model_object.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/object/layout_lookup_misses.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmsl/engine/engine.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/sound_system.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/story/template_cutscene.h"
#include "game/player/player_object.h"
#include "support/log_capture.h"
#include "game/story/load_waiter.h"
#include "item/equipment/player_items.h"
#include "item/equipment/projector_textures.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/object/rtm_object.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/character_bank_manager.h"
#include "system/singleton_ptr.h"

namespace {

namespace tc = testsupport::template_cutscene;
using Game::IngameRtmManager;

// Passes the cutscene may take from its request to its end: its set-ups and
// its two seconds (one event frame a pass). Passes made while its files
// load are not counted: the file threads load in real time, and a busy
// machine turns the passes round many times meanwhile. Nor are those made
// past its end frame while it waits for the event's music to stop: the
// sound device plays the music on its own clock, a mixer pass every 10 ms
// that a late mixer does not make up, so on a busy machine (and more so
// under the sanitizers) a second of music takes many seconds: those passes
// follow the mixer's, one each. Once the music has stopped, the stage areas
// it reloads are file loads again; only music that never stops keeps the
// walk going until the test's time runs out.
constexpr int32_t kCutscenePasses = 600;
// VOZI's cloth controls fade in from frame 9 over 4 frames; the second cut
// begins at kSecondCutFrame. Between the two her parts hold the controls'
// gravity: 0.9 of the world's 980, tilted 10 degrees about z.
constexpr float kFigureControlsFaded = 13.0f;
constexpr float kFigureGravity = 0.9f * 980.0f;
constexpr float kFigureGravityTilt = 10.0f * 3.14159265f / 180.0f;
// The part lists of a cloth set that hold parts with a gravity.
constexpr uint32_t kGravityLists = 5;
// The joints VOZI's cloth moves (her locks', cape's, braid's and flap's,
// after her own 23).
constexpr int32_t kFirstClothDrivenJoint = 23;
constexpr int32_t kClothDrivenJointEnd = 43;

class SceneFlowCutsceneTest : public testsupport::SceneFlowWalk {
protected:
    // What a pass of the cutscene showed.
    struct Watch {
        int32_t cutscenePasses = 0;  // passes in the scene's cutscene step
        float lastFrame = -1.0f;     // the last event frame seen while it played
        bool motionCamera = false;   // the camera ran the event's motion
        bool subtitle = false;       // the cut's subtitle line was shown
        bool skipped = false;        // a skip was asked for
        // The hand light's object took the common textures and made its effect.
        bool lightTextures = false;
        bool lightEffect = false;
        // "cutscene: play goes on": how often it was told, and whether once
        // while the scene was still in its cutscene step or before the
        // cutscene left the event mode.
        int32_t playGoesOnTold = 0;
        bool toldEarly = false;
        bool eventModeLeft = false;
        // VOZI beside the double: her model's cloth set, the most shapes the
        // ghost lent a part of it at once, the gravity a part holds once the
        // cloth controls have faded in, and what the work told of its hold
        // and of its pre-roll's steps.
        bool figureCloth = false;
        uint32_t figureGhostShapes = 0;
        uint32_t figureEventShapes = 0;
        bool figureJointsFinite = true;  // every joint her cloth moves, in every pass
        Math::Vector4 figureGravity{};
        bool figureHeld = false;
        int32_t figurePreRollSteps = 0;
    };

    // The log lines of a pass, the milestones among them as a pad script
    // hears them.
    void ObserveMilestones(Watch* watch)
    {
        const std::vector<std::string> lines = m_log.Lines();
        for (; m_linesSeen < lines.size(); ++m_linesSeen) {
            const std::string& line = lines[m_linesSeen];
            if (line == "cutscene: sound layouts and sound effects out of event mode") {
                watch->eventModeLeft = true;
            } else if (line == "cutscene: character type 1 holds its cloth, 1 set(s)") {
                watch->figureHeld = true;
            } else if (line.rfind(kFigurePreRoll, 0) == 0) {
                watch->figurePreRollSteps = std::atoi(line.c_str() + sizeof kFigurePreRoll - 1);
            } else if (line == "cutscene: play goes on") {
                ++watch->playGoesOnTold;
                watch->toldEarly = watch->toldEarly || AtStep(&Impl::StepCutscene) || !watch->eventModeLeft;
            }
        }
    }

    static constexpr char kFigurePreRoll[] = "cutscene: character type 1 pre-rolls its cloth by 0.1 s, ";

    // The first part of a cloth set's lists that carry a gravity.
    static qmgl::CClothPart* FirstPart(qmgl::CClothSet* cloth)
    {
        for (uint32_t list = 0; list < kGravityLists; ++list)
            if (cloth->GetCount(list) > 0 && cloth->GetPart(list, 0) != nullptr)
                return cloth->GetPart(list, 0);
        return nullptr;
    }

    static void ObserveFigure(Watch* watch, Rtm::RtmEventPlayer* player)
    {
        Rtm::RtmObject* figure = player->FindObjectByName(tc::kFigureObject);
        Rtm::RtmObject* ghost = player->FindObjectByName(tc::kGhostObject);
        if (figure == nullptr || ghost == nullptr || figure->GetModel().object == nullptr)
            return;
        const Graphics::ModelObjectHandle& model = figure->GetModel();
        qmgl::CClothSet* cloth = model.control->getClothSet(model.object);
        qmgl::CClothPart* part = cloth != nullptr ? FirstPart(cloth) : nullptr;
        if (part == nullptr)
            return;
        watch->figureCloth = true;
        Rtm::RtmAppScriptResource* collision = player->GetCollisionScript();
        qmgl::IModelAttachment* placed = collision != nullptr ? collision->GetDummyAttachment() : nullptr;
        uint32_t lent = 0;
        uint32_t hung = 0;
        for (uint32_t i = 0; i < part->GetShapeCount(); ++i) {
            lent += part->GetShape(i)->attachment == ghost->GetAttachment() ? 1 : 0;
            hung += placed != nullptr && part->GetShape(i)->attachment == placed ? 1 : 0;
        }
        watch->figureGhostShapes = std::max(watch->figureGhostShapes, lent);
        watch->figureEventShapes = std::max(watch->figureEventShapes, hung);
        for (int32_t j = kFirstClothDrivenJoint; j < kClothDrivenJointEnd; ++j) {
            const Math::Matrix44 m = figure->GetJointMatrixOrObject(j);
            for (const Math::Vector4& row : m.r)
                watch->figureJointsFinite = watch->figureJointsFinite && std::isfinite(row.x) &&
                                            std::isfinite(row.y) && std::isfinite(row.z) && std::isfinite(row.w);
        }
        if (player->GetFrame() >= kFigureControlsFaded && player->GetFrame() < tc::kSecondCutFrame)
            watch->figureGravity = part->GetGravity();
    }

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
        if (cutscenes->GetPlayer() != nullptr && cutscenes->GetState() == IngameRtmManager::kPlay)
            ObserveFigure(watch, cutscenes->GetPlayer());
        const Rtm::RtmObject* light =
            cutscenes->GetPlayer() != nullptr ? cutscenes->GetPlayer()->FindObjectByName(tc::kLightObject) : nullptr;
        if (const Rtm::RtmFlashLightWork* work =
                light != nullptr ? light->GetWorkAs<Rtm::RtmFlashLightWork>(Rtm::kRtmFlashLightWorkKind) : nullptr) {
            const qmgl::CTextureSet* common = Item::FindProjectorTextureList();
            watch->lightTextures = watch->lightTextures || (common != nullptr && work->GetTextureList() == common);
            watch->lightEffect = watch->lightEffect || work->effectHandle != -1;
        }
    }

    // The player's flash light, null when she holds none.
    static const Item::FlashLight* PlayersFlashLight()
    {
        const Item::ItemRange items = Item::CollectItemsOfOwner(Game::Player::GetPlayerCharacter());
        for (auto at = items.first; at != items.end; ++at)
            if (const Item::FlashLight* light = Item::GetTypedWork<Item::FlashLight>(at->second))
                return light;
        return nullptr;
    }

    // From the title to the scene's cutscene step of the mission's start.
    void ReachCutscene()
    {
        ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
        ASSERT_NO_FATAL_FAILURE(StartNewGame());
        ASSERT_TRUE(ReachGuideMapLoad());
        // The intro's text takes decide every few passes; play may begin, and
        // its start event's cutscene start, between two presses, so every
        // pass is looked at (decide does not skip a cutscene).
        for (int32_t i = 0;
             i < kMostIntroPresses * kPassesBetweenPresses && !InPlay() && !AtStep(&Impl::StepCutscene); ++i) {
            if (i % kPassesBetweenPresses == kPassesBetweenPresses - 1)
                Press(Menu::kActionMenuDecide);
            else
                Pass();
        }
        ASSERT_TRUE(InPlay() || AtStep(&Impl::StepCutscene));
        Layout::TakeLookupMisses();

        // The start event asks for the cutscene; the scene plays it once it
        // has loaded.
        while (m_countedPasses < kCutscenePasses && !AtStep(&Impl::StepCutscene))
            CountedPass();
        ASSERT_TRUE(AtStep(&Impl::StepCutscene))
            << "cutscene manager state " << IngameRtmManager::GetInstance()->GetState();
    }

    // Passes until the scene leaves its cutscene step, watching each; fails
    // when it is still there past the bounds.
    void PlayCutscene(Watch* watch)
    {
        IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
        auto waitsForMusic = [cutscenes] {
            const Rtm::RtmEventPlayer* player = cutscenes->GetPlayer();
            const Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
            return player != nullptr && player->GetState() == Rtm::RtmEventPlayer::kEndWithMusic &&
                   (bgm.IsStreamActive() || bgm.IsBusy());
        };
        while (AtStep(&Impl::StepCutscene) && m_countedPasses < kCutscenePasses) {
            const bool music = waitsForMusic();
            if (music)
                AwaitSoundPass();
            CountedPass(music);
            ++watch->cutscenePasses;
            Observe(watch);
            ObserveMilestones(watch);
        }
        ASSERT_FALSE(AtStep(&Impl::StepCutscene))
            << "still at event frame " << watch->lastFrame << ", player state "
            << (cutscenes->GetPlayer() != nullptr ? cutscenes->GetPlayer()->GetState() : -1);
    }

    // Blocks until the sound device's mixer has made a pass after this
    // call (or has stopped making them): a walk that waits for the music
    // takes its passes at the mixer's pace instead of spinning beside it,
    // which on a busy machine would take the processor the mixer needs.
    static void AwaitSoundPass()
    {
        const Sound::SoundSystem* sound = System::SingletonPtr<Sound::SoundSystem>::Holder().Peek();
        qmsl::CQmslEngine* engine = sound != nullptr ? sound->GetEngine() : nullptr;
        if (engine == nullptr)
            return;
        const uint32_t seen = engine->PassCounter();
        while (!engine->PassesHalted() && !engine->WaitForPassAfter(seen, kSoundPassPollMs)) {
        }
    }
    // How often a wait for the mixer looks again whether it still runs.
    static constexpr uint32_t kSoundPassPollMs = 100;

    // A pass, counted when no load was in flight and the machine's pace was
    // not awaited otherwise (`waited`).
    void CountedPass(bool waited = false)
    {
        const bool loading = LoadsInFlight();
        Pass();
        m_countedPasses += loading || waited ? 0 : 1;
    }

    // Passes from the cutscene's request on, those made without a load in
    // flight or the music awaited.
    int32_t m_countedPasses = 0;
    // The log from the fixture's start (any thread writes to it), and the
    // lines of it looked at so far.
    testsupport::LogCapture m_log;
    size_t m_linesSeen = 0;
};

TEST_F(SceneFlowCutsceneTest, TheMissionStartPlaysItsCutsceneToItsEndAndThenPlayBegins)
{
    ASSERT_NO_FATAL_FAILURE(ReachCutscene());
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    EXPECT_EQ(cutscenes->GetEventId(), tc::kEventId);
    EXPECT_TRUE(Game::RtmBankManager::GetInstance()->IsLoadsetLoaded(tc::kEventId, 0));
    Watch watch;
    ASSERT_NO_FATAL_FAILURE(PlayCutscene(&watch));

    EXPECT_FALSE(watch.skipped);
    EXPECT_GE(watch.lastFrame, tc::kEndFrame - 0.1f) << "the cutscene left before its end";
    EXPECT_TRUE(watch.motionCamera) << "the camera never ran the event's motion";
    EXPECT_TRUE(watch.subtitle) << "the cut's subtitle was never shown";
    EXPECT_TRUE(watch.lightTextures) << "the hand light's object projects the common set's textures";
    EXPECT_TRUE(watch.lightEffect) << "the hand light's object makes its effect";
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{}) << "the subtitle's panes and animations";
    // VOZI's cloth: the ghost's shapes lent to it, the controls' gravity in
    // its parts, held by the hold and pre-rolled by 0.1 s in two steps of
    // 1/30 s and the rest.
    EXPECT_TRUE(watch.figureCloth) << "VOZI's object has no cloth set";
    EXPECT_EQ(watch.figureGhostShapes, 2u) << "the ghost's sphere and capsule lent to VOZI's cloth";
    EXPECT_EQ(watch.figureEventShapes, 6u)
        << "the event's shapes for everyone (the main script's sphere and the program's default) and VOZI's four";
    const Math::Vector4& g = watch.figureGravity;
    EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), kFigureGravity, 0.5f);
    EXPECT_NEAR(g.y, -kFigureGravity * std::cos(kFigureGravityTilt), 0.5f);
    EXPECT_TRUE(watch.figureHeld) << "the cloth hold never reached VOZI's cloth";
    EXPECT_TRUE(watch.figureJointsFinite) << "the shapes threw VOZI's cloth out of the finite";
    EXPECT_EQ(watch.figurePreRollSteps, 3);
    // It ended by itself: two seconds at one event frame a pass, and its
    // fades and restoring around them.
    EXPECT_GE(watch.cutscenePasses, static_cast<int32_t>(tc::kEndFrame));

    // The pass that hands the scene back to play tells it, once, after the
    // event mode has gone: a pad script's steps after a cutscene count from
    // there.
    EXPECT_EQ(watch.playGoesOnTold, 1);
    EXPECT_FALSE(watch.toldEarly) << "told before the scene left its cutscene step or the event mode";

    // Play goes on: the manager is idle with the event's banks given back,
    // the camera has left the event's motion, and play runs its frames.
    Passes(kShortSettlePasses);
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(cutscenes->GetState(), IngameRtmManager::kIdle);
    EXPECT_FALSE(cutscenes->IsPlaying());
    EXPECT_FALSE(Game::RtmBankManager::GetInstance()->IsLoadsetLoaded(tc::kEventId, 0));
    EXPECT_NE(Game::Camera::CameraManager::GetCurrentMode(), Game::Camera::kCameraModeMotion);
    EXPECT_FALSE(Game::ZoneManager::GetInstance()->IsBusy());

    // The player's flash light projects from the same list.
    const Item::FlashLight* flashLight = PlayersFlashLight();
    ASSERT_NE(flashLight, nullptr);
    ASSERT_NE(flashLight->projectorTextures, nullptr) << "the common set's texture list";
    EXPECT_EQ(flashLight->projectorTextures, Item::FindProjectorTextureList());
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(Item::GetProjectorTextureSize(flashLight->projectorTextures, flashLight->textureIndex, &width, &height));
}

// A program that quits while its cutscene plays ends with the event's draw
// copies still queued in all three frame records. The shutdown gives them
// back, with the player's models they keep; LeakSanitizer would report the
// models' buffers and the device behind them otherwise.
TEST_F(SceneFlowCutsceneTest, QuittingOnAPassThatDrewTheCutsceneLeavesNothingHeld)
{
    // Event frames drawn before the quit: more than the three records.
    constexpr float kDrawnFrames = 10.0f;
    ASSERT_NO_FATAL_FAILURE(ReachCutscene());
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    Watch watch;
    while (AtStep(&Impl::StepCutscene) && watch.lastFrame < kDrawnFrames && m_countedPasses < kCutscenePasses) {
        CountedPass();
        Observe(&watch);
    }
    ASSERT_TRUE(AtStep(&Impl::StepCutscene)) << "the cutscene ended before it had drawn";
    ASSERT_EQ(cutscenes->GetState(), IngameRtmManager::kPlay);
    EXPECT_GE(watch.lastFrame, kDrawnFrames);
    // The fixture's end shuts the program down from this pass.
}

// A story thread that waits for a character's set (which pauses the game
// through the load waiter) while the cutscene plays: the cutscene step goes
// on minding the waiter, which ends the wait once the set has loaded, and
// the cutscene then plays to its end, where a waiter left alone would hold
// the game paused, and the cutscene with it, for good.
TEST_F(SceneFlowCutsceneTest, AWaitForACharacterSetBegunDuringTheCutsceneEndsAndTheCutscenePlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(ReachCutscene());
    // NURE_MIKO's set, which the first mission does not load.
    constexpr int32_t kGhostSet = 605;
    constexpr int32_t kGhostType = 42;
    Game::CharacterBankManager::GetInstance()->LoadLoadsetToSlot(kGhostSet, -1, 1, 0);
    Game::Story::LoadWaiter* waiter = Game::Story::LoadWaiter::GetInstance();
    ASSERT_TRUE(waiter->WaitForCharacter(kGhostType));

    Watch watch;
    ASSERT_NO_FATAL_FAILURE(PlayCutscene(&watch));
    EXPECT_GE(watch.lastFrame, tc::kEndFrame - 0.1f) << "the cutscene left before its end";
    EXPECT_TRUE(Game::CharacterBankManager::GetInstance()->IsLoadsetLoaded(kGhostSet, 0));
    Passes(kShortSettlePasses);
    EXPECT_TRUE(InPlay());
}

}  // namespace
