// Tool effects that follow something: a joint of a character or cutscene
// object (kind 6, drawn in the main or second queue, fading on a timed
// stop; kind 7 in the ghost queue with the target's ghost mask id and
// opacity on its particles; kind 8 in the height-map queue) or the running
// camera (kind 9, warmed up again after a camera cut). Each takes a
// ToolAttachEffectParam at creation.
//
// A target that has gone away stops the emitters at once; a target whose
// model lacks the joint (or has no model) leaves the effect where it was.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_attach_control_object.h"
#include "effect/particle/particle_hooks_state.h"
#include "effect/control/tool_effect_control_object.h"
#include "qmgl/model/camera.h"

namespace Effect {

// Where a tool attach target is this update: whether it exists, and whether
// its joint's world matrix could be had.
struct ToolTarget {
    bool found = false;
    bool placed = false;
    Math::Matrix44 joint;
};
ToolTarget FindToolTarget(const AttachTargetKey& key, int32_t joint);

// The ghost mask slot (1-32) of a target, 0 when it has none; and the
// opacity of a cutscene object. Installed by the post effects and the
// cutscene player (null: 0 for both).
using GhostSlotFinder = int32_t (*)(const AttachTargetKey& key);
void SetGhostSlotFinder(GhostSlotFinder finder);
// The installed finder's answer for the key (0 without a finder).
int32_t FindGhostSlot(const AttachTargetKey& key);
using CutsceneOpacityFinder = float (*)(const AttachTargetKey& key);
void SetCutsceneOpacityFinder(CutsceneOpacityFinder finder);
// A target's opacity by its category: the cutscene object's (category 5),
// the character's (category 1), 0 for any other category or when it is gone.
float GetTargetOpacity(const AttachTargetKey& key);

// The running camera's view that kind 9 follows (null: none). Tests install
// their own (null: the camera manager's active view).
using CameraViewSource = const qmgl::CCamera* (*)();
void SetCameraViewSource(CameraViewSource source);
// The installed cutscene opacity of a key (0 without a finder) and the view
// the effects measure camera distances from (the installed source, else the
// camera manager's active view; may be null).
float GetCutsceneObjectOpacity(const AttachTargetKey& key);
const qmgl::CCamera* GetEffectCameraView();

class ToolAttachEffectControlObject final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    ~ToolAttachEffectControlObject() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // StopOrFade.
    void Stop(float time) override;
    // Main or second queue, without the draw delay.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    Attachment follow;  // what the instances follow
    ToolEffectParam param;
    AttachTargetKey toolTarget;
    ToolFade fade;
};

// The joint-following tool kinds without fade or colour (7 and 8).
class ToolJointEffectControlObject : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    ~ToolJointEffectControlObject() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    Attachment attachment;
    ToolEffectParam param;
    AttachTargetKey target;
    int32_t joint = 0;
    bool bound = false;

protected:
    // Finds the target, stops without one, places and (on the first update
    // that finds it) binds; the target as found.
    ToolTarget Follow();
    // The step that ends Initialize: the kind's own update (kind 8).
    virtual void FirstStep() { Update(kToolStep); }
};

class ToolAttachGhostEffectControlObject final : public ToolJointEffectControlObject {
public:
    using ToolJointEffectControlObject::ToolJointEffectControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    ~ToolAttachGhostEffectControlObject() override;

protected:
    // Only the handle advances: the target is first looked for (and the
    // instances bound) by the first update of the manager's job.
    void FirstStep() override;

public:

    uint8_t maskId = 0;
    float opacity = 1.0f;
    GhostMaskState ghostState;
};

class ToolAttachHeightmapEffectControlObject final : public ToolJointEffectControlObject {
public:
    using ToolJointEffectControlObject::ToolJointEffectControlObject;
    void QueueDraw(Graphics::RenderFrame* frame) override;
};

class ToolAttachCameraEffectControlObject final : public DefaultControlObject {
public:
    // The eye may jump this far between two updates without a re-warm.
    static constexpr int32_t kRewarmSteps = 120;

    using DefaultControlObject::DefaultControlObject;
    ~ToolAttachCameraEffectControlObject() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Follows the running camera; without one the effect only advances.
    // The first update has no previous eye and never re-warms.
    void Update(float dt) override;

    ToolEffectParam param;
    float previousEye[4] = {};
    bool hasPreviousEye = false;
    qmgl::CCamera camera;
    ToolColourState colourState;  // the override only: this kind has no fade
};

// Kinds 6 to 9.
ControlObject* CreateToolAttachEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                   int32_t kind);
ControlObject* CreateToolAttachGhostEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                        int32_t kind);
ControlObject* CreateToolAttachHeightmapEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                            int32_t kind);
ControlObject* CreateToolAttachCameraEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                         int32_t kind);

}  // namespace Effect
