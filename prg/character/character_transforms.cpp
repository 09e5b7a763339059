// Where a character stands: the model and world matrices, the pivot that
// ties them, the body matrix the wall-hit probe follows.
#include "character/character_transforms.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {
namespace {

// The joint whose ground position is the body's.
constexpr int32_t kBodyGroundJoint = 12;

Math::Matrix44 TranslationMatrix(float x, float y, float z)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

}  // namespace

Math::Matrix44 InvertRigidMatrix(const Math::Matrix44& m)
{
    Math::Matrix44 out;
    for (int row = 0; row < 3; ++row) {
        const float* column = &m.r[0].x + row;
        out.r[row] = Math::Vector4{column[0], column[4], column[8], m.r[row].w};
    }
    const Math::Vector4& t = m.r[3];
    out.r[3] = Math::Vector4{-(t.x * out.r[0].x + t.y * out.r[1].x + t.z * out.r[2].x),
                             -(t.x * out.r[0].y + t.y * out.r[1].y + t.z * out.r[2].y),
                             -(t.x * out.r[0].z + t.y * out.r[1].z + t.z * out.r[2].z), t.w};
    return out;
}

void CharacterObject::SetModelMatrix(CharacterObject* character, const Math::Matrix44& matrix, bool alsoWorld)
{
    if (character == nullptr)
        return;
    character->modelMatrix = matrix;
    if (!alsoWorld)
        return;
    Math::Matrix44 world = matrix;
    const Math::Vector4 placed = GetModelRootPosition(character);
    world.r[3] = Math::Vector4{placed.x, placed.y, placed.z, matrix.r[3].w};
    character->m_world = world;
}

Math::Vector4 CharacterObject::GetModelRootPosition(const CharacterObject* character)
{
    const Math::Vector4& pivot = character->offsetMatrix.r[3];
    const Math::Vector4 placed =
        Math::Vector4Transform(Math::Vector4{pivot.x, pivot.y, pivot.z, 1.0f}, character->modelMatrix);
    return Math::Vector4{placed.x, placed.y, placed.z, 1.0f};
}

void CharacterObject::SetWorldMatrix(CharacterObject* character, const Math::Matrix44& world)
{
    if (character == nullptr)
        return;
    character->m_world = world;
    const Math::Vector4& pivot = character->offsetMatrix.r[3];
    character->modelMatrix = Math::MatrixMultiply(TranslationMatrix(-pivot.x, -pivot.y, -pivot.z), world);
}

Math::Matrix44 CharacterObject::GetBodyMatrix(const CharacterObject* character)
{
    Math::Matrix44 body = character->GetWorldMatrix();
    Math::Matrix44 joint;
    if (ReadJointMatrix(ModelOf(*character), kBodyGroundJoint, &joint)) {
        body.r[3].x = joint.r[3].x;
        body.r[3].z = joint.r[3].z;
    }
    return body;
}

float CharacterObject::GetFadeOpacity(const CharacterObject* character)
{
    return character->fade0.GetWeight() * character->transparency;
}

void CharacterObject::RequestJointSwayReset(CharacterObject* character)
{
    if (character != nullptr)
        character->jointSway.reset = 1;
}

void CharacterObject::InstallWallHitHandler(CharacterObject* character, WallHitHandlerSlot* holder)
{
    if (character == nullptr || holder == nullptr)
        return;
    ReleaseWallHitHandler(character->wallHitHandler.handler, character->wallHitHandler.allocator);
    character->wallHitHandler = *holder;
    *holder = WallHitHandlerSlot{};
    character->wallHitState = 0.0f;
    character->flags &= ~kCharacterFlagWallHit;
}

void CharacterObject::SetWallHitEnabled(CharacterObject* character, bool on)
{
    if (character == nullptr)
        return;
    character->wallHitState = 0.0f;
    character->flags = on ? character->flags | kCharacterFlagWallHit : character->flags & ~kCharacterFlagWallHit;
}

}  // namespace Character
