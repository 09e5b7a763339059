// The scene pass context's two forms.
#include "graphics/frame/scene_pass_context.h"

namespace Graphics {

ScenePassContext::ScenePassContext()
{
    hooks = GetSceneEntryHooks();
}

ScenePassContext::ScenePassContext(Renderer* passRenderer, RenderFrame* passFrame)
    : renderer(passRenderer), frame(passFrame)
{
    hooks = GetSceneEntryHooks();
}

}  // namespace Graphics
