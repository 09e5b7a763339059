// The post-effect manager: the frame's HDR, depth-of-field, star, ghost and
// final passes. What exists so far is its set-up and release around the
// application's life and the shared texture.
//
// Thread rules: render thread, while the application is built and torn down.
#pragma once

namespace qmgl {
class CTexture;
}

namespace Graphics::PostEffect {

void Initialize();
bool IsInitialized();
// The shared texture: the target of the photo-mode copy of the 3D image
// (null while none is set). Setting takes a reference and releases the old
// one; releasing the manager releases it.
qmgl::CTexture* GetSharedTexture();
void SetSharedTexture(qmgl::CTexture* texture);

}  // namespace Graphics::PostEffect

namespace Graphics {

void ReleasePostEffectManager();

}  // namespace Graphics
