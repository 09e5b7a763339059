// What the stage-area manager sees of a run: the active camera view's
// position, the player's world matrix and the height of her bounding box,
// and the in-game loading indicator. The in-game scene installs it when a
// run begins (the probe then follows the player, or the camera in the
// camera mode) and takes it out again once the manager is reset.
//
// Thread rules: update thread only.
#pragma once

namespace Game {

class StageAreaSurroundings;

// The surroundings the scene installs (one for the process).
StageAreaSurroundings* GetIngameStageAreaSurroundings();

}  // namespace Game
