// The game's eleven post-effect functor classes and their creators. Most
// draw their package entry the engine's standard way but into a texture of
// the frame's post-effect target set, and skip the entry (answering true)
// while the switch the HDR object published for them is off. The star draws
// the engine star's streaks.
//
// Thread rules: render thread.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_dof_functors.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_star_functors.h"

namespace qmgl {
class CGraphicsDevice;
class CPostEffectPackage;
class CPostEffectParameterSet;
class CPostEffectSystem;
class IPostEffectFunctorCreator;
class CTexture;
struct S_POST_EFFECT_TARGET_SIZE;
}  // namespace qmgl

namespace Graphics {

// Ghost pass: clears the one-shot ghost clear target once, then draws into
// the renderer's ghost mask (T[21]).
class CPostEffectFunctorGhostPass : public qmgl::CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;

private:
    int32_t m_argument = 0;
};

// Ghost blur: draws into the published afterimage target once and clears
// the publication; with none it draws into the current target.
class CPostEffectFunctorGhostBlur : public qmgl::CPostEffectFunctorDefault {
public:
    void OnHook(int32_t argument) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;
};

// Final pass: draws only when its selector is the frame's; into the
// anti-aliasing input (T[1]) with anti-aliasing on, else the output (T[23]).
class CPostEffectFunctorFinalPass : public qmgl::CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;
    int32_t GetSelector() const { return selector; }

private:
    int32_t selector = 0;
    int32_t m_second = 0;
};

// Radial blur: while on, into the colour target (T[24]) or the half-size
// temporary (T[4]).
class CPostEffectFunctorRadialBlur : public qmgl::CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;

private:
    int32_t useMainTarget = 0;
};

// Anti-aliasing: while on, into T[0] with depth of field on, else T[24].
class CPostEffectFunctorFXAAPass : public qmgl::CPostEffectFunctorDefault {
public:
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;
};

// The game's depth-of-field merge: the engine's, skipped while depth of
// field is off, with its blur scaled for a 720-line screen at every size.
// Its weight texture is the one the "smplDofWeight" sampler reads, bound as
// "texDofWeight", and it draws into the scene copy (T[0]).
class CPostEffectFunctorDOFMerge : public qmgl::CPostEffectFunctorDOFMerge {
public:
    bool Execute(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                 qmgl::CPostEffectPackage* package) override;

protected:
    float GetBlurScreenHeight(qmgl::CGraphicsDevice* device, qmgl::CPostEffectPackage* package) const override;
    bool GetWeightTargetSize(const qmgl::CPostEffectPackage* package,
                             qmgl::S_POST_EFFECT_TARGET_SIZE* size) const override;
    int32_t GetLutFormat(uint32_t format) const override;
    const char* GetWeightParameterName() const override;
    qmgl::CTexture* GetSceneOutput(qmgl::CPostEffectPackage* package) override;
};

// Multiple-target blur: while depth of field is on, into one or two
// quarter targets (ids 0-3) at once.
class CPostEffectFunctorDofMRT : public qmgl::CPostEffectFunctorDefault {
public:
    // The count is kept to 1-2, so the ids and the saved masks hold it.
    void SetArguments(const float* arguments) override;
    bool PreRender(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                   qmgl::CPostEffectPackage* package) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;
    bool PostRender(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                    qmgl::CPostEffectPackage* package) override;
    int32_t GetTargetCount() const { return targetCount; }

private:
    int32_t targetCount = 0;
    int32_t quarterIds[2] = {INT32_MAX, 0};
    uint8_t savedMasks[2][2] = {};
};

// Depth-of-field pass: while on, into T[5] with radial blur on, else
// T[24]; a quarter index 0-3 picks T[17 + index] instead.
class CPostEffectFunctorDOFPass : public qmgl::CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;

private:
    int32_t quarterIndex = -1;
};

// The game's star: the engine star's streaks (argument 0, when not 0, sets
// the line count; argument 1 is the source id), registered under the game's
// name so that its packages can ask for it.
class CPostEffectFunctorAnamorphicStar : public qmgl::CPostEffectFunctorRenderStar {};

// Shared texture: into T[6 + output slot] (255: the current target),
// sized from T[6 + size slot] (255: from the output or the entry).
class CPostEffectFunctorSharedTexture : public qmgl::CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;

private:
    int32_t outputSlot = 255;
    int32_t m_second = 255;
    int32_t sizeSlot = 255;
};

// Frame-skip simulation: with a skip count of 0 the colour target (T[24])
// is copied into the capture target (T[25]) first; the entry then draws
// into T[24].
class CPostEffectFunctorSimulateFrameskipPass : public qmgl::CPostEffectFunctorDefault {
public:
    bool Render(qmgl::CPostEffectParameterSet* parameters, qmgl::CGraphicsDevice* device,
                qmgl::CPostEffectPackage* package) override;
};

// Entries the game functors refused because a package argument named a
// slot outside the target set (they draw nothing and answer false).
uint32_t GetRefusedFunctorSlots();
// Frame-skip passes that found no "numFrameskip" and read the count as 0.
uint32_t GetMissingFrameskipCounts();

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
