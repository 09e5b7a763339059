#include "graphics/post_effect_functors.h"

#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_system.h"

namespace Graphics {
namespace {

// The registered names are what packages name the functors by (the hash of
// exactly these characters). The two depth-of-field names carry a prefix so
// that they do not collide with the engine's functors of the same kind.
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostPass> s_ghostPass("PostEffectFunctorGhostPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostBlur> s_ghostBlur("PostEffectFunctorGhostBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFinalPass> s_finalPass("PostEffectFunctorFinalPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorRadialBlur> s_radialBlur("PostEffectFunctorRadialBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFXAAPass> s_fxaaPass("PostEffectFunctorFXAAPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFMerge> s_dofMerge("Tarq5PostEffectFunctorDOFMerge");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDofMRT> s_dofMrt("Tarq5PostEffectFunctorDofMRT");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFPass> s_dofPass("PostEffectFunctorDOFPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorAnamorphicStar> s_anamorphicStar(
    "PostEffectFunctorAnamorphicStar");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSharedTexture> s_sharedTexture("PostEffectFunctorSharedTexture");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSimulateFrameskipPass> s_frameskip(
    "PostEffectFunctorSimulateFrameskip");

qmgl::IPostEffectFunctorCreator* const kGameCreators[kGameFunctorCreatorCount] = {
    &s_ghostPass, &s_ghostBlur,  &s_finalPass,       &s_radialBlur,    &s_fxaaPass,  &s_dofMerge,
    &s_dofMrt,    &s_dofPass,    &s_anamorphicStar,  &s_sharedTexture, &s_frameskip,
};

}  // namespace

qmgl::IPostEffectFunctorCreator* const* GetGameFunctorCreators()
{
    return kGameCreators;
}

namespace PostEffect {

qmgl::IPostEffectFunctorCreator* GetFunctorCreatorAnamorphicStar() { return &s_anamorphicStar; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFMerge() { return &s_dofMerge; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFPass() { return &s_dofPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDofMRT() { return &s_dofMrt; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFXAAPass() { return &s_fxaaPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFinalPass() { return &s_finalPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostBlur() { return &s_ghostBlur; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostPass() { return &s_ghostPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorRadialBlur() { return &s_radialBlur; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSharedTexture() { return &s_sharedTexture; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSimulateFrameskipPass() { return &s_frameskip; }

}  // namespace PostEffect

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
