// The engine-wide slot that holds the shadow mapper rendering now: a mapper
// puts itself there while its casters are drawn, and the shadow-map
// shaders follow whatever it holds. No reference is held through it.
// Thread rules: the render thread.
#pragma once

namespace qmgl {

class CShadowMapper;

CShadowMapper* GetActiveShadowMapper();
void SetActiveShadowMapper(CShadowMapper* mapper);

}  // namespace qmgl
