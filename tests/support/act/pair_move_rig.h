// The movement-root rig for the paired kinds (MUSUBIME, TADASUME): the
// ghost movement-root rig with the ghost shown, in its normal mode, with
// hit points; and what their tests read: launches, sounds since a call
// count, the Finder-circle flag over a motion time.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/act/ghost_move_root_rig.h"

namespace testsupport {

template <class Root, int32_t Type>
class PairMoveRig : public GhostMoveRootRig<Root> {
protected:
    using Base = GhostMoveRootRig<Root>;
    static constexpr uint32_t kPairFlagShown = 0x10000;
    static constexpr uint32_t kPairFlagCircleOff = 0x4000;

    // The player at the origin facing +z (unless `withPlayer` is false),
    // the ghost at `position` facing her.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        Base::MakeShownGhostScene(Type, withPlayer, position);
    }
    using Base::FadeInFully;
    using Base::FadeOutFully;
    using Base::SoundsSince;
    std::vector<ServiceCall> Launches() { return Base::CallsOf(Base::ghost, ServiceCall::kLaunchProjectileAtPlayer); }
    size_t SoundCount() { return Base::CallsOf(Base::ghost, ServiceCall::kPlaySeAtJoint).size(); }
    // One pass at motion time `t` that crosses no event; whether the
    // Finder circle was turned off in it.
    bool CircleOffAt(float t)
    {
        Base::ghost->flags &= ~kPairFlagCircleOff;
        Base::Clock(t, t);
        Base::Run();
        return (Base::ghost->flags & kPairFlagCircleOff) != 0;
    }
    // Passes with the motion clock running from `from` in steps of `dt`
    // while below `to`; `each` sees the time each pass reached.
    template <class F>
    void RunClock(float from, float to, float dt, F each)
    {
        for (float t = from; t < to;) {
            const float next = t + dt;
            Base::Clock(t, next);
            Base::Run();
            each(next);
            t = next;
        }
    }
};

}  // namespace testsupport
