// The light areas' shadow mappers: what the light submission makes through
// its mapper hook (SetShadowMapperMaker) for a shadow-casting light.
//
// Thread rules: the update thread that fills the frame record.
#pragma once

namespace qmgl {
class CShadowMapper;
}

namespace Graphics {
class RenderFrame;
}

namespace Game::LightArea {

struct AreaLightBase;

// A mapper for one light of this frame from the frame record's allocator,
// with the main camera's flags (reversed depth among them): a parallel
// light gets a Graphics::Tarq5CascadeShadowMapper with two cascades split
// at the light's start distance and then max(100000, start), cascade word
// 0x80000003, its bound-by-texels flag, whole-scene casters unless the
// light limits its casters, and then its caster box (centre -/+ extents x
// area scale); a point light gets the engine's plain mapper set up as a
// point view. Null when the frame's allocator has no room.
qmgl::CShadowMapper* MakeAreaShadowMapper(Graphics::RenderFrame* frame, const AreaLightBase& light,
                                          float areaScale, bool pointLight);

// Installs MakeAreaShadowMapper as the submission's mapper hook (the game's
// start-up calls it once).
void InstallAreaShadowMappers();

// Split distances of the cascades after the first.
constexpr float kFarCascadeSplit = 100000.0f;
// The cascade word of a new parallel-light mapper: a new layout, cascades 0 and 1.
constexpr unsigned kAreaCascadeMask = 0x80000003u;

}  // namespace Game::LightArea
