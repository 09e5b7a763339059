// The layout system and the layout shaders, set up with the renderer at
// start-up and released at shutdown. What exists so far is the set-up and
// the release.
//
// Thread rules: render thread, while the application is built and torn down.
#pragma once

namespace Graphics {
class Renderer;
}

namespace Layout {

void InitializeLayoutSystem(Graphics::Renderer* renderer);
void ReleaseLayoutSystem();
bool IsLayoutSystemReady();

}  // namespace Layout
