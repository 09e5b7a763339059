// Rtm::RtmFlashLightObject: a cutscene's flash-light object as its game
// effect reads it (its matrix, the optional sub-model's lamp joint, the
// holder with its light-on flag and the type tag). The cutscene object
// proper keeps these names when it carries them.
#pragma once
#include <cstdint>

#include "item/light_equipment.h"
#include "qmgl/core/math/math_types.h"

namespace Rtm {

constexpr uint32_t kRtmFlashLightTag = 0x52464C54u;  // "RFLT"

struct RtmFlashLightObject {
    uint32_t typeTag = kRtmFlashLightTag;
    const Item::LightHolder* holder = nullptr;
    Math::Matrix44 matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // Joint 2 of the sub-model's world matrix; null without a sub-model.
    const Math::Matrix44* subModelLamp = nullptr;
};

}  // namespace Rtm
