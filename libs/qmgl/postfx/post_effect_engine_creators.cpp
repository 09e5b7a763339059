#include "qmgl/postfx/post_effect_engine_creators.h"

#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_creator.h"

namespace qmgl {
namespace {

// Names stay byte for byte as packages spell them.
CPostEffectFunctorCreator<CPostEffectFunctorDefault> s_defaultCreator("PostEffectFunctorDefault");

IPostEffectFunctorCreator* const kEngineCreators[] = {
    &s_defaultCreator,
};

}  // namespace

std::span<IPostEffectFunctorCreator* const> GetEngineFunctorCreators()
{
    return kEngineCreators;
}

}  // namespace qmgl
