// The frame record's side of the in-game submission: the view and the HDR
// object queue.
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/hdr_object.h"

namespace Graphics {

void RenderFrame::SetView(const qmgl::CCamera& view)
{
    static_cast<qmgl::S_CAMERA&>(mainCamera) = static_cast<const qmgl::S_CAMERA&>(view);
}

void RenderFrame::QueueHdrObject(HDRObject* object)
{
    if (object != nullptr)
        postEffectPasses.push_back(object);
}

}  // namespace Graphics
