// The engine-wide slot that holds the shadow mapper rendering now: every
// mapper's view holder points at it, so the draw context that draws from a
// mapper's point of view puts the mapper there while its casters are drawn,
// and the shadow-map shaders follow whatever it holds. No reference is held
// through it.
// Thread rules: the render thread.
#pragma once

namespace qmgl {

class CShadowMapper;

CShadowMapper* GetActiveShadowMapper();
void SetActiveShadowMapper(CShadowMapper* mapper);
// The slot itself, where every new mapper points its view holder.
CShadowMapper** ActiveShadowMapperSlot();

}  // namespace qmgl
