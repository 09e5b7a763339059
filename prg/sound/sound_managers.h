// The game sound's managers around the sound system: the sound-effect
// resources, the sound layouts, the game sound manager (music, effects,
// voices), the sound scene and the stream sets. What exists so far is their
// life cycle around the application and their per-step updates, which have
// nothing to play yet.
//
// Thread rules: set-up and release on the render thread while the
// application is built and torn down; the updates on the update thread.
#pragma once
#include "sound/se_resource_manager.h"

namespace qmgl {
class CEngineContext;
}

namespace Sound {

void UpdateSeResources();
void ReleaseSeResources();

void UpdateSoundLayouts(float dt);
void UpdateGameSound(float dt);

void InitializeSoundScene();
void ReleaseSoundScene();
bool IsSoundSceneReady();

void InitializeStreamsetManager(qmgl::CEngineContext* context);
void ReleaseStreamsetManager();
bool IsStreamsetManagerReady();

}  // namespace Sound
