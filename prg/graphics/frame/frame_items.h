// What the update queues into a frame record besides models and callbacks:
// post-effect passes, terrain items and layout entries. Each belongs to its
// producer and must outlive the frame that holds it.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {
class CCamera;
class CGraphicsDevice;
class CShadowMapper;
class CTexture;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;

// A pass drawn after the 3D passes: Prepare at BeginFrame, Execute in Draw3D.
class PostEffectPass {
public:
    virtual ~PostEffectPass() = default;
    virtual void Execute(Renderer* renderer, RenderFrame* frame) = 0;
    virtual void Prepare(Renderer* renderer, RenderFrame* frame) = 0;
};

// A block of terrain to draw: it counts its pieces (which size the frame's
// scratch stack), is prepared from the main camera at BeginFrame and draws
// itself into its own colour target.
class FrameTerrainItem {
public:
    virtual ~FrameTerrainItem() = default;
    virtual uint32_t GetPieceCount() const = 0;
    virtual void Prepare(const qmgl::CCamera& camera) = 0;
    virtual bool IsVisible() const = 0;
    virtual qmgl::CTexture* GetColourTarget() const = 0;
    virtual void Draw(Renderer* renderer, RenderFrame* frame) = 0;
    // Shadow casting: the casters the item adds to a light's caster count,
    // its preparation for one light's mapper, and its draw into the map
    // being rendered (inside the mapper's camera draw).
    // `test` is the light's caster test (the cascades that see a box). An
    // item that casts no shadow keeps these empty.
    virtual uint32_t GetShadowCasterCount() const { return 0; }
    virtual void PrepareShadow(qmgl::CShadowMapper* /*mapper*/, qmgl::ShadowObjectTest /*test*/) {}
    virtual void DrawShadow(qmgl::CGraphicsDevice* /*device*/) {}
    // Its part of the G-buffer, inside the main pass's G-buffer draw.
    virtual void DrawGBuffer(qmgl::CGraphicsDevice* /*device*/) {}
};

// A layout queued for the frame; `wantsImage` asks for a copy of the 3D image.
struct LayoutEntry {
    void* layout = nullptr;
    uint8_t wantsImage = 0;
};

}  // namespace Graphics
