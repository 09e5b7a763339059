// The costume preview's draw: what one frame's preview carries to the
// render thread, and the draw callback that draws it at the end of the
// frame's 3D pass into the costume texture (colour cleared to 0, depth to
// 1, stencil to 0) with its own camera and three directional lights, under
// the marker "Costume Select Model". Models whose mesh has depth-pass parts
// also cast their shadows into the depth target first.
//
// Thread rules: QueueCostumeTextureCallback on the update thread with the
// update-side record; the draw on the render thread, reading only what the
// callback carries; the discard on the update thread.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}
namespace qmgl {
class CCamera;
class CModelObject;
class CTexture;
}  // namespace qmgl

namespace Menu {

class PreviewReleaseQueue;

// One directional light as the light set stores it.
struct CostumePreviewLight {
    float direction[4];
    float colour[4];
};

// The lists live in the frame record's allocator; the camera is copied.
struct CostumePreviewDraw {
    qmgl::CTexture* colour = nullptr;
    qmgl::CTexture* depth = nullptr;
    qmgl::CModelObject* const* models = nullptr;
    uint32_t modelCount = 0;
    const CostumePreviewLight* lights = nullptr;
    uint32_t lightCount = 0;
    const qmgl::CCamera* camera = nullptr;
};

// Queues the callback in `frame`'s allocator; it holds a reference on
// `releases` (may be null) until the record discards it, so that nothing it
// draws is released before. False, queueing nothing, without room or camera.
bool QueueCostumeTextureCallback(Graphics::RenderFrame* frame, const CostumePreviewDraw& draw,
                                 PreviewReleaseQueue* releases);

}  // namespace Menu
