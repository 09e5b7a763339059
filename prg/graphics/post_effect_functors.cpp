#include "graphics/post_effect_functors.h"

#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_system.h"

namespace Graphics {
namespace {

// The game's classes are named with their namespace, so that none of them
// shadows an engine functor of the same short name (the engine has its own
// depth-of-field merge).
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostPass> s_ghostPass("Graphics::PostEffectFunctorGhostPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostBlur> s_ghostBlur("Graphics::PostEffectFunctorGhostBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFinalPass> s_finalPass("Graphics::PostEffectFunctorFinalPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorRadialBlur> s_radialBlur("Graphics::PostEffectFunctorRadialBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFXAAPass> s_fxaaPass("Graphics::PostEffectFunctorFXAAPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFMerge> s_dofMerge("Graphics::PostEffectFunctorDOFMerge");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDofMRT> s_dofMrt("Graphics::PostEffectFunctorDofMRT");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFPass> s_dofPass("Graphics::PostEffectFunctorDOFPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorAnamorphicStar> s_anamorphicStar(
    "Graphics::PostEffectFunctorAnamorphicStar");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSharedTexture> s_sharedTexture(
    "Graphics::PostEffectFunctorSharedTexture");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSimulateFrameskipPass> s_frameskip(
    "Graphics::PostEffectFunctorSimulateFrameskipPass");

qmgl::IPostEffectFunctorCreator* const kGameCreators[kGameFunctorCreatorCount] = {
    &s_ghostPass, &s_ghostBlur,  &s_finalPass,       &s_radialBlur,    &s_fxaaPass,  &s_dofMerge,
    &s_dofMrt,    &s_dofPass,    &s_anamorphicStar,  &s_sharedTexture, &s_frameskip,
};

}  // namespace

qmgl::IPostEffectFunctorCreator* const* GetGameFunctorCreators()
{
    return kGameCreators;
}

void RegisterGameFunctorCreators(qmgl::CPostEffectSystem* system)
{
    if (system == nullptr)
        return;
    for (qmgl::IPostEffectFunctorCreator* creator : kGameCreators)
        system->AddCreator(creator);
}

void UnlinkGameFunctorCreators()
{
    for (qmgl::IPostEffectFunctorCreator* creator : kGameCreators)
        creator->SetNext(nullptr);
}

}  // namespace Graphics
