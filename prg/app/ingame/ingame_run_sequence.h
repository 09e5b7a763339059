// The in-game run's ordered call lists (run begin, run end, the scene's
// teardown) as tables of named entries, so that tests can watch the order:
// an observer, when set, is told each entry's name just before it runs.
// Other ordered lists of the run (the run banks) report to the same
// observer through Observe.
//
// Private to the in-game scene's files and their tests. Thread rules:
// update thread only.
#pragma once

#include "app/ingame/ingame_scene.h"

namespace Game::IngameRun {

using Impl = IngameScene::IngameSceneImpl;

// One named call of a sequence; a table ends with a null name.
struct Call {
    const char* name;
    void (*run)(Impl& scene);
};

// Told each call's name before it runs; null for none.
using Observer = void (*)(void* context, const char* name);
void SetObserver(Observer observer, void* context);
// Tells the observer (if any) `name`.
void Observe(const char* name);

// Runs each call of `calls` in order, telling the observer first.
void RunSequence(const Call* calls, Impl& scene);

// BeginRun and EndRun, in their order.
extern const Call kBeginRunCalls[];
extern const Call kEndRunCalls[];
// The implementation's destructor, after EndRun, in its order.
extern const Call kTeardownCalls[];

}  // namespace Game::IngameRun
