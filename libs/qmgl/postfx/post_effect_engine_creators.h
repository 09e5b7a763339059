// The creators of the engine's own functor classes, in the order the
// post-effect system registers them.
#pragma once
#include <span>

namespace qmgl {

class IPostEffectFunctorCreator;

std::span<IPostEffectFunctorCreator* const> GetEngineFunctorCreators();

}  // namespace qmgl
