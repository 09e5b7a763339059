// Game::Battle::FragmentControlBase and its variants: the motion of a spirit
// fragment through its first phases (waiting, scattering, drifting). The
// fragment type picks the variant; the shared phases (capture, vanish,
// return, absorbed) are the fragment's and no variant overrides them.
// Every handler takes (fragment, state, dt, item), writes the item's world
// matrix and answers the next state.
//
// Random numbers are draws of the global generator, in the order each
// step writes them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/battle/fragment_spawn_desc.h"
#include "qmgl/core/math/math_types.h"

namespace Item {
class ItemObject;
}

namespace Game::Battle {

class Fragment;

class FragmentControlBase {
public:
    virtual ~FragmentControlBase() = default;
    virtual int32_t Start(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    int32_t Capture(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    int32_t Vanish(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    virtual int32_t Scatter(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    virtual int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    int32_t Return(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    int32_t Absorbed(Fragment& f, int32_t state, float dt, Item::ItemObject* item);
    void SetTimer(float value) { m_timer = value; }
    float GetTimer() const { return m_timer; }

protected:
    // The approach to the scatter target and the item's placement.
    static void ScatterStep(Fragment& f, float dt, Item::ItemObject* item);
    // Arrival with the default spin (random speed and axis).
    static void ArriveSpinning(Fragment& f);
    // Arrival without spin (the Standard1 and Standard12 drift).
    static void ArriveStill(Fragment& f);
    // The drift without a source: nonzero when it handled the step.
    static bool DriftWithoutSource(Fragment& f, Item::ItemObject* item, int32_t* next);
    // 8 when the source has no life left, else `next`; then the expiry.
    static int32_t EndDrift(Fragment& f, Item::ItemObject* item, int32_t next);
    // The end of a Scatter: arrival state or the expiry's 7.
    static int32_t EndScatter(Fragment& f, int32_t next);

    float m_timer = 0.0f;
};

class FragmentControlDefault : public FragmentControlBase {};
// Behaves exactly as Default.
class FragmentControlStandard4 final : public FragmentControlBase {};

class FragmentControlStandard3 final : public FragmentControlBase {
public:
    int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
};

class FragmentControlBarrier final : public FragmentControlBase {
public:
    int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
    float pulsePhase = 0.0f;
};

class FragmentControlStandard12 final : public FragmentControlBase {
public:
    int32_t Start(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
    int32_t Scatter(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
    int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
};

// The swing of Standard1 and Standard2: a continuous swing, or a stepped
// one that changes the tilt after each retarget interval.
struct FragmentTiltBlock {
    float tilt = 0.0f;
    float swingRate = 0.0f;
    float swingPhase = 0.0f;
    float swingWidth = 0.0f;
    float swingBase = 0.0f;
    float retargetCountdown = 0.0f;
    float transitionTime = 0.0f;
    float transitionRate = 0.0f;

    FragmentTiltBlock(const Game::Battle::FragmentSpawnDesc& param, bool keepTilt);
    void Step(float dt, float interval, float swingStep);
};

class FragmentControlStandard1 final : public FragmentControlBase {
public:
    explicit FragmentControlStandard1(const Game::Battle::FragmentSpawnDesc& param) : tiltBlock(param, true) {}
    int32_t Scatter(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
    int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;

    Math::Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 wanderOffset{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t wanderChosen = 0;
    FragmentTiltBlock tiltBlock;
};

// Standard2 and Standard2A lay their pattern out facing the player.
class FragmentControlStandard2A : public FragmentControlBase {
public:
    int32_t Scatter(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;
    int32_t Drift(Fragment& f, int32_t state, float dt, Item::ItemObject* item) override;

protected:
    virtual Math::Vector4 SpinAxisFor(float tilt) const;
    // The extra rotation between the spin and the turn to the player.
    virtual Math::Matrix44 ExtraRotation(float dt, const Fragment& f);
};

class FragmentControlStandard2 final : public FragmentControlStandard2A {
public:
    explicit FragmentControlStandard2(const Game::Battle::FragmentSpawnDesc& param) : tiltBlock(param, false) {}
    FragmentTiltBlock tiltBlock;

protected:
    Math::Vector4 SpinAxisFor(float tilt) const override;
    Math::Matrix44 ExtraRotation(float dt, const Fragment& f) override;
};

// The control of a fragment type (game arena); null without memory.
FragmentControlBase* CreateFragmentControl(const Game::Battle::FragmentSpawnDesc& param);
void DestroyFragmentControl(FragmentControlBase* control);

}  // namespace Game::Battle
