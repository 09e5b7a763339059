// The in-game play step's manager pass and the seam through which tests
// watch the play step. The managers of one play step run as a named table in
// a fixed order; rows marked not-paused are skipped while the game is
// paused (their time step is then 0 anyway). Every item of the play step,
// the manager rows and the input checks included, reports its name to the
// observer when it runs, so that a test sees what ran and in which order.
//
// Thread rules: update thread only; the observer is called on it.
#pragma once
#include <cstdint>

namespace qmgl {
class CCollisionWorld;
}

namespace Game::IngamePlay {

// What one play step hands its managers.
struct PlayFrame {
    // The frame's time step, 0 while paused, times the time scale.
    float d = 0.0f;
    bool paused = false;
    // The run's collision world, held by the scene (null: none).
    qmgl::CCollisionWorld* const* world = nullptr;
    // Set when the story's load waiter row has run (null: not noted): the
    // scene updates the waiter once a pass, here or after its step.
    bool* loadWaiterUpdated = nullptr;
};

struct ManagerStep {
    const char* name;
    bool notPaused;
    void (*run)(const PlayFrame& frame);
};

// The manager rows in their order, ended by a row with a null name. The
// stage areas' loading pause has a row of its own: it runs while paused.
extern const ManagerStep kManagerSteps[];

// Runs every row that applies (observed by its name).
void RunManagerSteps(const PlayFrame& frame);

// A row the pass leaves out from now on, by name (null: none): what the
// frame costs without one row, such as its "characters", is measured so.
void SetLeftOutManagerStep(const char* name);

// Null stops the observing.
using PlayStepObserver = void (*)(void* context, const char* name);
void SetPlayStepObserver(PlayStepObserver observer, void* context);
// Tells the observer (if any) that the named item runs.
void ObservePlayStep(const char* name);

// Every character's update with the step in the run's world (pushed by the
// game stage manager's walls), collected first so that an update that
// releases a character does not break the walk.
void UpdateEveryCharacter(float dt, qmgl::CCollisionWorld* world);

// The three post-effect evaluations of a step: noise, default depth of
// field, the Finder's ghost highlight.
void UpdatePostEffectEvaluations();

// One step of a world that reports pending changes (nothing without one).
void StepWorldChanges(qmgl::CCollisionWorld* world);

}  // namespace Game::IngamePlay
