// Other names under which parts of the game know the effect classes.
#pragma once

namespace qmgl {

class CEffectObject;
// The item of an effect instance, as the emitter code calls it.
using CEmitterObject = CEffectObject;

}  // namespace qmgl
