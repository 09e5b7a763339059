// Character::GhostTraceWork: the work of a ghost turned into a fleeing
// trace. It updates as every character does and draws by default, then
// leaves a trace record (a point in the space of joint 2, its colour faded
// with the character) in the frame's ghost-trace list. The ghost code
// builds it and sets its fields.
//
// Thread rules: update thread, while the frame record being filled belongs
// to the update side.
#pragma once
#include "character/character_manager.h"
#include "character/work/work_type_descriptor.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

class GhostTraceWork : public CharacterWork {
public:
    static const WorkTypeDescriptor kDescriptor;
    // The light's reach and the width of its falloff band.
    static constexpr float kLightRange = 200.0f;
    static constexpr float kLightFalloffStart = 50.0f;
    static constexpr float kLightExponent = 2.0f;
    static constexpr float kLightStrength = 8.0f;

    void Draw(Graphics::RenderFrame* frame, CharacterObject* character) override;

    Math::Vector4 traceOffset{0.0f, 0.0f, 0.0f, 0.0f};  // in joint 2's space
    Math::Vector4 traceColour{kLightStrength, kLightStrength, kLightStrength, 1.0f};
    // Zero; (1 / (range - falloff start), range, exponent, range squared); zero.
    Math::Vector4 traceParameters[3] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {1.0f / (kLightRange - kLightFalloffStart), kLightRange, kLightExponent, kLightRange * kLightRange},
        {0.0f, 0.0f, 0.0f, 0.0f}};
};

}  // namespace Character
