// Helpers the sound scene's single- and several-listener steps share: the
// fader advance, the hold timer, the state bits of the step and the
// listener point. Internal to the scene's sources.
#pragma once
#include <cstdint>

#include "qmgl/sound/sound_scene.h"
#include "qmsl/engine/engine_types.h"

namespace qmgl::scenestep {

// Stop words of the two stop modes.
constexpr uint32_t kStopMode1 = 1;
constexpr uint32_t kStopMode0 = 0;
// No transposition.
constexpr uint8_t kPlayNote = 60;
// Hold bits: 3+j armed for listener j; the single-listener step clears
// 4-6 with bit 3.
constexpr uint32_t kHoldArmed = 1u << 3;
constexpr uint32_t kHoldOthers = 0x7u << 4;
constexpr uint32_t kHoldAll = kHoldArmed | kHoldOthers;
// Zone bits: 6+j listener j outside, 16+j active for listener j.
constexpr uint32_t kZoneOutsideAll = 0xFu << 6;
constexpr uint32_t kZoneOutside0 = 1u << 6;
constexpr uint32_t kActive0 = 1u << 16;
constexpr uint32_t kActiveAll = 0xFu << 16;

inline void Advance(S_SOUND_FADER& fader, uint32_t dt)
{
    if (fader.remainingMs == 0)
        return;
    if (dt < fader.remainingMs) {
        fader.current += (fader.target - fader.current) * float(dt) / float(fader.remainingMs);
        fader.remainingMs -= dt;
    } else {
        fader.current = fader.target;
        fader.remainingMs = 0;
    }
}

// Arms the hold timer of the listener whose bit is `armed`, or adds the
// step to an armed one.
inline void HoldFor(uint32_t& flags, uint32_t& timer, uint32_t dt, uint32_t armed)
{
    if ((flags & armed) != 0) {
        timer += dt;
    } else {
        timer = 0;
        flags |= armed;
    }
}

inline uint32_t HoldTime(int32_t holdMs)
{
    return holdMs > 0 ? uint32_t(holdMs) : 0;
}

inline Math::Vector4 ListenerPoint(const qmsl::QmslListener& listener)
{
    return {listener.position.x, listener.position.y, listener.position.z, 1.0f};
}

inline bool HasInsideTest(const soundshape::S_SOUND_SHAPE& shape)
{
    return shape.kind == SoundShape::Box || shape.kind == SoundShape::Slab || shape.kind == SoundShape::Prism;
}

}  // namespace qmgl::scenestep
