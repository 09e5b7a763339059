// The post-effect parameter file "RES:/post_effect/post_effect.psf": one
// resource reference, kept for the game's life because the parameter
// container points into its image. The boot scene loads it once.
//
// Thread rules: update thread.
#pragma once

namespace System {
class PostEffectParamResource;
}

namespace Graphics::PostEffect {

// Releases the held resource, then creates a new one and queues its load.
void LoadParameterFile();
// The resource (from the file-handle arena, its image from the texture
// arena), its load job queued on the first loader; held by the caller's
// one reference. Null when it cannot be made.
System::PostEffectParamResource* CreateParameterResource();
// The held resource has been set up.
bool IsParameterFileReady();
void ReleaseParameterFile();
// The held resource (null when none), for tests.
System::PostEffectParamResource* GetParameterResource();

}  // namespace Graphics::PostEffect
