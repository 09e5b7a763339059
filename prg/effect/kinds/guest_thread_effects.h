// The guest character's thread effects, which start at joint 217 of its
// model: a thread on the joint that switches itself off while the player's
// motion is of kind 2 or a registered ghost is in act mode 2
// (Effect::ZavuroYukari, kind 27), and a connected thread whose second part
// starts beside the joint and is stretched and turned toward an anchor
// fixed at creation (Effect::ZavuroYukariCon, kind 26).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_attach_control_object.h"

namespace Effect {

// The joint both threads start at.
constexpr int32_t kGuestThreadJoint = 217;

class ZavuroYukari final : public DefaultControlObject {
public:
    // The act mode and motion kind that switch the thread off.
    static constexpr int32_t kStopActMode = 2;
    // The search-target kind of ghosts.
    static constexpr int32_t kGhostSearchKind = 1;

    using DefaultControlObject::DefaultControlObject;
    ~ZavuroYukari() override;
    // `attach`: the target's 8-byte key. False without it or without the
    // effect. The instances are not started here.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    Attachment attachment;
    AttachTargetKey target;
    bool bound = false;
};

class ZavuroYukariCon final : public DefaultControlObject {
public:
    // The start of the second part in the frame of joint 217.
    static constexpr float kStartOffset[3] = {-3.1187f, 4.4937f, 0.1328f};
    // The second part is shortened to this for anchors within kShortLength
    // and kept whole from kFullLength.
    static constexpr float kShortStretch = 0.2f;
    static constexpr float kShortLength = 100.0f;
    static constexpr float kFullLength = 1000.0f;
    // The anchor takes the height of this joint of the target.
    static constexpr int32_t kAnchorHeightJoint = 20;

    using DefaultControlObject::DefaultControlObject;
    ~ZavuroYukariCon() override;
    bool IsFinished() override;
    void Stop(float time) override;
    // `attach`: the target's 8-byte key. False without it or when the data
    // lacks a part. The instances are not started here.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    // The stretch of the second part for a thread of that length.
    static float Stretch(float length);
    // The second part's placement from joint 217's matrix and the anchor.
    static Math::Matrix44 ThreadMatrix(const Math::Matrix44& joint, const Math::Vector4& anchor);

    bool bound = false;
    qmgl::CEffectHandle* effectHandles[2] = {nullptr, nullptr};
    Attachment attachments[2];
    AttachTargetKey target;
    Math::Vector4 anchor{0.0f, 0.0f, 0.0f, 0.0f};
};

struct EffectNameSink;
// The names of kinds 26 and 27; false for another kind.
bool GuestThreadEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateZavuroYukari(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateZavuroYukariCon(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
