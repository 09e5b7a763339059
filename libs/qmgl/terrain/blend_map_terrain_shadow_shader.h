// The terrain's shadow shader: a shadow-map shader (or another shader
// class T) with the terrain renderer interface as its second base, so that
// CTerrainData::DrawShadow can walk a caster list with it.
//
// Thread rules: the render thread only, like every shader.
#pragma once

#include "qmgl/shader/shadow_map_shader.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

template <class T>
class CBlendMapTerrainShadowMapShaderBase : public T, public ITerrainRenderer {
};

using CBlendMapTerrainShadowMapShader = CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>;

}  // namespace qmgl
