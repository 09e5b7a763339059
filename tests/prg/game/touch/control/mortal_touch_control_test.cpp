// The mortal touch's fades around the defeat movie: the cover before the
// movie, on its one tick of MOVE and in the movie's colour, and the fade-in
// when the result and the success are left.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "game/cutscene/prerender_movie_table.h"
#include "character/character_manager.h"
#include "game/touch/control/touch_control.h"
#include "item/inventory/ghost_group_table.h"
#include "item/inventory/item_tables.h"
#include "layout/common/layout_common_fade.h"
#include "support/app/game_floor_services_scope.h"
#include "support/layout/common_fade_scope.h"
#include "support/game/touch_rig.h"

namespace {

using namespace Game::Touchmode;
using Layout::LayoutCommonFade;

constexpr int32_t kFadeTestGroup = 12;
constexpr int32_t kFadeTestMovie = 124;  // the movie group 12's record requests
constexpr float kFadeTestStep = 1.0f / 60.0f;
// MOVE lasts half a second and half a tick: the cover is due 1/6 s before
// its end, in the middle of the tick that starts at 20 ticks.
constexpr float kFadeTestMoveTime = 0.5f + 0.5f * kFadeTestStep;
constexpr float kFadeTestCueTick = 20.0f * kFadeTestStep;

class MortalTouchFadeTest : public testsupport::TouchRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        m_saved = Item::MovieTable()[kFadeTestGroup];
        Item::MovieTable()[kFadeTestGroup].watched = 0;
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        // The other rows fade: a lookup of no movie (the table's fallback
        // row) would cover.
        m_movies[0] = Game::PrerenderMovieInfo{0, 0, -1, Game::kFadeWhite, Game::kFadeNone, 0, 0.0f, 0.0f, 0.0f};
        m_movies[1] = m_movies[0];
        m_movies[2] = m_movies[0];
        m_movies[2].id = kFadeTestMovie;
        Game::SetPrerenderMovieTable(m_movies, 3);
        Game::IngamePrerenderManager::GetInstance()->SetReadyOverride(0);
        touched = Character::CharacterManager::CreateCharacter(30, 71, 0);
        ASSERT_NE(touched, nullptr);
        request.kind = 28;
        request.times[0] = 0.0f;
        request.times[1] = kFadeTestMoveTime;
        request.times[2] = 0.0f;
    }
    void TearDown() override
    {
        Game::IngamePrerenderManager::GetInstance()->SetReadyOverride(-1);
        Game::SetPrerenderMovieTable(nullptr, 0);
        Item::MovieTable()[kFadeTestGroup] = m_saved;
        TouchRig::TearDown();
    }
    void SetMovieFade(int32_t fadeKind) { m_movies[2].fadeInType = fadeKind; }
    // The touched character bound: a touch without one backs out of WAIT.
    MortalTouchExtension Extension(int32_t group)
    {
        MortalTouchExtension extension;
        extension.Bind(touched);
        extension.ghostListGroup = group;
        return extension;
    }
    // Runs the touch through MOVE; the state time at the start of the tick
    // on which the fade began to cover, -1 when it never did.
    float RunMove(MortalTouchControl& control, LayoutCommonFade& fade)
    {
        float coveredAt = -1.0f;
        EXPECT_TRUE(control.Start());
        TickContext tick = Tick();
        for (int i = 0; i < 120 && control.GetCurrentState() != kFlowSuccess; ++i) {
            const int32_t state = control.GetCurrentState();
            const float before = control.GetStateTime();
            const bool idle = fade.GetState() == LayoutCommonFade::kIdle;
            control.Tick(tick);
            if (idle && fade.GetState() != LayoutCommonFade::kIdle) {
                EXPECT_EQ(state, kFlowMove);
                coveredAt = before;
            }
        }
        EXPECT_EQ(control.GetCurrentState(), kFlowSuccess);
        return coveredAt;
    }

    TouchRequest request;
    Character::CharacterObject* touched = nullptr;

private:
    Item::MovieRecord m_saved{};
    Game::PrerenderMovieInfo m_movies[3];
};

TEST_F(MortalTouchFadeTest, TheCoverStartsOnTheTickThatReachesASixthBeforeTheEndOfMove)
{
    struct Case {
        int32_t fadeKind;
        bool covers;
        int32_t colour;
    };
    for (const Case& c : {Case{Game::kFadeWhite, true, LayoutCommonFade::kWhite},
                          Case{Game::kFadeBlack, true, LayoutCommonFade::kBlack}, Case{Game::kFadeNone, false, 0}}) {
        testsupport::CommonFadeScope fades;
        SetMovieFade(c.fadeKind);
        MortalTouchControl control(nullptr, request, Extension(kFadeTestGroup));
        const float coveredAt = RunMove(control, fades.Fade());
        if (!c.covers) {
            EXPECT_EQ(coveredAt, -1.0f) << "a movie without a fade";
            continue;
        }
        EXPECT_NEAR(coveredAt, kFadeTestCueTick, 1e-4) << c.fadeKind;
        EXPECT_EQ(fades.Fade().GetColour(), c.colour);
        EXPECT_EQ(fades.Fade().drawPriority, 12);
        // Five steps to the full cover.
        EXPECT_TRUE(fades.Fade().IsFading());
        EXPECT_EQ(fades.Fade().GetAlpha(), 0.0f) << "the ramp starts with the next update";
        fades.Fade().Update();
        EXPECT_NEAR(fades.Fade().GetAlpha(), 51.0f, 1e-3);
    }
}

TEST_F(MortalTouchFadeTest, NoCoverWithoutAWantedMovieOrAFade)
{
    SetMovieFade(Game::kFadeWhite);
    {
        testsupport::CommonFadeScope fades;
        Item::MovieTable()[kFadeTestGroup].watched = 1;  // its movie has been seen
        MortalTouchControl seen(nullptr, request, Extension(kFadeTestGroup));
        EXPECT_EQ(RunMove(seen, fades.Fade()), -1.0f);
        MortalTouchControl none(nullptr, request, Extension(kNoGhostListGroup));
        EXPECT_EQ(RunMove(none, fades.Fade()), -1.0f);
        Item::MovieTable()[kFadeTestGroup].watched = 0;
    }
    // Without the fade layout the touch runs on.
    MortalTouchControl control(nullptr, request, Extension(kFadeTestGroup));
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    for (int i = 0; i < 120 && control.GetCurrentState() != kFlowSuccess; ++i)
        control.Tick(tick);
    EXPECT_EQ(control.GetCurrentState(), kFlowSuccess);
}

// A defeat asks the movie player for its group's movie as it enters
// SUCCESS: group 0's record requests 111; group 22's requests 129, played
// as 67, the movie that marks its record watched.
TEST_F(MortalTouchFadeTest, ADefeatRequestsTheMovieOfItsGroupsRecord)
{
    Game::IngamePrerenderManager* movies = Game::IngamePrerenderManager::GetInstance();
    struct Case {
        int32_t group;
        int32_t movie;
    };
    for (const Case& c : {Case{0, 111}, Case{22, 67}}) {
        movies->Clear();
        testsupport::CommonFadeScope fades;
        MortalTouchControl control(nullptr, request, Extension(c.group));
        RunMove(control, fades.Fade());
        EXPECT_TRUE(movies->IsRequested()) << c.group;
        EXPECT_EQ(movies->GetCurrentId(), c.movie) << c.group;
    }
    movies->Clear();
}

// Leaving the result and leaving the success uncover over 30 frames a fade
// that covers or is under way; groups 22 and 23 keep the cover.
TEST_F(MortalTouchFadeTest, LeavingTheResultOrTheSuccessUncoversUnlessTheGroupKeepsTheCover)
{
    struct Case {
        int32_t group;
        int32_t start;  // the fade's state before
        bool uncovers;
    };
    const Case cases[] = {
        {kFadeTestGroup, LayoutCommonFade::kCovered, true},   {kFadeTestGroup, LayoutCommonFade::kCovering, true},
        {kFadeTestGroup, LayoutCommonFade::kIdle, false},     {kNoGhostListGroup, LayoutCommonFade::kCovered, true},
        {22, LayoutCommonFade::kCovered, false},      {23, LayoutCommonFade::kCovering, false},
    };
    for (const Case& c : cases) {
        for (const bool success : {false, true}) {
            testsupport::CommonFadeScope fades;
            LayoutCommonFade& fade = fades.Fade();
            if (c.start == LayoutCommonFade::kCovered)
                fade.StartFadeOutBlack(0, 3);
            else if (c.start == LayoutCommonFade::kCovering)
                fade.StartFadeOutBlack(10, 3);
            ASSERT_EQ(fade.GetState(), c.start);
            MortalTouchControl control(nullptr, request, Extension(c.group));
            TickContext tick = Tick();
            if (success)
                control.LeaveSuccess(&tick);
            else
                control.LeaveResult(&tick);
            const bool uncovering = fade.GetState() == LayoutCommonFade::kUncovering;
            EXPECT_EQ(uncovering, c.uncovers) << c.group << " " << c.start << " " << success;
            if (!uncovering)
                continue;
            EXPECT_EQ(fade.drawPriority, 12);
            if (c.start == LayoutCommonFade::kCovered) {
                fade.Update();
                EXPECT_NEAR(fade.GetAlpha(), 255.0f * 29.0f / 30.0f, 1e-3) << "thirty steps";
            }
        }
    }
}

}  // namespace
