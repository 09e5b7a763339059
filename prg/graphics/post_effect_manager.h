// The post-effect manager: the frame's HDR, depth-of-field, star, ghost and
// final passes. What exists so far is its set-up and release around the
// application's life.
//
// Thread rules: render thread, while the application is built and torn down.
#pragma once

namespace Graphics::PostEffect {

void Initialize();
bool IsInitialized();

}  // namespace Graphics::PostEffect

namespace Graphics {

void ReleasePostEffectManager();

}  // namespace Graphics
