// The game sound's managers around the sound system: the sound-effect
// resources, the sound layouts, the game sound manager (music, effects,
// voices), the sound scene and the stream sets: their life cycle around
// the application and their per-step updates. The stream-set calls create
// and destroy the stream-set manager (sound/streamset_resource_manager.h).
//
// Thread rules: set-up and release on the render thread while the
// application is built and torn down; the updates on the update thread.
#pragma once
#include "sound/se/se_resource_manager.h"

namespace qmgl {
class CEngineContext;
}

namespace Sound {

void UpdateSeResources();
void ReleaseSeResources();

// The sound layout manager's step, when the manager exists: always the
// fixed step of 1/60 s, whatever the update step's dt.
void UpdateSoundLayouts(float dt);
void UpdateGameSound(float dt);

void InitializeSoundScene();
void ReleaseSoundScene();
bool IsSoundSceneReady();

void InitializeStreamsetManager(qmgl::CEngineContext* context);
void ReleaseStreamsetManager();
bool IsStreamsetManagerReady();

}  // namespace Sound
