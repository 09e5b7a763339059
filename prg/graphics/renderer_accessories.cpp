// The accessory creators the renderer registers before any shader exists.
#include "graphics/shader/bake_map_accessory.h"
#include "graphics/renderer.h"
#include "graphics/shader/rim_lighting_accessory.h"
#include "graphics/shader/state_accessories.h"
#include "qmgl/shader/accessory/billboard_accessories.h"
#include "qmgl/shader/accessory/env_map_accessories.h"
#include "qmgl/shader/accessory/gbuffer_accessory.h"
#include "qmgl/shader/accessory/light_map_accessory.h"
#include "qmgl/shader/accessory/normal_map_accessories.h"
#include "qmgl/shader/accessory/pattern_map_accessory.h"
#include "qmgl/shader/accessory/tex_animation_accessories.h"

namespace Graphics {

void RegisterShaderAccessoryCreators()
{
    // Each call builds its creator once and links it again when a test's
    // registry scope has emptied the list.
    qmgl::RegisterTexAnimationCreators();
    qmgl::GetEnvMapCreator();
    qmgl::GetBillboardCreator();
    qmgl::GetBillboardShadowCreator();
    qmgl::GetGBufferCreator();
    qmgl::GetNormalMapCreator();
    qmgl::GetNormalMapBlendCreator();
    qmgl::GetLightMapCreator();
    GetAlphaTestAccessoryCreator();
    GetFieldBlendAccessoryCreator();
    GetLightMapAccessoryCreator();  // "BakeMap"
    qmgl::GetPatternMapCreator();
    GetResetCullAccessoryCreator();
    GetRimLightingAccessoryCreator();
}

}  // namespace Graphics
