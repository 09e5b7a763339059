// The Finder state's per-frame numbers, its burst schedule, the photograph
// of a shot and its vibration patterns.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "game/finder/finder_burst.h"
#include "game/finder/finder_factors.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/finder/finder_tuning.h"
#include "game/finder/finder_vibration.h"
#include "game/finder/finder_state.h"
#include "graphics/frame/render_frame.h"
#include "prg/game/player/player_rig.h"
#include "support/arena_scope.h"
#include "system/input/vibrate_manager.h"

namespace {

using namespace Game::Player;

TEST(FinderStateRules, ChargeFillsIn180StepsOr45WhileHeld)
{
    struct Case {
        bool held;
        int32_t steps;
    } cases[] = {{false, 180}, {true, 45}};
    for (const Case& c : cases) {
        float charge = 0.0f;
        int32_t steps = 0;
        while (charge < 1.0f && steps < 1000) {
            charge = AdvanceCharge(charge, 1.0f / 60.0f, 1.0f, 3.0f, c.held);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.held;
    }
    EXPECT_FLOAT_EQ(AdvanceCharge(0.0f, 1.0f / 60.0f, 1.0f, 0.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(AdvanceCharge(0.9f, 1.0f, 1.0f, 3.0f, false), 1.0f);
}

TEST(FinderStateRules, DistanceAndCentringFactors)
{
    FinderTuning tuning;
    struct Case {
        float at;
        float t;
    } distances[] = {{0.0f, 1.5f}, {50.0f, 1.5f}, {125.0f, 1.25f}, {200.0f, 1.0f}, {750.0f, 0.75f}, {2000.0f, 0.5f}};
    for (const Case& c : distances)
        EXPECT_FLOAT_EQ(DistanceFactor(tuning, c.at), c.t) << c.at;
    Case centring[] = {{0.0f, 1.0f}, {30.0f, 1.0f}, {127.5f, 0.9f}, {225.0f, 0.8f}, {300.0f, 0.8f}};
    for (const Case& c : centring)
        EXPECT_FLOAT_EQ(CentringFactor(tuning, c.at), c.t) << c.at;
}

TEST(FinderStateRules, LockRatioAndRollFold)
{
    EXPECT_FLOAT_EQ(LockRatio(4, 5), 0.8f);
    EXPECT_FLOAT_EQ(LockRatio(6, 5), 1.0f);
    EXPECT_FLOAT_EQ(LockRatio(3, 0), 0.0f);
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(FoldRollDifference(0.1f, 0.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(FoldRollDifference(pi / 2.0f + 0.1f, 0.0f), 0.1f, 1e-5f);
    EXPECT_NEAR(FoldRollDifference(pi / 2.0f - 0.1f, 0.0f), 0.1f, 1e-5f);
    EXPECT_NEAR(FoldRollDifference(0.0f, 0.3f), 0.3f, 1e-6f);
}

TEST(FinderStateRules, RefusalSoundAtMostEveryTenFrames)
{
    int32_t cooldown = 0;
    std::vector<int32_t> played;
    for (int32_t frame = 0; frame < 25; ++frame) {
        if (TryRefusalSound(&cooldown))
            played.push_back(frame);
        TickBuzzer(&cooldown);
    }
    EXPECT_EQ(played, (std::vector<int32_t>{0, 10, 20}));
}

TEST(FinderStateRules, BurstSchedules)
{
    struct Case {
        const char* name;
        int32_t variant;
        int32_t interval;
        int32_t framesAtStart;
        std::vector<int32_t> shotsAt;  // frames left when a shot fires, the start included
    } cases[] = {
        {"short, interval 10", kShortBurst, 10, 30, {30, 20, 10, 0}},
        {"long, interval 5", kLongBurst, 5, 35, {35, 30, 25, 20, 15, 10, 5, 0}},
    };
    for (const Case& c : cases) {
        FinderBurst burst;
        burst.Start(c.variant, c.interval);
        EXPECT_EQ(burst.GetFramesLeft(), c.framesAtStart) << c.name;
        std::vector<int32_t> shots{burst.GetFramesLeft()};
        std::vector<int32_t> numbers{burst.GetShotIndex()};
        int32_t lasts = 0;
        while (burst.IsRunning()) {
            const BurstFire fire = burst.Step();
            if (fire != BurstFire::None) {
                shots.push_back(burst.GetFramesLeft());
                numbers.push_back(burst.GetShotIndex());
            }
            lasts += fire == BurstFire::Last ? 1 : 0;
        }
        EXPECT_EQ(shots, c.shotsAt) << c.name;
        EXPECT_EQ(lasts, 1) << c.name;
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], static_cast<int32_t>(i) + 1) << c.name;
        EXPECT_EQ(burst.GetVariant(), c.variant);
    }
    FinderBurst burst;
    burst.Start(kLongBurst, 5);
    EXPECT_FLOAT_EQ(burst.GetChargeRate(), 0.1f);
}

uint64_t FixedClock()
{
    return 1767225600000000ull;  // 2026-01-01 00:00 UTC in microseconds
}

TEST(FinderStateRules, ShotPhotoRecordFields)
{
    SetCaptureClock(&FixedClock);
    ShotPhotoFacts facts;
    facts.score = 1234.9f;
    facts.damageSum = 77.7f;
    facts.lockCount = 4;
    facts.photoKind = 3;
    facts.film = 2;
    facts.lensKind = 5;
    facts.playerKind = 1;
    facts.chapter = 6;
    facts.zone = 24;
    facts.roomId = 1201;
    facts.rollAngle = 0.5f;
    facts.burstVariant = 1;
    facts.burstShotIndex = 3;
    const Game::Photograph::PhotoInfo info = MakeShotPhotoInfo(facts);
    EXPECT_EQ(info.albumNumber, 0u);
    EXPECT_EQ(info.captureTime, FixedClock());
    EXPECT_EQ(info.score, 1234);
    EXPECT_EQ(info.damage, 77);
    EXPECT_EQ(info.targetCount, 4);
    EXPECT_EQ(info.photoKind, 3);
    EXPECT_EQ(info.film, 2);
    EXPECT_EQ(info.lens, 5);
    EXPECT_EQ(info.characterKind, 1);
    EXPECT_EQ(info.photoEventId, -1);
    EXPECT_EQ(info.subjectType, 80);  // no subject
    EXPECT_EQ(info.mission, 6);
    EXPECT_EQ(info.placeId, 2400000);
    EXPECT_EQ(info.locked, 0);
    EXPECT_FLOAT_EQ(info.rollAngle, 0.5f);
    EXPECT_EQ(info.seriesKind, 1);
    EXPECT_EQ(info.seriesNumber, 3);
    facts.subjectType = 12;
    EXPECT_EQ(MakeShotPhotoInfo(facts).subjectType, 12);
    facts.subjectId = 40;
    EXPECT_EQ(MakeShotPhotoInfo(facts).subjectType, 80);
    SetCaptureClock(nullptr);
    EXPECT_GT(GetCaptureTime(), FixedClock());

    struct Place {
        int32_t zone;
        int32_t room;
        int32_t place;
    } places[] = {{19, 5, 1900000}, {26, -1, 2600000}, {27, 5, 2700000}, {3, 1201, 1201}, {3, -1, -1}};
    for (const Place& p : places)
        EXPECT_EQ(PhotoPlaceId(p.zone, p.room), p.place) << p.zone;
}

TEST(FinderStateRules, QueueingAShotClearsTheReadyFlag)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    frame.Reset();
    frame.SetReady(true);
    ShotPhotoFacts facts;
    EXPECT_FALSE(QueueShotPhotograph(&frame, false, false, facts));
    EXPECT_TRUE(frame.IsReady());
    EXPECT_EQ(frame.GetDrawCallbackCount(), 0);
    EXPECT_TRUE(QueueShotPhotograph(&frame, false, true, facts));
    EXPECT_FALSE(frame.IsReady());
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1);
    frame.Reset();
}

TEST(FinderStateRules, VibrationPatternsReachTheManagerAsPairs)
{
    using System::Vibrate::VibrateStep;
    struct Case {
        FinderVibration pattern;
        int32_t channel;
        std::vector<uint16_t> words;
    } cases[] = {
        {FinderVibration::Shot, 0, {4, 0xAAAA, 1, 0xFFFF, 1, 0, 5, 0xFFFF, 10, 0xAAAA, 0xFFFF, 0}},
        {FinderVibration::ChargeFull, 0, {1, 0xFFFF, 1, 0, 8, 0xFFFF, 0xFFFF, 0}},
        {FinderVibration::Aligned, 0, {2, 0xFFFF, 1, 0, 1, 0xFFFF, 1, 0, 2, 0xFFFF, 0xFFFF, 0}},
        {FinderVibration::GradeUp, 1, {10, 0x8000, 0xFFFE, 0, 0xFFFF, 0, 0, 0}},
        {FinderVibration::Raise, 0, {1, 0xFFFF, 1, 0, 4, 0xFFFF, 2, 0, 1, 0xFFFF, 1, 0, 4, 0xFFFF, 0xFFFF, 0}},
        {FinderVibration::Stop, 1, {1, 0, 0xFFFF, 0}},
    };
    for (const Case& c : cases) {
        const FinderVibrationPattern p = GetFinderVibration(c.pattern);
        ASSERT_EQ(p.stepCount * 2, c.words.size()) << static_cast<int>(c.pattern);
        for (uint32_t i = 0; i < p.stepCount; ++i) {
            EXPECT_EQ(p.steps[i].duration, c.words[2 * i]) << static_cast<int>(c.pattern) << " step " << i;
            EXPECT_EQ(p.steps[i].intensity, c.words[2 * i + 1]) << static_cast<int>(c.pattern) << " step " << i;
        }
        EXPECT_EQ(p.channel, c.channel);
        System::Vibrate::VibrateManager manager;
        const int32_t handle = StartFinderVibration(&manager, c.pattern);
        EXPECT_NE(handle, 0) << static_cast<int>(c.pattern);
        EXPECT_EQ(manager.GetChannelHandle(c.channel), handle) << static_cast<int>(c.pattern);
    }
}

}  // namespace

namespace {

TEST(FinderStatePhotograph, APendingShotIsQueuedAtTheNextDrawOnce)
{
    testsupport::PlayerRig rig;
    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Graphics::RenderFrame frame;
    frame.Reset();
    FinderState finder;
    finder.SetRoll(0.25f);
    finder.shutter = true;
    finder.photoPending = true;
    finder.shotFacts.score = 300.0f;
    frame.SetReady(true);
    finder.DrawOverlay(player, &frame);
    EXPECT_FALSE(finder.photoPending);
    EXPECT_FALSE(frame.IsReady());
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1);
    EXPECT_EQ(finder.overlayCalls, 1);
    finder.DrawOverlay(player, &frame);
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1);
    // Without a player the record still waits for its draw, but nothing is queued.
    frame.Reset();
    frame.SetReady(true);
    EXPECT_FALSE(finder.QueuePhotograph(nullptr, true, false, &frame));
    EXPECT_FALSE(frame.IsReady());
    EXPECT_EQ(frame.GetDrawCallbackCount(), 0);
    EXPECT_FALSE(finder.QueuePhotograph(player, false, false, &frame));
    frame.Reset();
}

}  // namespace
