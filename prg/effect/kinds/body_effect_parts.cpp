#include "effect/kinds/body_effect_parts.h"

#include <cstring>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/effect/effect_handle.h"

namespace Effect {
namespace {

// Bit 0 of a character's state word: the character is shown.
constexpr uint32_t kBodyCharacterShown = 0x1;

Math::Matrix44 BuildHalfTurnY()
{
    float sine = 0.0f;
    float cosine = 0.0f;
    Math::SinCos(Math::kPi, &sine, &cosine);
    Math::Matrix44 turn = Math::IdentityMatrix();
    turn.r[0] = {cosine, 0.0f, -sine, 0.0f};
    turn.r[2] = {sine, 0.0f, cosine, 0.0f};
    return turn;
}

}  // namespace

AttachTargetKey ReadTargetKey(const void* attach)
{
    AttachTargetKey key;
    if (attach != nullptr)
        std::memcpy(&key, attach, sizeof(key));
    return key;
}

const Character::CharacterObject* FindBodyCharacter(const AttachTargetKey& key)
{
    if (key.category == kCutsceneObjectCategory)
        return nullptr;
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = key.id;
    return Character::CharacterManager::FindByKey(characterKey);
}

BodyTarget FindBodyTarget(const AttachTargetKey& key)
{
    BodyTarget target;
    if (key.category == kCutsceneObjectCategory) {
        target.found = IsTargetAvailable(key);
        target.visible = target.found;
        if (target.found)
            target.opacity = GetCutsceneObjectOpacity(key);
        return target;
    }
    const Character::CharacterObject* character = FindBodyCharacter(key);
    target.found = character != nullptr;
    if (character == nullptr)
        return target;
    target.visible = (character->flags & kBodyCharacterShown) != 0;
    if (key.category == kBodyCharacterCategory)
        target.opacity = character->GetOpacity();
    return target;
}

const Math::Matrix44& HalfTurnY()
{
    static const Math::Matrix44 turn = BuildHalfTurnY();
    return turn;
}

bool ReadCharacterJoint(const Character::CharacterObject& character, int32_t joint, Math::Matrix44* out)
{
    return Character::ReadJointMatrix(Character::ModelOf(character), joint, out);
}

bool ReadBodyJoint(const AttachTargetKey& key, int32_t joint, bool mirrored, Math::Matrix44* out)
{
    Math::Matrix44 matrix;
    bool read = false;
    if (key.category == kCutsceneObjectCategory)
        read = FindTargetJointMatrix(key, joint, &matrix);
    else if (const Character::CharacterObject* character = FindBodyCharacter(key))
        read = ReadCharacterJoint(*character, joint, &matrix);
    if (!read)
        return false;
    *out = mirrored ? Math::MatrixMultiply(HalfTurnY(), matrix) : matrix;
    return true;
}

Math::Matrix44 SurfaceMatrix(const Math::Vector4& normal, const Math::Vector4& position)
{
    Math::Vector4 up = normal;
    up.w = 0.0f;
    if (up.x == 0.0f && up.y == 0.0f && up.z == 0.0f)
        up = {0.0f, 1.0f, 0.0f, 0.0f};
    Math::Matrix44 basis;
    qmx::math::MakeBasisFromUpDirection(&basis, up);
    basis.r[3] = {position.x, position.y, position.z, 1.0f};
    return basis;
}

Math::Matrix44 GroundMatrix(const Math::Vector4& normal, bool halfTurn, const Math::Matrix44& world,
                            const Math::Vector4& position)
{
    Math::Matrix44 matrix = SurfaceMatrix(normal, {0.0f, 0.0f, 0.0f, 0.0f});
    matrix.r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (halfTurn)
        matrix = Math::MatrixMultiply(matrix, HalfTurnY());
    matrix = Math::MatrixMultiply(matrix, world);
    matrix.r[3] = {position.x, position.y, position.z, 1.0f};
    return matrix;
}

void ReleaseParts(BodyParts parts)
{
    for (BodyPart& part : parts) {
        // The instances may outlive the part in a draw queue's reference.
        BindEffectInstances(part.handle, nullptr);
        ReleaseEffectHandle(part.handle);
    }
}

bool AnyPartRunning(BodyParts parts)
{
    for (const BodyPart& part : parts)
        if (IsEffectHandleRunning(part.handle))
            return true;
    return false;
}

bool AnyPartHasHandle(BodyParts parts)
{
    for (const BodyPart& part : parts)
        if (part.handle != nullptr)
            return true;
    return false;
}

void BindParts(BodyParts parts)
{
    for (BodyPart& part : parts)
        BindEffectInstances(part.handle, &part.attachment);
}

void StopParts(BodyParts parts)
{
    for (BodyPart& part : parts)
        StopEffectHandle(part.handle);
}

void MuteParts(BodyParts parts)
{
    for (BodyPart& part : parts)
        SetEffectHandleFade(part.handle, 0.0f);
}

void ShowParts(BodyParts parts, bool shown)
{
    for (BodyPart& part : parts)
        SetEffectHandleShown(part.handle, shown);
}

void UpdateParts(BodyParts parts, float dt)
{
    for (BodyPart& part : parts)
        UpdateEffectHandle(part.handle, dt);
}

void PushParts(Graphics::RenderFrame* frame, EffectQueue queue, BodyParts parts)
{
    for (BodyPart& part : parts)
        PushEffectHandle(frame, queue, part.handle);
}

void StartParts(BodyParts parts)
{
    for (BodyPart& part : parts) {
        SetEffectHandleMatrix(part.handle, Math::IdentityMatrix());
        RewindEffectHandle(part.handle);
        StartEffectHandle(part.handle);
    }
}

void FadePart(BodyPart& part, bool visible, float opacity, bool stopped)
{
    if (part.handle == nullptr)
        return;
    part.fade.visible = visible;
    SetEffectHandleShown(part.handle, part.fade.value >= part.fade.threshold && visible);
    if (!stopped)
        part.fade.Step(part.handle, opacity);
}

bool BodyEffectsHidden()
{
    return Manager::GetInstance()->AreBodyEffectsHidden();
}

}  // namespace Effect
