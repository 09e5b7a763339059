// The game's eleven post-effect functor classes and their creators. Until
// their passes are written each one draws its package entry the engine's
// standard way (qmgl::CPostEffectFunctorDefault); what is fixed here is the
// class, its creator's name and the order in which the renderer appends the
// creators to the post-effect system's chain.
//
// Thread rules: render thread.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_functor.h"

namespace qmgl {
class CPostEffectSystem;
class IPostEffectFunctorCreator;
}  // namespace qmgl

namespace Graphics {

class CPostEffectFunctorGhostPass : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorGhostBlur : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorFinalPass : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorRadialBlur : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorFXAAPass : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorDOFMerge : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorDofMRT : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorDOFPass : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorAnamorphicStar : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorSharedTexture : public qmgl::CPostEffectFunctorDefault {};
class CPostEffectFunctorSimulateFrameskipPass : public qmgl::CPostEffectFunctorDefault {};

constexpr uint32_t kGameFunctorCreatorCount = 11;

// The creators in the order they join the chain.
qmgl::IPostEffectFunctorCreator* const* GetGameFunctorCreators();
// Appends each creator to the system's chain unless it is in it already.
void RegisterGameFunctorCreators(qmgl::CPostEffectSystem* system);
namespace PostEffect {
// The static creator of each game functor class.
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorAnamorphicStar();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFMerge();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFPass();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDofMRT();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFXAAPass();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFinalPass();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostBlur();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostPass();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorRadialBlur();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSharedTexture();
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSimulateFrameskipPass();
}  // namespace PostEffect

// Cuts the links between the game's creators, so that a later system
// starts a clean chain (the creators are static and outlive every system).
void UnlinkGameFunctorCreators();

}  // namespace Graphics
