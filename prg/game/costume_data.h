// The costume tables of the playable characters. What exists so far is their set-up and release around the application's life.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down.
#pragma once

namespace Game {

void InitializeCostumeData();
void ReleaseCostumeData();
// True between InitializeCostumeData and ReleaseCostumeData.
bool IsCostumeDataReady();

}  // namespace Game
