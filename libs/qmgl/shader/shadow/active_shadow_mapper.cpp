#include "qmgl/shader/shadow/active_shadow_mapper.h"

namespace qmgl {
namespace {

// Render thread only, like every mapper and shader that reads it.
CShadowMapper* g_activeShadowMapper = nullptr;

}  // namespace

CShadowMapper* GetActiveShadowMapper()
{
    return g_activeShadowMapper;
}

void SetActiveShadowMapper(CShadowMapper* mapper)
{
    g_activeShadowMapper = mapper;
}

CShadowMapper** ActiveShadowMapperSlot()
{
    return &g_activeShadowMapper;
}

}  // namespace qmgl
