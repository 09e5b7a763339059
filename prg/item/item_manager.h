// The item manager: every item of the run. What exists so far is its set-up and release around the application's life.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down.
#pragma once

namespace Game {

void InitializeItemManager();
void ReleaseItemManager();
// True between InitializeItemManager and ReleaseItemManager.
bool IsItemManagerReady();

}  // namespace Game
