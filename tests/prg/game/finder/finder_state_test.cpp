// The Finder state's frame: charge, trigger, bursts, delayed shots, the
// lock-on, the refusal sound, the chain's time scale and the shot's photo
// with the mission it was taken in.
#include "game/finder/finder_state.h"

#include "character/character_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "finder_rig.h"
#include "game/direction/photo_phase_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/story_manager.h"
#include "support/game/start_point_scope.h"
#include "system/singleton_ptr.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "support/postfx/post_effect_store.h"
#include "layout/finder/main_finder_layout.h"
#include "support/layout/finder_layout_builder.h"
#include "prg/game/player/player_rig.h"
#include "system/time_control_manager.h"

namespace {

using namespace Game::Player;

constexpr float kFinderStep = 1.0f / 60.0f;
constexpr int32_t kBurstIntervalAbility = 3;

uint64_t ShotClock()
{
    return 1767225600000000ull;
}

class FinderStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCaptureClock(&ShotClock);
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        postEffects.Clear();
    }
    void TearDown() override
    {
        SetCaptureClock(nullptr);
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
    }
    // A raised player of `kind`; the raise's own sound is forgotten.
    PlayerObject* Raised(int32_t kind)
    {
        player = rig.Make(kind);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        player->RaiseFinder();
        io.sounds.clear();
        return player;
    }
    FinderState& Finder() { return player->GetFinder(); }
    void Frame()
    {
        Finder().Update(player, nullptr, nullptr, kFinderStep);
        io.EndFrame();
    }
    // Frames until the charge is full (at most `limit`).
    int32_t ChargeUp(int32_t limit = 2000)
    {
        int32_t frames = 0;
        while (Finder().charge < 1.0f && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    testsupport::PlayerRig rig;
    testsupport::PostEffectScope postEffects;
    findertest::ScriptedFinderIo io;
    PlayerObject* player = nullptr;
};

TEST_F(FinderStateTest, AChargedShutterFiresOnceAndQueuesAPhotoWithoutSubject)
{
    ASSERT_NE(Raised(0), nullptr);
    EXPECT_GT(ChargeUp(), 1);
    EXPECT_FLOAT_EQ(io.lastCharge, 1.0f);
    io.Press(kActionShutter);
    Frame();
    EXPECT_TRUE(Finder().shutter);
    EXPECT_TRUE(Finder().photoPending);
    EXPECT_FLOAT_EQ(Finder().charge, 0.0f) << "the shot takes the charge";
    EXPECT_EQ(io.shutterSounds, 1);
    const Game::Direction::PhotoPhaseManager* phases = Game::Direction::PhotoPhaseManager::GetInstance();
    ASSERT_EQ(phases->GetQueueCount(), 1);
    EXPECT_EQ(phases->GetPhase(), 1) << "no enemy present";
    EXPECT_FALSE(phases->GetBurst());
    const Game::Photograph::PhotoInfo info = MakeShotPhotoInfo(Finder().shotFacts);
    EXPECT_EQ(info.photoEventId, -1);
    EXPECT_EQ(info.subjectType, 80);
    EXPECT_EQ(info.seriesKind, -1);
    EXPECT_EQ(info.seriesNumber, 0);
    EXPECT_EQ(info.placeId, -1) << "no zone and no route node";
    Frame();
    EXPECT_FALSE(Finder().shutter) << "the next frame charges again";
}

// The mission a photo records is the start point the story began.
TEST_F(FinderStateTest, APhotoRecordsTheMissionItsStoryBegan)
{
    constexpr int32_t kNoMissionBank = 0xFFFF;
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    ASSERT_NE(Raised(0), nullptr);
    for (const int32_t mission : {12, 27}) {
        SCOPED_TRACE(mission);
        const testsupport::ScopedStartPoint point(mission, testsupport::MissionStartPoint(0, kNoMissionBank, 0));
        story->SetStartPoint(mission, false);
        ChargeUp();
        io.Press(kActionShutter);
        Frame();
        ASSERT_TRUE(Finder().shutter);
        EXPECT_EQ(MakeShotPhotoInfo(Finder().shotFacts).mission, mission);
    }
    Game::Story::ReleaseStory();
    Game::ZoneManager::GetInstance()->Reset();
}

TEST_F(FinderStateTest, TheRefusalSoundPlaysAtMostEveryTenFrames)
{
    ASSERT_NE(Raised(0), nullptr);
    std::vector<int32_t> refusals;
    for (int32_t frame = 0; frame < 25; ++frame) {
        ASSERT_LT(Finder().charge, 1.0f);
        io.Press(kActionShutter);
        const int32_t before = io.Count(kRefusalSound);
        Frame();
        if (io.Count(kRefusalSound) != before)
            refusals.push_back(frame);
    }
    EXPECT_EQ(refusals, (std::vector<int32_t>{0, 10, 20}));
    EXPECT_FALSE(Finder().shutter);
}

TEST_F(FinderStateTest, BurstsFireTheirSeriesAtTheIntervalOfTheirAbility)
{
    struct Case {
        const char* name;
        int32_t abilityLevel;
        int32_t selection;
        int32_t variant;
        std::vector<int32_t> framesLeftAtShots;
    } cases[] = {
        {"short at level 0", 0, 0, 0, {30, 20, 10, 0}},
        {"long at level 2", 2, 1, 1, {35, 30, 25, 20, 15, 10, 5, 0}},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player of its own in the fixture's rig: a second rig would
        // lay the arenas out anew under the fixture's character manager.
        testsupport::ResetPlayerSurroundings();
        player = rig.Make(1, id++);
        ASSERT_NE(player, nullptr);
        FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
        custom->SetBurstAbilityLevel(kBurstIntervalAbility, c.abilityLevel);
        custom->SetBurstSelection(c.selection);
        ASSERT_EQ(custom->GetBurstVariant(), c.variant);
        player->RaiseFinder();
        ChargeUp();
        io.Press(kActionBurst);
        std::vector<int32_t> framesLeft;
        std::vector<int32_t> numbers;
        for (int32_t frame = 0; frame < 60; ++frame) {
            Frame();
            if (Finder().shutter || Finder().burstShot) {
                framesLeft.push_back(Finder().GetBurst().GetFramesLeft());
                numbers.push_back(Finder().shotFacts.burstShotIndex);
                EXPECT_EQ(Finder().shotFacts.burstVariant, c.variant);
            }
            EXPECT_LT(Finder().charge, 1.0f) << "no charge while the burst runs, frame " << frame;
        }
        EXPECT_EQ(framesLeft, c.framesLeftAtShots);
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], static_cast<int32_t>(i) + 1);
        EXPECT_FLOAT_EQ(Finder().chargeRate, c.variant == 1 ? 0.1f : 0.2f) << "the rate timer runs";
        for (int32_t frame = 0; frame < 300; ++frame)
            Frame();
        EXPECT_FLOAT_EQ(Finder().chargeRate, 1.0f) << "4 s later the rate is back";
        player->LowerFinder();
    }
}

TEST_F(FinderStateTest, ADelayedShotSlowsTimeUntilTheShutterIsLetGo)
{
    ASSERT_NE(Raised(2), nullptr);
    ASSERT_EQ(Finder().GetMode(), kFinderModeDelayed);
    ChargeUp();
    io.Press(kActionShutter);
    io.Hold(kActionShutter);
    Frame();
    EXPECT_FALSE(Finder().shutter) << "without a locked hint the shot waits";
    EXPECT_TRUE(Finder().delayedShot);
    postEffects.Clear();
    int32_t frames = 0;
    while (!Finder().slowRelease && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(Finder().slowRelease);
    const auto tint = testsupport::StoredPostEffect(10, 5);
    const bool releaseTint = tint && tint->id == 8 && tint->byTable;
    EXPECT_TRUE(releaseTint) << "the delay's end is announced";
    EXPECT_TRUE(TimeControlManager::GetInstance()->IsScalingEnabled());
    EXPECT_FLOAT_EQ(TimeControlManager::GetInstance()->GetTimeScale(), 0.2f);
    const int32_t gauge = player->GetPsychoGauge();
    Frame();
    EXPECT_EQ(player->GetPsychoGauge(), gauge - 100) << "each frame of the slow release costs gauge";
    EXPECT_FALSE(Finder().shutter);
    io.Release(kActionShutter);
    Frame();
    EXPECT_TRUE(Finder().shutter);
    EXPECT_FALSE(Finder().delayedShot);
    EXPECT_FALSE(TimeControlManager::GetInstance()->IsScalingEnabled());
}

TEST_F(FinderStateTest, TheLockOnEndsOnceItsGraceRunsOutWithNothingLocked)
{
    ASSERT_NE(Raised(0), nullptr);
    io.Press(kActionLockOn);
    io.Hold(kActionLockOn);
    Frame();
    EXPECT_TRUE(Finder().lockOnMode);
    EXPECT_TRUE(Finder().lockOnStarted);
    EXPECT_FLOAT_EQ(Finder().frameAnimationDuration, 1.0f / 6.0f);
    Frame();
    EXPECT_TRUE(Finder().lockOnMode) << "two frames of grace";
    Frame();
    EXPECT_FALSE(Finder().lockOnMode);
    EXPECT_FALSE(io.lockOnFlag);
}

TEST_F(FinderStateTest, AChainRunsAtHalfTimeForItsTimerAndEndsWithTheCharge)
{
    ASSERT_NE(Raised(0), nullptr);
    // A frame without a chain first, as before any chain: it leaves the
    // time scale off (a fresh time control starts with it on).
    Frame();
    ASSERT_FALSE(TimeControlManager::GetInstance()->IsScalingEnabled());
    Finder().chainActive = true;
    Finder().chainTimer = 15.0f;  // half a second at 30 units a second
    Frame();
    EXPECT_TRUE(Finder().chainActive);
    EXPECT_TRUE(TimeControlManager::GetInstance()->IsScalingEnabled());
    EXPECT_FLOAT_EQ(TimeControlManager::GetInstance()->GetTimeScale(), 0.5f);
    int32_t frames = 1;
    while (Finder().chainActive && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(Finder().chainActive);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_FLOAT_EQ(Finder().charge, 0.0f);
    EXPECT_EQ(Finder().chainCount, 0);
    EXPECT_FALSE(TimeControlManager::GetInstance()->IsScalingEnabled()) << "the scale goes back after the chain";
}

TEST_F(FinderStateTest, TheViewTintAndFocusFollowTheChainTheLockOnAndTheEnemies)
{
    ASSERT_NE(Raised(0), nullptr);
    postEffects.Clear();
    Frame();
    auto tint = testsupport::StoredPostEffect(4, 5);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->id, 0) << "no chain, no lock-on";
    EXPECT_FLOAT_EQ(tint->position[0], 0.0f);
    EXPECT_FLOAT_EQ(Graphics::PostEffect::GetFinderGhostRange()[1], 10000.0f) << "no enemy";

    Finder().chainActive = true;
    Finder().chainTimer = 100.0f;
    postEffects.Clear();
    Frame();
    tint = testsupport::StoredPostEffect(4, 5);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->id, 2);
    EXPECT_FLOAT_EQ(tint->position[0], 0.5f);
    EXPECT_EQ(Finder().postEffectCountdown, 6);
    postEffects.Clear();
    Frame();
    EXPECT_FALSE(testsupport::StoredPostEffect(4, 5)) << "the countdown runs";

    Finder().chainActive = false;
    Finder().postEffectCountdown = 0;
    Finder().lockOnMode = true;
    io.Hold(kActionLockOn);
    Character::CharacterObject* enemy = Character::CharacterManager::CreateCharacter(30, 400, 0);
    ASSERT_NE(enemy, nullptr);
    enemy->flags |= 0x10;
    Finder().lockOnGrace = 5;
    postEffects.Clear();
    Frame();
    tint = testsupport::StoredPostEffect(4, 5);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->id, 3);
    EXPECT_EQ(Finder().postEffectCountdown, -1) << "up while the lock-on lasts";
    EXPECT_TRUE(Finder().enemiesPresent);
    EXPECT_FLOAT_EQ(Graphics::PostEffect::GetFinderGhostRange()[1], Finder().GetFinderRange(player));
}

TEST_F(FinderStateTest, LoweringRestoresTimeWithdrawsTheTintsAndForgetsTheShot)
{
    ASSERT_NE(Raised(0), nullptr);
    Finder().chainActive = true;
    Finder().chainTimer = 100.0f;
    Frame();
    ASSERT_TRUE(TimeControlManager::GetInstance()->IsScalingEnabled());
    postEffects.Clear();
    const std::vector<int32_t> all = {3, 4, 5, 6, 7, 8, 9, 10};
    for (const int32_t category : all)
        Graphics::PostEffect::Request(category, 0, 5, 0.0f);
    player->LowerFinder();
    EXPECT_FALSE(Finder().chainActive);
    EXPECT_FALSE(TimeControlManager::GetInstance()->IsScalingEnabled());
    EXPECT_FLOAT_EQ(TimeControlManager::GetInstance()->GetTimeScale(), 1.0f);
    std::vector<int32_t> kept;
    for (const int32_t category : all)
        if (testsupport::StoredPostEffect(category, 5))
            kept.push_back(category);
    EXPECT_EQ(kept, (std::vector<int32_t>{3, 5, 6, 8, 9})) << "4, 10 and 7 are withdrawn at 5";
    EXPECT_TRUE(Finder().targets.empty());
    EXPECT_GE(io.stops, 1) << "the Finder's sounds stop";
}

// Lowered, the Finder keeps scaling off; gone with its player, it leaves the
// time control as at start, so that a scale set afterwards counts.
TEST_F(FinderStateTest, AFinderThatGoesLeavesTheTimeControlAsAtStart)
{
    TimeControlManager* time = TimeControlManager::GetInstance();
    ASSERT_NE(Raised(0), nullptr);
    Finder().chainActive = true;
    Finder().chainTimer = 100.0f;
    Frame();
    ASSERT_TRUE(time->IsScalingEnabled());
    player->LowerFinder();
    ASSERT_FALSE(time->IsScalingEnabled());
    Character::CharacterManager::ReleaseCharacter(rig.character);
    rig.character = nullptr;
    player = nullptr;
    EXPECT_TRUE(time->IsScalingEnabled());
    time->SetTimeScale(0.5f);
    EXPECT_EQ(time->GetTimeScale(), 0.5f);
}

TEST_F(FinderStateTest, FilmAndBurstSelectionSwitchOnlyWhileTheHudPartsAllow)
{
    ASSERT_NE(Raised(1), nullptr);  // the burst Finder
    // A change request puts the HUD's film gauge and lens selector into
    // their change states (without panes they stay there).
    Layout::MainFinderLayout hud(nullptr);
    Layout::FinderHudState request = Layout::InitialFinderHudState();
    request.nextFilm = request.nextLens = 1;
    hud.SetHudState(request);
    hud.UpdateHud(false);
    ASSERT_TRUE(hud.IsFilmGaugeBusy());
    ASSERT_TRUE(hud.IsLensSelectorBusy());
    Finder().hudLayout = &hud;
    Finder().charge = 0.5f;
    io.Press(kActionNextFilm);
    io.Press(kActionNextLens);
    Frame();
    EXPECT_FALSE(Finder().nextFilm) << "the film part is not in its switching state";
    EXPECT_FALSE(Finder().nextLens);
    EXPECT_EQ(io.Count(kSelectSound), 0);

    // Over a screen layout whose textures are bound the film gauge is
    // ready after one update.
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kFinderLayoutKind);
    Layout::MainFinderLayout ready(screen.Instance());
    ready.UpdateHud(false);
    ASSERT_FALSE(ready.IsFilmGaugeBusy());
    ASSERT_FALSE(ready.IsLensSelectorBusy());
    Finder().hudLayout = &ready;
    const int32_t selection = FinderCustomizeManager::GetInstance()->GetBurstSelection();
    io.Press(kActionNextFilm);
    io.Press(kActionNextLens);
    Frame();
    EXPECT_TRUE(Finder().nextFilm);
    EXPECT_FLOAT_EQ(Finder().charge, 0.0f) << "a film switch takes the charge";
    EXPECT_TRUE(Finder().nextLens) << "the lens keys toggle the burst selection";
    EXPECT_EQ(io.Count(kSelectSound), 1);
    EXPECT_NE(FinderCustomizeManager::GetInstance()->GetBurstSelection(), selection);
    Frame();
    EXPECT_FALSE(Finder().nextFilm) << "the flags last one frame";
    Finder().hudLayout = nullptr;
}

// Switching the selected lens slot, either way, loses the story's
// achievement mark (mission 31's achievement); a frame without a switch
// keeps it.
TEST_F(FinderStateTest, ALensSwitchEitherWayClearsTheAchievementMark)
{
    ASSERT_NE(Raised(0), nullptr);
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    custom->SetPartOwned(0, true);
    custom->SetPartEnabled(0, true);
    ASSERT_TRUE(custom->IsPartActive(0));
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kFinderLayoutKind);
    Layout::MainFinderLayout ready(screen.Instance());
    ready.UpdateHud(false);
    ASSERT_FALSE(ready.IsLensSelectorBusy());
    Finder().hudLayout = &ready;
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();

    struct Case {
        const char* name;
        int32_t action;  // -1: no key
        bool markAfter;
    };
    const Case cases[] = {
        {"no switch", -1, true},
        {"next lens", kActionNextLens, false},
        {"previous lens", kActionPreviousLens, false},
    };
    for (const Case& c : cases) {
        story->SetAchievementMark(true);
        if (c.action >= 0)
            io.Press(c.action);
        Frame();
        EXPECT_EQ(story->GetAchievementMark(), c.markAfter) << c.name;
    }
    Finder().hudLayout = nullptr;
    System::SingletonPtr<FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

TEST_F(FinderStateTest, LoweredOnlyTheChargeAndTimersRun)
{
    player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    io.Press(kActionShutter);
    Frame();
    EXPECT_GT(Finder().charge, 0.0f);
    EXPECT_FLOAT_EQ(io.lastLockRatio, 0.0f);
    EXPECT_EQ(io.Count(kRefusalSound), 0) << "no trigger while lowered";
    EXPECT_EQ(io.shutterSounds, 0);
}

}  // namespace
