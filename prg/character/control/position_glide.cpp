#include "character/control/position_glide.h"

#include "character/character_manager.h"

namespace Character {
namespace {

constexpr float kGlideDoneDistanceSquared = 0.01f * 0.01f;

}  // namespace

void PositionGlide::Start(const Math::Vector4& offset, float value)
{
    target = offset;
    divisor = value;
    state = kArmed;
    applied = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void PositionGlide::Reset()
{
    state = kIdle;
    target = applied = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void PositionGlide::Update(float /*step*/, CharacterObject* character)
{
    if (state == kArmed) {
        state = kGliding;
        return;
    }
    if (state != kGliding)
        return;
    Math::Vector4 d{target.x - applied.x, target.y - applied.y, target.z - applied.z, target.w - applied.w};
    if (divisor > 1.0f)
        d = Math::Vector4{d.x / divisor, d.y / divisor, d.z / divisor, d.w / divisor};
    applied = Math::Vector4{applied.x + d.x, applied.y + d.y, applied.z + d.z, applied.w + d.w};
    const float rx = target.x - applied.x;
    const float ry = target.y - applied.y;
    const float rz = target.z - applied.z;
    if (rx * rx + ry * ry + rz * rz < kGlideDoneDistanceSquared)
        state = kIdle;
    if (character == nullptr)
        return;
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3].x += d.x;
    world.r[3].y += d.y;
    world.r[3].z += d.z;
    character->SetWorldMatrix(world);
}

}  // namespace Character
