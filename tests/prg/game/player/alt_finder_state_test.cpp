// The kind-3 Finder: charge and trigger, the refusal sound, the shot's
// gauge breaks and its effects, the photograph, lowering and the HUD feed.
#include "game/player/alt_finder_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../finder/finder_rig.h"
#include "character/character_manager.h"
#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/direction/after_photo_tables.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/finder/finder_state.h"
#include "game/story/story_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/layout_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "player_rig.h"
#include "qmgl/model/camera.h"
#include "support/effect/effect_manager_rig.h"
#include "support/layout/finder_layout_builder.h"
#include "support/postfx/post_effect_store.h"
#include "support/game/start_point_scope.h"
#include "system/input/vibrate_manager.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Game::Player::AltFinderHit;
using Game::Player::AltFinderState;
using Game::Player::kActionShutter;
using Game::Player::PlayerObject;
using testsupport::StoredPostEffect;

constexpr float kAltStep = 1.0f / 60.0f;

class AltFinderTest : public ::testing::Test {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        System::Vibrate::VibrateManager::GetInstance()->Reset();
        Layout::SetPhotoRating(&panel);
        player = rig.Make(3);
        ASSERT_NE(player, nullptr);
        player->RaiseFinder();
        io.played.clear();
    }
    void TearDown() override
    {
        Game::Camera::CameraShake::StopAll();
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        Layout::SetPhotoRating(nullptr);
    }
    AltFinderState& Alt() { return player->GetAltFinder(); }
    // One trigger step, then the pad's edges are forgotten.
    void Trigger()
    {
        Alt().Trigger(player, kAltStep);
        io.EndFrame();
    }
    // A ghost with a secondary gauge of 100 and the given defence.
    Character::CharacterObject* Ghost(int32_t defence = 0)
    {
        Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(200, m_nextId++, 1);
        EXPECT_NE(ghost, nullptr);
        ghost->flags |= 0x10 | 0x20000;
        ghost->spirit = ghost->maxSpirit = 100;
        ghost->damageReduction = defence;
        return ghost;
    }
    // The shot's u is (power + 20) x 0.3 at charge ratio 0 and weight sum 1.
    void Shoot(Character::CharacterObject* ghost, float power, float weightSum = 1.0f)
    {
        AltFinderHit hit;
        hit.character = ghost;
        hit.weightSum = weightSum;
        hit.distanceFactor = 1.0f;
        hit.centringFactor = 1.0f;
        Alt().hits.assign(1, hit);
        Alt().power = power;
        Alt().EvaluateShot(player, true, nullptr, nullptr);
    }

    testsupport::PlayerRig rig;
    findertest::ScriptedFinderIo io;
    testsupport::PostEffectScope postEffects;
    PlayerObject* player = nullptr;
    // Without layout files: its animations count as ended.
    Layout::LayoutPhotoRating panel{nullptr};

private:
    uint16_t m_nextId = 50;
};

TEST_F(AltFinderTest, RaisingPlaysItsSoundAndTheChargeRefillsOverThreeSeconds)
{
    player->LowerFinder();
    player->RaiseFinder();
    ASSERT_EQ(io.played.size(), 1u);
    EXPECT_EQ(io.played[0].id, 25640);
    EXPECT_EQ(io.played[0].param.gain2, 0.0f);
    EXPECT_EQ(io.played[0].param.gain3, 1.0f);
    EXPECT_EQ(io.played[0].param.volume, 1.0f);
    EXPECT_EQ(io.played[0].key1, 0x800004);

    player->LowerFinder();
    int32_t updates = 0;
    while (Alt().charge < 1.0f && updates < 400) {
        Alt().Update(player, nullptr, nullptr, kAltStep);
        ++updates;
    }
    EXPECT_EQ(updates, 180);
    EXPECT_EQ(Alt().charge, 1.0f);
}

TEST_F(AltFinderTest, HoldingTheShutterChargesWithTheGauge)
{
    struct Case {
        const char* name;
        float wetness;
        int32_t frames;
        int32_t gaugeLeft;
    };
    const Case cases[] = {{"dry", 0.0f, 200, 0}, {"soaked", 1.0f, 167, 1650}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Alt().OnLowered();
        io.chargeFullSounds = 0;
        player->SetWetness(c.wetness);
        player->SetPsychoGauge(10000);
        Alt().charge = 1.0f;
        io.Hold(kActionShutter);
        int32_t frames = 0;
        while (Alt().chargeRatio < 1.0f && frames < 400) {
            Trigger();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(player->GetPsychoGauge(), c.gaugeLeft);
        EXPECT_EQ(io.chargeFullSounds, 1);
        Trigger();
        EXPECT_EQ(io.chargeFullSounds, 1) << "once";
        EXPECT_TRUE(Alt().charging) << "held: it waits";
        io.Release(kActionShutter);
    }
    player->SetWetness(0.0f);
}

TEST_F(AltFinderTest, AChargeNeedsAFullChargeAndFiftyGaugeAndWaitsWhenItRunsOut)
{
    io.Hold(kActionShutter);
    Alt().charge = 0.99f;
    Trigger();
    EXPECT_FALSE(Alt().charging);
    Alt().charge = 1.0f;
    player->SetPsychoGauge(49);
    Trigger();
    EXPECT_FALSE(Alt().charging);
    player->SetPsychoGauge(50);
    Trigger();
    ASSERT_TRUE(Alt().charging);
    EXPECT_EQ(Alt().chargePoints, 50);
    EXPECT_FLOAT_EQ(Alt().chargeRatio, 0.01f);
    EXPECT_EQ(player->GetPsychoGauge(), 0);
    // The charge sound starts with the charge.
    ASSERT_FALSE(io.chargeSounds.empty());
    EXPECT_FLOAT_EQ(io.chargeSounds.back().first, 0.01f);
    EXPECT_EQ(io.chargeSounds.back().second, 0.0f);
    for (int n = 0; n < 5; ++n)
        Trigger();
    EXPECT_TRUE(Alt().charging);
    EXPECT_EQ(Alt().chargePoints, 50) << "no gauge: it stops growing";
}

TEST_F(AltFinderTest, ReleasingFiresOnlyWhenNeitherBlockedNorLocked)
{
    struct Case {
        const char* name;
        bool held;
        bool graspCamera;
        bool graspFlag;
        bool fires;
    };
    const Case cases[] = {
        {"free", false, false, false, true},
        {"held outside the grasp camera", true, false, false, false},
        {"held in the grasp camera", true, true, false, true},
        {"grasp flag", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Camera::CameraManager::Reset();
        if (c.graspCamera)
            testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeGraspFps));
        Character::ActLink& link = rig.character->GetActLink();
        link.linked = c.held ? 1 : 0;
        link.attackerSide = 0;
        link.holdFlag = c.graspFlag ? 1 : 0;
        Alt().charging = true;
        Alt().chargePoints = 5000;
        Alt().chargeRatio = 0.5f;
        Alt().charge = 1.0f;
        Alt().photoPending = false;
        io.chargeSounds.clear();
        Trigger();
        EXPECT_EQ(Alt().shotFired, c.fires);
        EXPECT_EQ(Alt().charging, !c.fires);
        EXPECT_EQ(Alt().photoPending, c.fires);
        if (c.fires) {
            EXPECT_EQ(Alt().chargePoints, 0);
            EXPECT_EQ(Alt().charge, 0.0f);
            ASSERT_EQ(io.chargeSounds.size(), 1u);
            EXPECT_EQ(io.chargeSounds[0].first, 0.0f);
            EXPECT_EQ(io.chargeSounds[0].second, 0.5f);
        }
        link.linked = 0;
        link.holdFlag = 0;
    }
    Game::Camera::CameraManager::Reset();
    // Enemies present make the photo phase's kind 2.
    const Game::Direction::PhotoPhaseManager* phases = Game::Direction::PhotoPhaseManager::GetInstance();
    EXPECT_GE(phases->GetQueueCount(), 1);
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
    Ghost();
    Alt().charging = true;
    Trigger();
    ASSERT_TRUE(Alt().shotFired);
    EXPECT_EQ(phases->GetPhase(), 2);
    EXPECT_FALSE(phases->GetBurst());
}

TEST_F(AltFinderTest, TheRefusalSoundPlaysEveryTenFramesAtMost)
{
    std::vector<int32_t> at;
    for (int32_t update = 1; update <= 25; ++update) {
        const int32_t before = io.refusalSounds;
        io.Press(kActionShutter);
        Trigger();
        if (io.refusalSounds != before)
            at.push_back(update);
    }
    EXPECT_EQ(at, (std::vector<int32_t>{1, 11, 21}));
}

TEST_F(AltFinderTest, TheDistanceFactorFallsWithDistance)
{
    struct Case {
        float distance;
        float factor;
    };
    const Case cases[] = {{0.0f, 2.0f}, {100.0f, 2.0f}, {250.0f, 1.7f}, {400.0f, 1.4f},
                          {600.0f, 1.2f}, {800.0f, 1.0f}, {5000.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Game::Player::AltDistanceFactor(c.distance), c.factor, 1e-5f) << c.distance;
}

TEST_F(AltFinderTest, TheHitListWeighsTheLockedPartsOfEveryEnemy)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, 90, 0);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= 0x10;
    Game::Battle::TargetEntry* entry = ghost->targetSet.GetEntry(0);
    ASSERT_NE(entry, nullptr);
    Game::Player::NormalCharacterTargetCircle* circle = Alt().AddCharacterCircle(ghost, entry);
    ASSERT_NE(circle, nullptr);
    qmgl::CCamera view;
    view.eye = Math::Vector4{0.0f, 0.0f, 250.0f, 1.0f};
    circle->SetLockLevel(2);
    Alt().BuildHitList(player, &view);
    EXPECT_TRUE(Alt().hits.empty()) << "outside the frame nothing is locked";
    EXPECT_EQ(Alt().nearestDistance, 800.0f);

    circle->SetLockLevel(3);
    Alt().BuildHitList(player, &view);
    ASSERT_EQ(Alt().hits.size(), 1u);
    const AltFinderHit& hit = Alt().hits[0];
    EXPECT_EQ(hit.character, ghost);
    EXPECT_FLOAT_EQ(hit.weightSum, 1.5f * circle->GetWeight());
    EXPECT_NEAR(hit.distanceFactor, 1.7f, 1e-5f);
    EXPECT_EQ(hit.centringFactor, 1.0f);
    EXPECT_EQ(hit.specialValue, 0.0f);
    EXPECT_FLOAT_EQ(Alt().nearestDistance, 250.0f);

    // A ghost linked with the companion is as special as the threshold.
    Character::CharacterObject* buddy = Character::CharacterManager::CreateCharacter(3, 91, 0);
    ASSERT_NE(buddy, nullptr);
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(buddy), nullptr);
    ghost->GetActLink().linked = 1;
    ghost->GetActLink().partner = buddy;
    Alt().BuildHitList(player, &view);
    ASSERT_EQ(Alt().hits.size(), 1u);
    EXPECT_EQ(Alt().hits[0].specialValue, 70.0f);
    ghost->GetActLink().linked = 0;
    ghost->GetActLink().partner = nullptr;
    Game::Buddy::ClearBuddyCharacter();

    // Any other ghost is as special as its running motion's chance curve.
    int32_t curve = -1;
    for (int32_t id = 0; id < 144 && curve < 0; ++id) {
        if (Character::EvaluateParamCurve(&id, 0.5f) > 0.0f)
            curve = id;
    }
    ASSERT_GE(curve, 0);
    ghost->animation.curveId = curve;
    ghost->animation.SetPosition(0.5f);
    Alt().BuildHitList(player, &view);
    ASSERT_EQ(Alt().hits.size(), 1u);
    EXPECT_FLOAT_EQ(Alt().hits[0].specialValue, Character::EvaluateParamCurve(&curve, 0.5f));
    ghost->animation.curveId = -1;
    Alt().ClearTargetCircles();
}

TEST_F(AltFinderTest, AHitThatEmptiesTheGaugeBreaksIt)
{
    Game::Camera::CameraShake::StopAll();
    Character::CharacterObject* ghost = Ghost();
    Shoot(ghost, 480.0f);  // h = 150
    EXPECT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, 15.0f) << "the break's shake";
    // The kind-3 shutter: (damaged, strong = full charge, flag off).
    EXPECT_TRUE(io.lastShutter[0]);
    EXPECT_FALSE(io.lastShutter[1]);
    EXPECT_FALSE(io.lastShutter[2]);
    EXPECT_FLOAT_EQ(Alt().damageSum, 150.0f);
    EXPECT_TRUE(Alt().gripBroken);
    EXPECT_NE(ghost->flags & 0x40, 0u);
    EXPECT_EQ(ghost->flags & 0x80, 0u);
    EXPECT_EQ(ghost->flags & 0x20000, 0u);
    EXPECT_EQ(ghost->spirit, 100) << "refilled";
    EXPECT_NEAR(ghost->stopTimer, 13.5f, 1e-5f);
    EXPECT_EQ(ghost->stopOverride, 2.5f);
    EXPECT_EQ(ghost->sneakMode, 3);
    EXPECT_EQ(ghost->sneakAct, 175) << "act mode 3 comes with its own act, not the combat act of the hit";
    EXPECT_NE(ghost->flags & 0x20, 0u) << "damage pending";
    // The break's push has no direction: it starts the ghost's glide
    // towards where it stands, which stops a knock-back that glides.
    EXPECT_EQ(ghost->positionGlide.state, Character::PositionGlide::kArmed);
    EXPECT_EQ(ghost->positionGlide.target.x, 0.0f);
    EXPECT_EQ(ghost->positionGlide.target.z, 0.0f);
    EXPECT_EQ(ghost->positionGlide.divisor, 3.0f);
    const auto tint = StoredPostEffect(10, 5);
    ASSERT_TRUE(tint.has_value());
    EXPECT_EQ(tint->id, 2);
    const auto hit = StoredPostEffect(4, 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->id, 1);
    EXPECT_EQ(Alt().postEffectCountdown, 10);
    EXPECT_EQ(io.shutterSounds, 1);
    EXPECT_EQ(Alt().photoKind, 3);
    EXPECT_FLOAT_EQ(Alt().score, 4800.0f) << "power x 10";

    // Id 0 returns to the view tint in the 10th update after.
    std::vector<int32_t> ids;
    for (int n = 0; n < 10; ++n) {
        Alt().Update(player, nullptr, nullptr, kAltStep);
        ids.push_back(StoredPostEffect(4, 5)->id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(AltFinderTest, ABrokenGhostAndTheLockedCirclesGetTheHitEffects)
{
    testsupport::EffectManagerRig effects;
    Character::CharacterObject* ghost = Ghost();
    Character::CharacterObject* locked = Character::CharacterManager::CreateCharacter(30, 92, 0);
    ASSERT_NE(locked, nullptr);
    locked->flags |= 0x10;
    Game::Player::NormalCharacterTargetCircle* circle =
        Alt().AddCharacterCircle(locked, locked->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(3);
    Shoot(ghost, 480.0f);  // breaks the ghost
    std::vector<int32_t> kinds;
    const void* attach48 = nullptr;
    for (const testsupport::EffectCall& call : effects.Calls())
        if (call.kind == testsupport::EffectCall::kCreate && (call.number == 48 || call.number == 49)) {
            kinds.push_back(call.number);
            if (call.number == 48)
                attach48 = call.attach;
        }
    EXPECT_EQ(kinds, (std::vector<int32_t>{48, 49})) << "the stop shows its own status effect besides";
    EXPECT_EQ(attach48, &ghost->GetKey());
    Alt().ClearTargetCircles();
}

TEST_F(AltFinderTest, GaugeDamageByCase)
{
    struct Case {
        const char* name;
        int32_t defence;
        float chargeRatio;
        float weightSum;
        float power;
        float maxSpecial;
        float damage;
        int32_t spiritAfter;
        bool broken;
    };
    const Case cases[] = {
        {"a hit of 50 leaves 50", 0, 0.0f, 1.0f / 3.0f, 480.0f, 0.0f, 50.0f, 50, false},
        {"defence 100 takes nothing", 100, 0.0f, 1.0f, 480.0f, 0.0f, 0.0f, 100, false},
        {"defence above 100 takes nothing either", 150, 0.0f, 1.0f, 480.0f, 0.0f, 0.0f, 100, false},
        {"a full charge breaks any gauge", 0, 1.0f, 0.01f, 0.0f, 0.0f, 0.0f, 100, true},
        {"a special shot adds 40 and breaks", 0, 0.0f, 1.0f, 0.0f, 70.0f, 46.0f, 100, true},
        {"special with defence 100 breaks", 100, 0.0f, 1.0f, 0.0f, 70.0f, 0.0f, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ghost = Ghost(c.defence);
        Alt().chargeRatio = c.chargeRatio;
        AltFinderHit hit;
        hit.character = ghost;
        hit.weightSum = c.weightSum;
        hit.distanceFactor = 1.0f;
        hit.centringFactor = 1.0f;
        hit.specialValue = c.maxSpecial;
        Alt().hits.assign(1, hit);
        Alt().power = c.power;
        Alt().specialTime = 0.0f;
        Alt().EvaluateShot(player, true, nullptr, nullptr);
        EXPECT_FLOAT_EQ(Alt().damageSum, c.damage);
        EXPECT_EQ(ghost->spirit, c.spiritAfter);
        EXPECT_EQ((ghost->flags & 0x40) != 0, c.broken);
        EXPECT_EQ((ghost->flags & 0x80) != 0, c.broken && c.maxSpecial > 0.0f);
        EXPECT_EQ((ghost->flags & 0x20) != 0, c.damage > 0.0f) << "damage pending only with damage";
        EXPECT_EQ(io.lastShutter[1], c.chargeRatio >= 1.0f);
        if (c.damage == 0.0f) {
            EXPECT_EQ(Alt().score, 0.0f) << "no damage, no power score";
        }
        if (c.maxSpecial > 0.0f) {
            EXPECT_TRUE(Alt().special);
            EXPECT_EQ(Alt().photoKind, 1);
            EXPECT_EQ(StoredPostEffect(10, 5)->id, 3);
        }
    }
}

TEST_F(AltFinderTest, ASpecialShotOpensTheSpecialTime)
{
    Character::CharacterObject* ghost = Ghost();
    AltFinderHit hit;
    hit.character = ghost;
    hit.weightSum = 1.0f;
    hit.distanceFactor = 1.0f;
    hit.centringFactor = 1.0f;
    hit.specialValue = 100.0f;
    Alt().hits.assign(1, hit);
    Alt().power = 10.0f;
    Alt().EvaluateShot(player, true, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Alt().specialTime, 8.0f);
    EXPECT_TRUE(player->IsSpecialChainActive());
    // It runs down by 30 units a second.
    Alt().Update(player, nullptr, nullptr, 0.1f);
    EXPECT_FLOAT_EQ(Alt().specialTime, 5.0f);
}

TEST_F(AltFinderTest, AHeldPlayerPullsOnTheGrip)
{
    Character::CharacterObject* ghost = Ghost();
    Character::ActLink& link = ghost->GetActLink();
    link.linked = 1;
    link.partner = rig.character;
    Alt().playerHeld = true;
    Alt().chargeRatio = 0.5f;
    link.reach = 100.0f;
    Game::Camera::CameraShake::StopAll();
    Shoot(ghost, 480.0f);
    EXPECT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, 10.0f) << "the held shake";
    EXPECT_FLOAT_EQ(link.reach, 75.0f);
    EXPECT_FLOAT_EQ(Alt().damageSum, 25.0f) << "the pull counts as damage";
    EXPECT_EQ(ghost->flags & 0x40, 0u);
    EXPECT_EQ(ghost->spirit, 100);

    link.reach = 10.0f;
    Shoot(ghost, 480.0f);
    EXPECT_NE(ghost->flags & 0x40, 0u) << "the grip gives: the whole gauge";
    EXPECT_FLOAT_EQ(Alt().damageSum, 100.0f);
    link.linked = 0;
    link.partner = nullptr;
}

TEST_F(AltFinderTest, TheShotsPhotographIsQueuedInItsOwnFrameOnly)
{
    Ghost();
    Alt().charging = true;
    Alt().chargeRatio = 0.5f;
    Trigger();
    ASSERT_TRUE(Alt().shotFired);
    Alt().hintLockCount = 2;
    Alt().photoKind = 3;
    const Game::Photograph::PhotoInfo info = Game::Player::MakeShotPhotoInfo(Alt().MakeShotFacts(player));
    EXPECT_EQ(info.lens, -1);
    EXPECT_EQ(info.damage, 0);
    EXPECT_EQ(info.targetCount, 2);
    EXPECT_EQ(info.characterKind, 3);
    EXPECT_EQ(info.seriesKind, -1);
    EXPECT_EQ(info.seriesNumber, 0);
    EXPECT_EQ(info.rollAngle, 0.0f);
    EXPECT_EQ(info.subjectType, 80) << "no subject";
    EXPECT_EQ(info.photoKind, 3);

    Graphics::RenderFrame frame;
    frame.SetReady(true);
    Alt().DrawOverlay(player, &frame);
    EXPECT_FALSE(frame.IsReady());
    EXPECT_FALSE(Alt().photoPending);

    // Drawn in a later frame: nothing queued, the shot forgotten.
    Graphics::RenderFrame later;
    later.SetReady(true);
    Alt().photoPending = true;
    Alt().shotFired = false;
    Alt().DrawOverlay(player, &later);
    EXPECT_TRUE(later.IsReady());
    EXPECT_EQ(later.GetDrawCallbackCount(), 0);
    EXPECT_FALSE(Alt().photoPending);
}

TEST_F(AltFinderTest, LoweringStopsTheSoundsAndWithdrawsTheTints)
{
    Graphics::PostEffect::Request(4, 3, 5, 0.0f);
    Graphics::PostEffect::Request(10, 3, 5, 0.0f);
    Alt().charging = true;
    Alt().chargeRatio = 0.4f;
    Alt().hits.push_back(AltFinderHit{});
    const int32_t stops = io.stops;
    io.chargeSounds.clear();
    player->LowerFinder();
    EXPECT_EQ(io.stops, stops + 1);
    ASSERT_EQ(io.chargeSounds.size(), 1u);
    EXPECT_EQ(io.chargeSounds[0].first, 0.0f);
    EXPECT_FLOAT_EQ(io.chargeSounds[0].second, 0.4f);
    EXPECT_FALSE(StoredPostEffect(4, 5).has_value());
    EXPECT_FALSE(StoredPostEffect(10, 5).has_value());
    EXPECT_TRUE(Alt().hits.empty());
    EXPECT_FALSE(Alt().charging);
}

TEST_F(AltFinderTest, TheHudRecordCarriesTheKindThreeValues)
{
    player->BindHud();
    EXPECT_EQ(Alt().hudLayout, nullptr) << "no Finder layout is loaded";
    Layout::MainFinderLayout hud(nullptr);
    Alt().hudLayout = &hud;
    player->SetPsychoGauge(7000);
    player->SetHudGauge2(8000);
    Alt().chargeRatio = 0.25f;
    Alt().chargePoints = 2500;
    Alt().charge = 0.75f;
    Alt().special = true;
    Alt().shotFired = true;
    Alt().hintLockCount = 2;
    Alt().photoKind = 7;
    Alt().score = 123.9f;
    Alt().power = 4.56f;
    ASSERT_EQ(hud.GetHudState().charge, 0.0f) << "the layout's starting record";
    Alt().FeedHud(player);
    uint8_t bytes[sizeof(Layout::FinderHudRecord)];
    std::memcpy(bytes, &hud.GetHudState(), sizeof bytes);
    auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    };
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    };
    EXPECT_EQ(bytes[0], 0) << "no candidate";
    EXPECT_EQ(f32(4), 0.0f) << "no roll";
    EXPECT_FLOAT_EQ(f32(24), 0.25f);
    EXPECT_EQ(i32(28), 7000);
    EXPECT_EQ(i32(32), 2500);
    EXPECT_FLOAT_EQ(f32(36), player->GetHudGauge1() / 10000.0f);
    EXPECT_FLOAT_EQ(f32(40), 0.8f);
    EXPECT_EQ(bytes[52], 1) << "enemy gauge";
    EXPECT_FLOAT_EQ(f32(64), 0.75f);
    EXPECT_EQ(i32(68), 3) << "special";
    EXPECT_EQ(bytes[offsetof(Layout::FinderHudRecord, altShutterFired)], 1);
    EXPECT_EQ(bytes[offsetof(Layout::FinderHudRecord, altSpare)], 0);
    const Layout::FinderRatingRecord& rating = panel.GetInfo();
    EXPECT_EQ(rating.lockCount, 2);
    EXPECT_EQ(rating.photoKind, 7);
    EXPECT_EQ(rating.score, 123);
    EXPECT_EQ(rating.damage, 0);
    EXPECT_EQ(rating.powerTimesTen, 45);
    EXPECT_FALSE(panel.IsAutoClose());
    EXPECT_EQ(panel.GetState(), Layout::LayoutPhotoRating::kEntry);
    Alt().hudLayout = nullptr;
}

TEST_F(AltFinderTest, TheAimCorrectionIsNeverTheKindThreeFinders)
{
    qmgl::CCamera view;
    Math::Vector4 a{}, b{};
    EXPECT_FALSE(player->GetAimCorrection(&a, &b, &view, &view));
    EXPECT_EQ(player->GetFinder().aimCorrectionCalls, 0);
}

// A photo-event subject in the frame is the photo's subject, scores its
// locked parts, starts its event and leaves it; a bystander's event makes
// the photo kind 4 and rebuilds its target set.
TEST_F(AltFinderTest, APhotoEventSubjectScoresAndStartsItsEvent)
{
    Game::Direction::PhotoEventDataManager::GetInstance()->Build();
    struct Case {
        const char* name;
        int32_t type;
        uint32_t flags;
        int32_t photoKind;
        bool reset;
    };
    const Case cases[] = {
        {"an enemy's event", 30, 0x10, 6, false},
        {"a quiet bystander's event", 20, 0x8000000, 4, true},
    };
    const int32_t eventId = Game::Direction::MakeEventId(2, 3);  // catalogue entry 0
    uint16_t id = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        Game::Direction::PhotoEventDataManager::GetInstance()->Build();
        Character::CharacterObject* subject = Character::CharacterManager::CreateCharacter(c.type, id++, 0);
        ASSERT_NE(subject, nullptr);
        subject->flags = (subject->flags & ~0x10u) | c.flags | 0x4000000;
        subject->photoEventId = eventId;
        Game::Battle::TargetEntry* entry = subject->targetSet.GetEntry(0);
        ASSERT_NE(entry, nullptr);
        Game::Player::NormalCharacterTargetCircle* circle = Alt().AddCharacterCircle(subject, entry);
        ASSERT_NE(circle, nullptr);
        circle->SetLockLevel(3);
        qmgl::CCamera view;
        view.eye = Math::Vector4{0.0f, 0.0f, 250.0f, 1.0f};
        const int32_t points = static_cast<int32_t>(circle->ComputeLockPower(&view, true) * 125.0f);
        ASSERT_GT(points, 0);
        const uint32_t best = Layout::GhostDataManager::GetBestScore(0);
        // The kind-3 player's characters start on layout 1.
        const int32_t layoutBefore = subject->targetSet.GetLayoutIndex();
        ASSERT_NE(layoutBefore, 0);
        Alt().hits.clear();
        Alt().power = 0.0f;
        Alt().EvaluateShot(player, true, nullptr, &view);

        EXPECT_EQ(Alt().subject, subject);
        EXPECT_EQ(Alt().subjectId, eventId);
        EXPECT_EQ(Alt().MakeShotFacts(player).subjectId, eventId) << "the photograph carries the event";
        EXPECT_FLOAT_EQ(Alt().score, static_cast<float>(points)) << "the event points";
        EXPECT_EQ(Alt().photoKind, c.photoKind);
        EXPECT_EQ(Game::Direction::PhotoPhaseManager::GetInstance()->GetPhase(),
                  Game::Direction::PhotoPhaseManager::kPhaseEvent);
        EXPECT_EQ(Layout::GhostDataManager::GetBestScore(0), std::max(best, static_cast<uint32_t>(points)));
        EXPECT_EQ(subject->photoEventId, -1);
        EXPECT_EQ(subject->flags & 0x4000000, 0u);
        EXPECT_NE(subject->flags & 0x40000, 0u);
        EXPECT_NE(subject->flags & 0x80000000u, 0u);
        EXPECT_EQ(subject->targetSet.GetLayoutIndex(), c.reset ? 0 : layoutBefore);

        // The event is taken: the next shot of the same subject scores nothing.
        Alt().ClearTargetCircles();
        if (Game::Battle::TargetEntry* again = subject->targetSet.GetEntry(0); again != nullptr) {
            Alt().AddCharacterCircle(subject, again)->SetLockLevel(3);
            Alt().EvaluateShot(player, true, nullptr, &view);
            EXPECT_EQ(Alt().subjectId, -1);
            EXPECT_EQ(Alt().score, 0.0f);
        }
        Alt().ClearTargetCircles();
    }
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
}

// A shot of photo kind 0 asks the companion for her reaction when one of
// her parts is locked on, and only then.
TEST_F(AltFinderTest, AnEmptyShotTellsTheCompanionOfHerLockedParts)
{
    Character::CharacterObject* buddy = Character::CharacterManager::CreateCharacter(3, 140, 0);
    ASSERT_NE(buddy, nullptr);
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(buddy), nullptr);
    buddy->flags &= ~0x10u;
    Character::ActBehaviorBase host;
    buddy->behavior = &host;
    Game::Battle::TargetEntry* entry = buddy->targetSet.GetEntry(0);
    ASSERT_NE(entry, nullptr);
    Game::Player::NormalCharacterTargetCircle* circle = Alt().AddCharacterCircle(buddy, entry);
    ASSERT_NE(circle, nullptr);
    struct Case {
        int32_t level;
        int32_t act;
    };
    for (const Case& c : {Case{2, -1}, Case{3, 41}}) {
        SCOPED_TRACE(c.level);
        circle->SetLockLevel(c.level);
        buddy->blackboard.GetInt(Act::Keys::ActMacro) = -1;
        Alt().hits.clear();
        Alt().EvaluateShot(player, true, nullptr, nullptr);
        int32_t act = 0;
        Character::CharacterObject::GetActRequest(buddy, &act, nullptr);
        EXPECT_EQ(act, c.act);
    }
    Alt().ClearTargetCircles();
    buddy->behavior = nullptr;
    Game::Buddy::ClearBuddyCharacter();
}

// The HUD hears of every raise; the photo rating starts its bonus phase
// when the HUD goes from shown to hidden and is reset when the Finder is
// lowered.
TEST_F(AltFinderTest, TheHudAndThePhotoRatingHearOfRaiseHideAndLower)
{
    // The hide mode's Finder layout: its reset hides the lamp panes, and the
    // photo phase shows "photo_frame_all".
    Layout::LayoutManager* manager = Layout::LayoutManager::Create();
    ASSERT_NE(manager, nullptr);
    const testsupport::ScopedStartPoint point(100, testsupport::MissionStartPoint(3, 890, 0));
    manager->SetMission(100);
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kHideFinderLayoutKind);
    auto hud = std::make_unique<Layout::MainFinderLayout>(screen.Instance());
    Alt().hudLayout = hud.get();
    Layout::LayoutPhotoRating* rating = &panel;
    // This Finder's shots never close by themselves: only the end of the
    // photo phase moves the rating on.
    const Layout::PhotoRatingInfo shot{1, 2, 10, 0, 0, 0, 0};
    rating->Show(shot, false);
    player->LowerFinder();
    EXPECT_EQ(rating->GetState(), Layout::LayoutPhotoRating::kIdle) << "reset";
    rating->Show(shot, false);
    screen.Pane("CHARGE_ALL")->SetVisible(true);
    player->RaiseFinder();
    EXPECT_FALSE(screen.Shown("CHARGE_ALL")) << "the HUD was reset";

    struct Step {
        bool visible;
        int32_t bonuses;
    };
    for (const Step& step : {Step{false, 0}, Step{true, 0}, Step{true, 0}, Step{false, 1}, Step{false, 1}}) {
        Alt().SetHudVisible(step.visible);
        EXPECT_EQ(screen.Shown("photo_frame_all"), step.visible) << "the HUD's photo phase";
        EXPECT_EQ(hud->GetDrawState(), Layout::FinderLayout::kDrawHud);
        EXPECT_EQ(rating->GetState(), step.bonuses != 0 ? Layout::LayoutPhotoRating::kBonusEntry
                                                        : Layout::LayoutPhotoRating::kEntry)
            << step.visible;
    }
    EXPECT_TRUE(player->IsHudIdle()) << "drawn, but its life gauge plays no recovery";
    player->LowerFinder();
    EXPECT_EQ(rating->GetState(), Layout::LayoutPhotoRating::kIdle) << "reset again";
    EXPECT_EQ(hud->GetDrawState(), Layout::FinderLayout::kDrawNothing);
    EXPECT_TRUE(player->IsHudIdle());
    screen.Pane("MORROW_ALL")->SetVisible(true);
    player->RaiseFinder();
    EXPECT_FALSE(screen.Shown("MORROW_ALL")) << "reset again";
    Alt().hudLayout = nullptr;
    hud.reset();
    Layout::LayoutManager::Destroy();
}

}  // namespace
