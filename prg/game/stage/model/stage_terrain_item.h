// Stage::StageTerrainItem: a stage's terrain as the frame record draws it.
// It speaks for the stage's terrain resource in the frame's terrain list:
// its pieces are the terrain's leaves; at the frame's start it culls the
// terrain for the main camera into the resource's main list; it draws the
// screen buffer when the terrain draws through one, its part of the
// G-buffer, and for each shadow-casting light the leaves the light's caster
// test sees, gathered into the resource's caster list.
//
// Items live in the frame record's allocator and hold nothing of their own:
// a resource not yet set up (no terrain or no lists) draws nothing.
//
// Thread rules: queued on the update thread; every operation runs on the
// render thread while the frame record is drawn.
#pragma once

#include "graphics/frame/frame_items.h"

namespace Graphics {
class RenderFrame;
}
namespace System {
class TerrainDataResource;
}

namespace Stage {

class StageTerrainItem final : public Graphics::FrameTerrainItem {
public:
    explicit StageTerrainItem(const System::TerrainDataResource* resource) : m_resource(resource) {}

    uint32_t GetPieceCount() const override;
    // Cull (main list, the camera's view, identity, the list's LOD scale).
    void Prepare(const qmgl::CCamera& camera) override;
    // The terrain draws through a screen buffer and has one.
    bool IsVisible() const override;
    qmgl::CTexture* GetColourTarget() const override;
    // The screen-buffer pass over the main list.
    void Draw(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;
    uint32_t GetShadowCasterCount() const override;
    // The caster cull of the main list into the caster list, through the
    // light's caster test.
    void PrepareShadow(qmgl::CShadowMapper* mapper, qmgl::ShadowObjectTest test) override;
    void DrawShadow(qmgl::CGraphicsDevice* device) override;
    // The main pass over the main list, the screen buffer first.
    void DrawGBuffer(qmgl::CGraphicsDevice* device) override;

private:
    const System::TerrainDataResource* m_resource;
};

// Queues an item for `resource` (a stage's terrain resource) on the frame,
// from the frame's allocator; nothing when it cannot be had.
void QueueStageTerrain(Graphics::RenderFrame& frame, const System::TerrainDataResource* resource);

}  // namespace Stage
