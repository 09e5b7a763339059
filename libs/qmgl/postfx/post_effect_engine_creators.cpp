#include "qmgl/postfx/post_effect_engine_creators.h"

#include "qmgl/postfx/post_effect_basic_functors.h"
#include "qmgl/postfx/post_effect_dof_functors.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_mgf_functor.h"
#include "qmgl/postfx/post_effect_star_functors.h"

namespace qmgl {
namespace {

// Names stay byte for byte as packages spell them, misspelling included.
CPostEffectFunctorCreator<CPostEffectFunctorDefault> s_defaultCreator("PostEffectFunctorDefault");
CPostEffectFunctorCreator<CPostEffectFunctorDOFMerge> s_dofMergeCreator("PostEffectFunctorDOFMerge");
CPostEffectFunctorCreator<CPostEffectFunctorMGF> s_mgfCreator("PostEffectFunctorMGF");
CPostEffectFunctorCreator<CPostEffectFunctorOnce> s_onceCreator("PostEffectFunctorOnce");
CPostEffectFunctorCreator<CPostEffectFunctorSwitchTex> s_switchTexCreator("PostEffectFunctorSwitchTex");
CPostEffectFunctorCreator<CPostEffectFunctorRenderStar> s_starCreator("PostEffectFunctorRenderStar");
CPostEffectFunctorCreator<CPostEffectFunctorBrightnessAndContrast> s_contrastCreator("BrightnessAndContrast");
CPostEffectFunctorCreator<CPostEffectFunctorImabeBasedColorCorrect> s_colorCorrectCreator("ImabeBasedColorCorrect");
CPostEffectFunctorCreator<CPostEffectFunctorMRT> s_mrtCreator("PostEffectFunctorMRT");
CPostEffectFunctorCreator<CPostEffectFunctorRenderLensFlare> s_lensFlareCreator("PostEffectFunctorRenderLensFlare");
CPostEffectFunctorCreator<CPostEffectFunctorRenderAnamorphicStar> s_anamorphicCreator(
    "PostEffectFunctorRenderAnamorphicStar");
CPostEffectFunctorCreator<CPostEffectFunctorRenderHexDOF> s_hexDofCreator("PostEffectFunctorRenderHexDOF");

IPostEffectFunctorCreator* const kEngineCreators[] = {
    &s_defaultCreator,  &s_dofMergeCreator,     &s_mgfCreator,  &s_onceCreator,
    &s_switchTexCreator, &s_starCreator,        &s_contrastCreator, &s_colorCorrectCreator,
    &s_mrtCreator,      &s_lensFlareCreator,    &s_anamorphicCreator, &s_hexDofCreator,
};

}  // namespace

std::span<IPostEffectFunctorCreator* const> GetEngineFunctorCreators()
{
    return kEngineCreators;
}

}  // namespace qmgl
