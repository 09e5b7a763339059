// The moves a player makes through the template game's screens, on the
// scene-flow rig: open the title's menu and take one of its items, answer
// the yes/no window, start a new game, play a run up to its play step, pause
// and take a pause menu item, enter the template stage and stand the player
// at one of its places. Each move presses the pads as a player would and
// leaves the screens the passes they need to open or close.
//
// Each walk starts as a fresh program does: the menus' remembered cursors
// are cleared, and the title's idle clock stands still at 0 s unless the
// test moves it (SetTitleIdleClock).
//
// Thread rules: test thread only, as the rig.
#pragma once
#include <cstdint>

#include "app/ingame/ingame_scene_impl.h"
#include "support/app/scene_flow_rig.h"
#include "support/content/template_stage_layout.h"

namespace testsupport {

class SceneFlowWalk : public SceneFlowRig {
protected:
    void SetUp() override;
    void TearDown() override;

    // The title menu's idle clock, in seconds from now on.
    static void SetTitleIdleClock(float seconds);

    using Impl = Game::IngameScene::IngameSceneImpl;
    // The in-game scene is in `step`.
    bool AtStep(Impl::Step step) const;
    // The in-game scene is in its play step.
    bool InPlay() const { return AtStep(&Impl::StepPlay); }
    // Plays the run up to its guide map's load, before the step that waits
    // for it has run; the mission intro's text waits for the decide button.
    bool ReachGuideMapLoad();
    // The story has placed the run's player from the template's set.
    static bool HasPlacedPlayer();
    // Plays the run up to its play step, and on until the mission's start
    // has taken it into its stage's zone (the zone change holds the game
    // paused); the mission intro's text waits for the decide button.
    bool ReachPlay();

    // Opens the title's menu from its prompt.
    void OpenTitleMenu();
    // Opens the title's menu and decides the item `moves` presses of
    // `action` away from the cursor's start ("load" when a save exists).
    void ChooseTitleItem(int32_t action, int32_t moves);
    // From the title menu into the first run of a new game: the cursor
    // starts on "load" (a save exists); new game is to its left, and the
    // question over the saved game is answered yes. The brightness screen
    // takes decide; the text then closes by itself.
    void StartNewGame();
    // Answers the open yes/no window with yes (its left item) or no (its
    // right item).
    void AnswerYes();
    void AnswerNo();
    // From the play step, pauses and takes the pause menu's item `downs`
    // below resume, answering its question yes.
    void ChoosePauseItem(int32_t downs);

    // A new game from the title into its first mission's stage: the stage is
    // live and its zone change done.
    void EnterTheTemplateStage();
    // Passes until the template stage is live and no zone change is busy,
    // at most kSceneLimit; true when it came.
    bool ReachTheLiveStage();
    // Stands the player at `place`, facing as she does, and passes until
    // `done` holds (at most a few passes); false when it never did.
    bool StandPlayerUntil(const template_stage::Point& place, bool (*done)());

    static constexpr int32_t kMostIntroPresses = 40;
    static constexpr int32_t kPassesBetweenPresses = 20;
    // Passes for screens to open or close between inputs.
    static constexpr int32_t kSettlePasses = 30;
    static constexpr int32_t kShortSettlePasses = 5;
    // Most passes any one scene change may take.
    static constexpr int32_t kSceneLimit = 2000;
};

}  // namespace testsupport
