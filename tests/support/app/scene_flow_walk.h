// The scene-flow rig with the moves of a player's walk through the template
// game: the title's menus and their questions, a new game into its first
// run, the mission intro up to play, the template stage entered, and the
// player stood at a place of the stage. Each walk starts as a fresh program
// does (no menu cursor remembered), with the title's idle clock standing
// still unless the test moves it.
//
// Thread rules: test thread only, as the rig.
#pragma once
#include <cstdint>

#include "app/ingame/ingame_scene_impl.h"
#include "support/app/scene_flow_rig.h"
#include "support/content/world/template_stage_layout.h"

namespace testsupport {

class SceneFlowWalk : public SceneFlowRig {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the title menu's idle clock, in seconds.
    static void SetTitleClock(float seconds);

    using Impl = Game::IngameScene::IngameSceneImpl;
    // The in-game scene is in `step`.
    bool AtStep(Impl::Step step) const;
    // The in-game scene is in its play step.
    bool InPlay() const { return AtStep(&Impl::StepPlay); }
    // The story has placed the run's player from the template's set.
    static bool HasPlacedPlayer();

    // Plays the run up to its guide map's load, before the step that waits
    // for it has run; the mission intro's text waits for the decide button.
    bool ReachGuideMapLoad();
    // Plays the run up to its play step, and on until the mission's start
    // has taken it into its stage's zone (the zone change holds the game
    // paused) and its opening cutscene, if any, has ended.
    bool ReachPlay();

    // Opens the title's menu from its prompt.
    void OpenTitleMenu();
    // Opens the title's menu and decides the item `moves` presses of
    // `action` away from the cursor's start ("load" when a save exists).
    void ChooseTitleItem(int32_t action, int32_t moves);
    // Answers the open yes/no window with yes (its left item).
    void AnswerYes();
    // Answers the open yes/no window with no (its right item).
    void AnswerNo();
    // From the title menu into the first run of a new game: the cursor
    // starts on "load" (a save exists); new game is to its left, and the
    // question over the saved game is answered yes. The brightness screen
    // takes decide; the text then closes by itself.
    void StartNewGame();
    // From the play step, pauses and takes the pause menu's item `downs`
    // below resume, answering its question yes.
    void ChoosePauseItem(int32_t downs);
    // A new game from the title into its first mission's stage, live and
    // out of its zone change.
    void EnterTheTemplateStage();
    // Passes until the template stage is live and no zone change is busy,
    // at most kSceneLimit; true when it came.
    bool ReachTheLiveStage();
    // Stands the player at `place`, facing as she does, and passes until
    // `done` holds (at most a few passes); false when it never did.
    bool StandPlayerUntil(const template_stage::Point& place, bool (*done)(),
                          int32_t passes = kShortSettlePasses);
    // Turns the player about the vertical to face `place` from where she
    // stands: her matrix, her move state and the last stick direction
    // (which raising the Finder turns her to), as a walk there would leave
    // them.
    static bool FacePlayerTowards(const template_stage::Point& place);
    // Where the player stands along x (0 without a player).
    static float PlayerX();
    // Holds the left stick towards `place` as the camera sees it, for one
    // pass: up pushes along the view, right to its right. False without a
    // view or a player, or standing on the place.
    bool StepTowards(const template_stage::Point& place);
    // Walks towards `place` until `done` holds, at most `passes`; the stick
    // is let go at the end.
    bool WalkTowardsUntil(const template_stage::Point& place, int32_t passes, bool (*done)());

    // The intro's screens wait for loads that run beside the passes; the
    // walks count the passes as a WalkBound does (none made while a load is
    // in flight), and the bound is generous besides (the walk stops as soon
    // as play is reached).
    static constexpr int32_t kMostIntroPresses = 400;
    static constexpr int32_t kPassesBetweenPresses = 20;
    // Passes for screens to open or close between inputs.
    static constexpr int32_t kSettlePasses = 30;
    static constexpr int32_t kShortSettlePasses = 5;
    // Most passes any one scene change may take.
    static constexpr int32_t kSceneLimit = 2000;
    // Most passes a zone change may take, counted as a WalkBound does: its
    // loads run beside the passes, which a busy machine turns round many
    // times meanwhile.
    static constexpr int32_t kMostLoadPasses = 20000;
};

}  // namespace testsupport
