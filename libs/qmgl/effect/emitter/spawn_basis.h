// The basis of one oriented spawn, shared by the generators' births and the
// child emissions of emitter-particles. The spawner's orientation mode (its
// mode code, 0-15) turns the given basis F by where the spawn point lies
// from the shape's centre (d):
//   mode 0, or |d|^2 below 1.1920929e-05: F unchanged;
//   mode 1: look along d (F's unit row 1 the up reference, row 2 when d is
//   within about 2.8 degrees of it);
//   modes 2-15: radial about F's row 1 (d without its part along row 1,
//   F's row 2 when that is too short).
// Row 3 stays F's.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

Math::Matrix44 OrientSpawnBasis(uint32_t mode, const Math::Vector4& d, const Math::Matrix44& basis);

}  // namespace qmgl
