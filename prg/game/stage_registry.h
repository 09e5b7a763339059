// The stage registry: the live stages by stage identifier. What exists so far is its set-up and release around the application's life.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down.
#pragma once

namespace Game {

void InitializeStageRegistry();
void ReleaseStageRegistry();
// True between InitializeStageRegistry and ReleaseStageRegistry.
bool IsStageRegistryReady();

}  // namespace Game
