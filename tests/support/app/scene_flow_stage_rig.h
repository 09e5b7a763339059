// The scene-flow rig taken into the template stage: a new game from the
// title into its first run, played on until the mission's start has entered
// BOCHI_00 and the stage is live, with the player then stood and turned by
// hand where a test wants her (the story's events answer where she stands).
//
// The title menu's idle clock stands still while the rig lives, so that no
// walk drifts into the logo loop, and every menu starts with its cursor where
// a fresh program has it.
//
// Thread rules: test thread only, as SceneFlowRig.
#pragma once
#include <cstdint>

#include "app/ingame/ingame_scene_impl.h"
#include "support/app/scene_flow_rig.h"
#include "support/content/template_stage_layout.h"

namespace testsupport {

class SceneFlowStageRig : public SceneFlowRig {
protected:
    void SetUp() override;
    void TearDown() override;

    // From the booting program into the first run's play in the template
    // stage, the stage live and no zone change pending.
    void EnterTheTemplateStage();
    // Stands the player at `place`, facing as she does, and passes until
    // `done` holds (at most kShortSettlePasses); false when it never did.
    bool StandPlayerUntil(const template_stage::Point& place, bool (*done)());
    // Turns the player about the vertical to face `place` from where she
    // stands; false without a player.
    bool FacePlayerTowards(const template_stage::Point& place);
    // The in-game scene is in its play step.
    bool InPlay() const;

    // Passes for screens to open or close between inputs.
    static constexpr int32_t kSettlePasses = 30;
    static constexpr int32_t kShortSettlePasses = 5;
    // Most passes any one scene change may take.
    static constexpr int32_t kSceneLimit = 2000;

private:
    using Impl = Game::IngameScene::IngameSceneImpl;
    bool AtStep(Impl::Step step) const;
    void StartNewGame();
    bool ReachGuideMapLoad();
    bool ReachPlay();
    void OpenTitleMenu();
};

}  // namespace testsupport
