// Effects that keep one effect on a moving game object: thrown ghost
// attacks carried by items (kinds 57-59), the glow of a spirit fragment
// (44), the visual of a Finder hit particle (47), a rope on a hanging ghost
// (85) and bubbles on a ghost's joint (63, 65).
//
// Thread rules: as Effect::ControlObject. The fragment and the particle are
// read every step: their owners destroy the effect by handle before they
// go (the fragment is read only while the fragment manager still has it).
#pragma once
#include "effect/kinds/torch_control_objects.h"

namespace Game::Battle {
struct SpiritFragment;
}
namespace Item {
class GhostHitParticle;
}

namespace Effect {

// The effects created only with this much of the effect arena free.
constexpr int32_t kFollowerBudgetClass = 3;

// Follows the item of an ItemReference; stops once it is gone.
class ItemFollowEffect : public HakamoriFireball {
public:
    ItemFollowEffect(int32_t kind, int32_t effectIndex, int32_t handle, const char* name)
        : HakamoriFireball(kind, effectIndex, handle), m_name(name)
    {
    }
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // The main queue, without delay.
    void QueueDraw(Graphics::RenderFrame* frame) override;

private:
    const char* m_name;
};

class MusubiSpirit final : public ItemFollowEffect {
public:
    MusubiSpirit(int32_t kind, int32_t effectIndex, int32_t handle);
};
class TadasumeSpirit final : public ItemFollowEffect {
public:
    TadasumeSpirit(int32_t kind, int32_t effectIndex, int32_t handle);
};
class KagomeHairBall final : public ItemFollowEffect {
public:
    KagomeHairBall(int32_t kind, int32_t effectIndex, int32_t handle);
};

class GhostAttract final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    // `attach`: the fragment (may be null). False with less than the class-3
    // reserve free, or without the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    Math::Matrix44 placement;
    const Game::Battle::SpiritFragment* fragment = nullptr;
    int32_t fragmentId = -1;
};

class CmnICamA final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool IsFinished() override { return finished; }
    void Stop(float time) override;
    // `attach`: the hit particle. Refused as GhostAttract is.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    const Item::GhostHitParticle* particle = nullptr;
    bool stopped = false;
    bool shown = false;
    int32_t lastState = 0;
    bool finished = false;

private:
    void Hide();
};

class KubiKRope final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Only while there is a player whose Finder is down.
    void QueueDraw(Graphics::RenderFrame* frame) override;
};

class HakomeKBubble : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;

protected:
    virtual const char* EffectName() const;
};

class HakomeGBubble final : public HakomeKBubble {
public:
    using HakomeKBubble::HakomeKBubble;

protected:
    const char* EffectName() const override;
};

struct EffectNameSink;
// The names of kinds 44, 47, 57-59, 63, 65 and 85; false for another kind.
bool FollowerEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateMusubiSpirit(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateTadasumeSpirit(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateKagomeHairBall(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateGhostAttract(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnICamA(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateKubiKRope(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakomeKBubble(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakomeGBubble(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
