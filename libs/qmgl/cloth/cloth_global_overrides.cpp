#include "qmgl/cloth/cloth_global_overrides.h"

namespace qmgl {

void ClothGlobalOverrides::LoadDefaults()
{
    teleportLimits[0] = kClothTeleportLinearLimitSq;
    teleportLimits[1] = kClothTeleportAngularLimitSq;
    accelerationScales[0] = kClothAccelerationLinearScaleSq;
    accelerationScales[1] = kClothAccelerationAngularScaleSq;
    stepDisplacementLimit = kClothStepDisplacementLimit;
}

ClothGlobalOverrides& GetClothGlobalOverrides()
{
    static ClothGlobalOverrides overrides;
    return overrides;
}

}  // namespace qmgl
