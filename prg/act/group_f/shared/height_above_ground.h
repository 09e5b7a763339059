// CharacterAct::HeightAboveGround: how high a point is above the ground
// below it, as the hanged ghosts' falls measure their landing.
//
// Thread rules: update thread only (the probe holds the stage collision
// world).
#pragma once

#include "qmgl/core/math/math_types.h"

namespace CharacterAct {

// The point's height minus that of the ground found below it
// (Character::SampleGround). Over no ground the probe answers -10000, so the
// answer is then the height plus 10000: a fall over no ground never lands
// by this measure alone.
float HeightAboveGround(const Math::Vector4& point);

}  // namespace CharacterAct
