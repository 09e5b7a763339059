// Effects that follow a joint: of a character or cutscene object (kind 1,
// Effect::DefaultAttachControlObject) or of a stage object (kind 10,
// Effect::StageAttachControlObject). Each update copies the target joint's
// world matrix into the object's attachment, which the instances follow
// from the first update on; a target that has gone away stops the effect.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_control_object.h"
#include "qmgl/model/model_attachment.h"

namespace Effect {

// A fixed matrix as a model attachment (the joint number is ignored).
class Attachment final : public qmgl::IModelAttachment {
public:
    void GetMatrix(int32_t, Math::Matrix44* out) const override { *out = matrix; }
    void GetInverseMatrix(int32_t, Math::Matrix44* out) const override;
    void MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const override;
    void GetTransform(int32_t, Math::Matrix44* out) const override { *out = matrix; }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return &matrix; }

    Math::Matrix44 matrix = IdentityValue();

private:
    static Math::Matrix44 IdentityValue();
};

// Points every instance of the handle at the attachment with joint 0 (null:
// at nothing); nothing for a null handle.
void BindEffectInstances(qmgl::CEffectHandle* handle, qmgl::IModelAttachment* target);

// The 8-byte key of an attach target: category 5 names a cutscene event
// object, any other category a character.
struct AttachTargetKey {
    int32_t type = 0;
    int16_t category = 0;
    uint16_t id = 0;
};
constexpr int16_t kCutsceneObjectCategory = 5;

// The joint's world matrix of a target; false when it does not exist.
bool FindTargetJointMatrix(const AttachTargetKey& key, int32_t joint, Math::Matrix44* out);
// Whether the target is there to follow: for category 5 whether the running
// cutscene has the event object, else whether the character exists and is
// available (bit 0 of its state word).
bool IsTargetAvailable(const AttachTargetKey& key);
// Cutscene objects are found through the running cutscene; without one
// installed (null) none is found.
using CutsceneJointFinder = bool (*)(const AttachTargetKey& key, int32_t joint, Math::Matrix44* out);
void SetCutsceneJointFinder(CutsceneJointFinder finder);

class DefaultAttachControlObject : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    ~DefaultAttachControlObject() override;
    // `attach`: the target's 8-byte key.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    bool bound = false;
    int32_t joint = 0;
    Attachment attachment;
    AttachTargetKey target;

protected:
    // Copies the target's joint matrix into the attachment and binds the
    // instances the first time; false (after a stop) without a target.
    bool Follow(bool found, const Math::Matrix44& matrix);
};

class StageAttachControlObject final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    // `attach`: a StageAttachParam.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    const uint32_t* objectKey = nullptr;  // the stage records' key (null: none)
    int32_t stageJoint = 0;
};

ControlObject* CreateDefaultAttachControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                int32_t kind);
ControlObject* CreateStageAttachControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                              int32_t kind);

}  // namespace Effect
