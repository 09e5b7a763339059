#include "effect/control/default_attach_control_object.h"

#include <cstring>

#include "character/character_manager.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"

namespace Effect {
namespace {

CutsceneJointFinder g_cutsceneJointFinder = nullptr;
// Bit 0 of a character's state word: the character is available (shown).
constexpr uint32_t kCharacterAvailable = 0x1;

}  // namespace

void BindEffectInstances(qmgl::CEffectHandle* handle, qmgl::IModelAttachment* target)
{
    if (handle == nullptr)
        return;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
        handle->GetInstance(i)->SetAttachTarget(target, 0);
}

Math::Matrix44 Attachment::IdentityValue()
{
    return Math::IdentityMatrix();
}

void Attachment::GetInverseMatrix(int32_t, Math::Matrix44* out) const
{
    Math::Vector4 determinant;
    *out = Math::MatrixInverse(&determinant, matrix);
}

void Attachment::MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const
{
    *out = Math::MatrixMultiply(in, matrix);
}

void SetCutsceneJointFinder(CutsceneJointFinder finder)
{
    g_cutsceneJointFinder = finder;
}

bool IsTargetAvailable(const AttachTargetKey& key)
{
    if (key.category == kCutsceneObjectCategory) {
        Math::Matrix44 unused;
        return g_cutsceneJointFinder != nullptr && g_cutsceneJointFinder(key, 0, &unused);
    }
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = key.id;
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    return character != nullptr && (character->flags & kCharacterAvailable) != 0;
}

bool FindTargetJointMatrix(const AttachTargetKey& key, int32_t joint, Math::Matrix44* out)
{
    if (key.category == kCutsceneObjectCategory)
        return g_cutsceneJointFinder != nullptr && g_cutsceneJointFinder(key, joint, out);
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = key.id;
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    if (character == nullptr)
        return false;
    const Character::TransformSourceTable* table = character->GetTransformTable();
    *out = table != nullptr && table->getJointMatrix != nullptr ? table->getJointMatrix(character, joint)
                                                                : Math::IdentityMatrix();
    return true;
}

DefaultAttachControlObject::~DefaultAttachControlObject()
{
    // The instances may outlive this object in a draw queue's reference.
    BindEffectInstances(effectHandle, nullptr);
}

bool DefaultAttachControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr)
        std::memcpy(&target, attach, sizeof(target));
    return StartAt(data, Math::IdentityMatrix());
}

bool DefaultAttachControlObject::Follow(bool found, const Math::Matrix44& matrix)
{
    if (!found) {
        Stop(-1.0f);
        return false;
    }
    attachment.matrix = matrix;
    if (!bound) {
        BindEffectInstances(effectHandle, &attachment);
        bound = true;
    }
    return true;
}

void DefaultAttachControlObject::Update(float dt)
{
    Math::Matrix44 matrix;
    const bool found = FindTargetJointMatrix(target, joint, &matrix);
    Follow(found, matrix);
    UpdateEffectHandle(effectHandle, dt);
}

bool StageAttachControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr) {
        const StageAttachParam& param = *static_cast<const StageAttachParam*>(attach);
        objectKey = param.key;
        stageJoint = param.joint;
    }
    return StartAt(data, Math::IdentityMatrix());
}

void StageAttachControlObject::Update(float dt)
{
    Math::Matrix44 matrix = Math::IdentityMatrix();
    const Stage::StageObject* object = Stage::FindStageObjectByKey(objectKey);
    if (object != nullptr) {
        matrix = object->GetWorldMatrix();
        object->GetJointMatrix(stageJoint, &matrix);
    }
    Follow(object != nullptr, matrix);
    UpdateEffectHandle(effectHandle, dt);
}

ControlObject* CreateDefaultAttachControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DefaultAttachControlObject>(kDefaultAttachControlObject, effectIndex, handle);
}

ControlObject* CreateStageAttachControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<StageAttachControlObject>(kStageAttachControlObject, effectIndex, handle);
}

}  // namespace Effect
