// The Finder's HUD feed: the record's byte image, the aimed ghost's life
// display and trail, the shot's rating, its bonus phase and its leave; the
// overlay's photo, filament angles and frame blend; the aim correction's
// cone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "character/character_manager.h"
#include "finder_rig.h"
#include "game/filament_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_state.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "layout/finder/filament_layout.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/model/camera.h"
#include "support/postfx/post_effect_store.h"
#include "support/item/search_target_rig.h"

namespace {

using namespace Game::Player;
using Math::Vector4;

class FinderHudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        player->RaiseFinder();
        Finder().hudLayout = &hud;
        Game::SearchObject::Destroy();
        Layout::SetPhotoRating(&rating);
    }
    void TearDown() override
    {
        Finder().hudLayout = nullptr;
        Finder().ClearTargetCircles();
        // Unbinds the test's filament layout from the manager, which outlives it.
        Layout::SetFilamentLayout(nullptr);
        Game::FilamentManager::GetInstance()->Begin();
        Game::SearchObject::Destroy();
        Layout::SetPhotoRating(nullptr);
    }
    FinderState& Finder() { return player->GetFinder(); }
    // Without layout files: its animations count as ended.
    Layout::LayoutPhotoRating rating{nullptr};
    Character::CharacterObject* Ghost(int32_t life, int32_t maximum = 600, uint16_t id = 0)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(30, id ? id : m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        if (c != nullptr) {
            c->flags |= 0x10;
            c->hitPoints = life;
            c->maxHitPoints = maximum;
        }
        return c;
    }
    NormalCharacterTargetCircle* Circle(Character::CharacterObject* c, int32_t level)
    {
        NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(c, nullptr);
        EXPECT_NE(circle, nullptr);
        if (circle != nullptr)
            circle->SetLockLevel(level);
        return circle;
    }

    testsupport::PlayerRig rig;
    testsupport::PostEffectScope postEffects;
    findertest::ScriptedFinderIo io;
    Layout::MainFinderLayout hud{nullptr};
    PlayerObject* player = nullptr;

private:
    uint16_t m_nextId = 40;
};

// Places a circle's world position as its upkeep would.
struct CirclePlacer : TargetCircleBase {
    static void Place(TargetCircleBase* circle, const Vector4& point)
    {
        void (TargetCircleBase::*set)(const Vector4&) = &CirclePlacer::SetWorldPosition;
        (circle->*set)(point);
    }
};

template <class T>
void Put(uint8_t* image, size_t offset, T value)
{
    std::memcpy(image + offset, &value, sizeof value);
}

TEST_F(FinderHudTest, TheRecordOfAScriptedFrameMatchesItsByteImage)
{
    rig.character->hitPoints = 300;
    rig.character->maxHitPoints = 600;
    player->SetMaxPsychoGauge(1000);
    player->SetPsychoGauge(250);
    player->SetWetLevel(1);
    player->SetWetness(0.75f);
    FinderState& f = Finder();
    f.SetRoll(0.25f);
    f.SetRollOffset(0.5f);
    f.charge = 0.5f;
    f.grade = 3;
    f.aimAngle = 1.5f;
    f.hudFlag = true;
    f.lockCount = 0x1203;
    f.nextLens = true;
    f.SetHudVisible(true);
    f.burstRunning = true;
    f.lifeDisplayTrail = 0.5f;
    io.sway[0] = 0.5f;
    io.sway[1] = -0.25f;
    Circle(Ghost(600), 5);
    Circle(Ghost(240), 6);  // the aimed enemy at 40 %
    f.UpdateHud(player);
    ASSERT_EQ(hud.GetHudState().lockCount, 0x03) << "the record reached the layout";

    uint8_t expected[104] = {};
    expected[0] = 1;  // a candidate
    expected[1] = 1;  // an enemy aimed at
    Put(expected, 4, 0.25f);
    Put(expected, 8, 0.5f);
    Put(expected, 12, 0.75f);
    Put(expected, 16, 0.5f);
    Put(expected, 20, 0.25f);
    expected[44] = 1;
    Put(expected, 48, 0.75f);
    expected[52] = FinderCustomizeManager::GetInstance()->IsPartActive(1) ? 1 : 0;
    Put(expected, 56, 0.4f);
    Put(expected, 60, 0.49f);  // the trail falls a hundredth
    Put(expected, 64, 0.5f);
    Put(expected, 68, int32_t{3});
    Put(expected, 72, 1.5f);
    expected[76] = 1;
    expected[77] = 0x03;  // the low byte of the lock count
    expected[78] = 1;     // next lens: the lens flags come before the film's
    expected[82] = 1;     // HUD visible
    Put(expected, 92, 0.5f);  // the frame's sway: the left stick
    Put(expected, 96, -0.25f);
    Put(expected, 100, int32_t{1});
    uint8_t seen[104];
    static_assert(sizeof(Layout::FinderHudRecord) == sizeof seen);
    std::memcpy(seen, &hud.GetHudState(), sizeof seen);
    for (const size_t padding : {2, 3, 45, 46, 47, 53, 54, 55, 89, 90, 91})
        seen[padding] = 0;
    for (size_t i = 0; i < sizeof seen; ++i)
        EXPECT_EQ(seen[i], expected[i]) << "byte " << i;
}

TEST_F(FinderHudTest, TheLifeDisplayJumpsDownWithATrailAndRisesWhileShown)
{
    Character::CharacterObject* ghost = Ghost(480);  // 0.8
    Circle(ghost, 6);
    FinderState& f = Finder();
    // Newly shown: the display and its trail rise to the life first.
    f.targetLifeShown = true;
    for (int32_t i = 0; i < 20 && f.targetLifeShown; ++i)
        f.UpdateHud(player);
    EXPECT_FALSE(f.targetLifeShown);
    EXPECT_FLOAT_EQ(f.lifeDisplay, 0.8f);
    EXPECT_FLOAT_EQ(f.lifeDisplayTrail, 0.8f);
    ghost->hitPoints = 300;  // 0.5
    float trail = 0.8f;
    int32_t frames = 0;
    for (; frames < 40 && trail > 0.5f; ++frames) {
        f.UpdateHud(player);
        EXPECT_FLOAT_EQ(f.lifeDisplay, 0.5f) << "the display jumps";
        EXPECT_NEAR(f.lifeDisplayTrail, std::fmax(trail - 0.01f, 0.5f), 1e-5f) << frames;
        EXPECT_GE(f.lifeDisplayTrail, 0.5f) << "never below the life";
        trail = f.lifeDisplayTrail;
        EXPECT_EQ(hud.GetHudState().targetLifeTrail, trail);
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);

    // Shown: from the old value up by a tenth a frame, stopping at 0.4.
    ghost->hitPoints = 240;
    f.targetLifeShown = true;
    f.lifeDisplay = 0.1f;
    const float rises[] = {0.2f, 0.3f, 0.4f, 0.4f};
    for (const float r : rises) {
        const bool wasShown = f.targetLifeShown;
        f.UpdateHud(player);
        EXPECT_NEAR(f.lifeDisplay, r, 1e-6f);
        EXPECT_EQ(f.lifeDisplayTrail, f.lifeDisplay) << "the trail follows the rise";
        if (!wasShown)
            break;
    }
    EXPECT_FALSE(f.targetLifeShown) << "cleared once the life is reached";

    // No aimed enemy: both 0.
    ghost->flags &= ~0x10u;
    f.UpdateHud(player);
    EXPECT_EQ(f.lifeDisplay, 0.0f);
    EXPECT_EQ(f.lifeDisplayTrail, 0.0f);
    EXPECT_EQ(hud.GetHudState().targetAimed, 0);
}

// Mend: a maximum of 0 divided by zero; the ratio is 0 instead.
TEST_F(FinderHudTest, AMaximumOfZeroGivesRatioZero)
{
    rig.character->hitPoints = 50;
    rig.character->maxHitPoints = 0;
    Circle(Ghost(50, 0), 6);
    Finder().UpdateHud(player);
    EXPECT_EQ(hud.GetHudState().playerLife, 0.0f);
    EXPECT_EQ(hud.GetHudState().targetLifeShown, 0.0f);
    EXPECT_EQ(hud.GetHudState().targetLifeTrail, 0.0f);
    EXPECT_EQ(Finder().lifeDisplay, 0.0f);
}

TEST_F(FinderHudTest, AfterAShotTheRatingGoesOutWithTheFlagOfKindSeven)
{
    FinderState& f = Finder();
    f.lockCount = 4;
    f.score = 1234.9f;
    f.damageSum = 75.5f;
    f.hitCounter = 2;
    f.power = 3.27f;
    f.bonusFlags = 0x40005;
    Layout::LayoutPhotoRating* panel = Layout::GetPhotoRating();
    f.photoKind = 7;
    f.UpdateHud(player);
    EXPECT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kIdle) << "no shot, no rating";
    for (const int32_t kind : {7, 3}) {
        panel->Reset();
        f.photoKind = kind;
        f.burstShot = kind == 7;
        f.shutter = kind != 7;
        f.UpdateHud(player);
        EXPECT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kEntry) << kind;
        const Layout::FinderRatingRecord& r = panel->GetInfo();
        EXPECT_EQ(r.lockCount, 4);
        EXPECT_EQ(r.photoKind, kind);
        EXPECT_EQ(r.score, 1234);
        EXPECT_EQ(r.damage, 75);
        EXPECT_EQ(r.hits, 2);
        EXPECT_EQ(r.powerTimesTen, 32);
        EXPECT_EQ(r.bonusFlags, 0x40005);
        EXPECT_EQ(panel->IsAutoClose(), kind == 7) << "only photo kind 7 closes by itself";
    }
    f.shutter = f.burstShot = false;
}

// A shot's rating holds until the in-game scene's photo phase ends: then
// its bonus phase starts. Lowering the Finder, or the Finder going, takes
// the rating off the screen.
TEST_F(FinderHudTest, ThePhotoPhaseEndStartsTheBonusesAndTheFinderTakesTheRatingWithIt)
{
    FinderState& f = Finder();
    Layout::LayoutPhotoRating* panel = Layout::GetPhotoRating();
    auto shoot = [&] {
        f.lockCount = 1;
        f.photoKind = 3;
        f.power = 2.0f;
        f.bonusFlags = 0x26;  // bits 1 and 2 are never listed: one bonus
        f.shutter = true;
        f.UpdateHud(player);
        f.shutter = false;
        ASSERT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kEntry);
        ASSERT_FALSE(panel->IsAutoClose());
    };
    shoot();
    struct Step {
        bool photoPhase;
        uint32_t state;
    } steps[] = {{false, Layout::LayoutPhotoRating::kEntry},
                 {true, Layout::LayoutPhotoRating::kEntry},
                 {true, Layout::LayoutPhotoRating::kEntry},
                 {false, Layout::LayoutPhotoRating::kBonusEntry},
                 {false, Layout::LayoutPhotoRating::kBonusEntry}};
    for (const Step& step : steps) {
        player->SetHudVisible(step.photoPhase);
        EXPECT_EQ(panel->GetState(), step.state) << "photo phase " << step.photoPhase;
    }
    EXPECT_EQ(panel->GetBonusCount(), 1);
    EXPECT_EQ(panel->GetBonus(0), 5);

    player->LowerFinder();
    EXPECT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kIdle) << "lowered with the bonuses on screen";
    player->RaiseFinder();
    shoot();
    player->LowerFinder();
    EXPECT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kIdle) << "lowered in the shot's entry";

    panel->Show(Layout::PhotoRatingInfo{1, 3, 10, 0, 0, 0, 0}, false);
    {
        FinderState gone;
    }
    EXPECT_EQ(panel->GetState(), Layout::LayoutPhotoRating::kIdle) << "a Finder that goes clears it too";
}

TEST_F(FinderHudTest, TheOverlayBlendStaysInsideTheAnimationLongAfterItsDuration)
{
    Graphics::PostEffectParamContainer* container = Graphics::PostEffectParamContainer::GetInstance();
    container->SetVector(1, Vector4{1.0f, 2.0f, 3.0f, 9.0f});
    container->SetVector(2, Vector4{3.0f, 6.0f, 11.0f, 9.0f});
    FinderState& f = Finder();
    f.SetRoll(0.3f);
    f.SetRollOffset(0.1f);
    f.frameAnimationRunning = true;
    f.frameAnimationDuration = 0.5f;
    const struct {
        float elapsed;
        float t;
    } cases[] = {{0.0f, 0.0f}, {0.125f, 0.25f}, {0.5f, 1.0f}, {40.0f, 1.0f}};
    for (const auto& c : cases) {
        f.frameAnimationElapsed = c.elapsed;
        f.DrawOverlay(player, nullptr);
        const auto stored = testsupport::StoredPostEffect(7, 5);
        ASSERT_TRUE(stored.has_value()) << c.elapsed;
        float p[3];
        testsupport::BlockFloats(*stored, p);
        EXPECT_FLOAT_EQ(p[0], 1.0f + 2.0f * c.t) << c.elapsed;
        EXPECT_FLOAT_EQ(p[1], 2.0f + 4.0f * c.t);
        EXPECT_FLOAT_EQ(p[2], 3.0f + 8.0f * c.t);
        int32_t one = 0;
        std::memcpy(&one, stored->params + 12, sizeof one);
        EXPECT_EQ(one, 1);
    }
    container->SetVector(1, Vector4{});
    container->SetVector(2, Vector4{});
    f.frameAnimationRunning = false;
}

TEST_F(FinderHudTest, AGhostIsNearWhileAGhostTargetWithinRangeHasAHiddenFilament)
{
    Layout::FilamentLayout layout{nullptr};
    Layout::SetFilamentLayout(&layout);
    Game::FilamentManager* filaments = Game::FilamentManager::GetInstance();
    filaments->Begin();
    qmgl::CCamera camera;  // at the origin looking down +z
    camera.Setup(Vector4{0, 0, 0, 1}, Vector4{0, 0, 10, 1}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 10000.0f,
                 1.7777778f, 0.0f);
    // The Finder is raised: distances count from the camera's eye.
    const struct {
        const char* what;
        Vector4 point;
        uint8_t nearby;
    } cases[] = {
        {"in front, in the box: hidden", Vector4{0, 0, 1500, 1}, 1},
        {"2000 still counts", Vector4{0, 0, 2000, 1}, 1},
        {"behind: shown", Vector4{0, 0, -1500, 1}, 0},
        {"beyond 2000: no filament and not near", Vector4{0, 0, 2000.5f, 1}, 0},
    };
    for (const auto& c : cases) {
        testsupport::SearchTargetRig targets;
        targets.AddEnemy(c.point, 2);
        targets.Update(&camera);
        filaments->TrackFinderGhosts(&camera);
        Finder().UpdateHud(player);
        EXPECT_EQ(hud.GetHudState().ghostNearby, c.nearby) << c.what;
        EXPECT_EQ(hud.GetHudState().hintPending, 0) << c.what;
    }
}

TEST_F(FinderHudTest, ThePendingPhotoIsQueuedOnceByTheOverlay)
{
    FinderState& f = Finder();
    f.photoPending = true;
    f.shutter = true;
    f.DrawOverlay(player, nullptr);
    EXPECT_FALSE(f.photoPending);
    f.shutter = false;
}

TEST_F(FinderHudTest, TheAimCorrectionStepsOntoTheConeFacesOutsideOfWhichTheTargetLies)
{
    qmgl::CCamera view;
    view.view = Math::IdentityMatrix();
    Vector4 a{};
    Vector4 b{};
    FinderState& f = Finder();
    EXPECT_FALSE(f.ComputeAimCorrection(&a, &b, &view, &view)) << "nothing locked";
    NormalCharacterTargetCircle* circle = Circle(Ghost(600), 6);
    ASSERT_NE(circle, nullptr);
    CirclePlacer::Place(circle, Vector4{0.0f, 0.0f, -10.0f, 1.0f});
    EXPECT_FALSE(f.ComputeAimCorrection(&a, &b, &view, &view)) << "on the axis";
    EXPECT_FALSE(f.ComputeAimCorrection(nullptr, &b, &view, &view));

    CirclePlacer::Place(circle, Vector4{1.0f, 0.0f, -10.0f, 1.0f});
    ASSERT_TRUE(f.ComputeAimCorrection(&a, &b, &view, &view));
    const float h = 0.5f * 0.017453292f;
    const Vector4 u1{-std::cos(h), 0.0f, -std::sin(h), 0.0f};
    EXPECT_NEAR(u1.x * a.x + u1.y * a.y + u1.z * a.z, 0.0f, 1e-5f) << "A lies on the face of side 1";
    EXPECT_NEAR(a.y, 0.0f, 1e-6f) << "side 2 is inside: no step along y";
    EXPECT_NEAR(b.x, 1.0f - u1.x * 0.0001f, 1e-6f);
    EXPECT_NEAR(b.y, 0.0f, 1e-6f);
    EXPECT_NEAR(b.z, -10.0f - u1.z * 0.0001f, 1e-6f);

    // Rolled a quarter turn, the same point lies off the other axis of the
    // Finder: the step is turned with it.
    f.SetRoll(Math::kHalfPi);
    ASSERT_TRUE(f.ComputeAimCorrection(&a, &b, &view, &view));
    EXPECT_NEAR(a.y, 0.0f, 1e-5f);
    EXPECT_LT(a.x, 1.0f) << "pulled towards the axis";
    f.SetRoll(0.0f);
}

}  // namespace
