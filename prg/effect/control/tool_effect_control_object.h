// Tool effects: authored effects placed from a transform record that comes
// with the creation request (cutscene timelines, model effect records).
// Kind 4 stands at a fixed world transform and fades out on a timed stop;
// kind 5 is the same placement drawn into the height-map queue.
//
// The colour override (kinds 4, 6 and 9) and the fade reach the particles
// through a per-particle hook (ApplyToolColour holds its rule).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_control_object.h"
#include "effect/particle/particle_hooks_state.h"

namespace Effect {

// The creation record of kinds 4 and 5.
struct ToolEffectParam {
    int32_t preRoll = 0;     // 1/30 s steps in place of a plain start
    int32_t fadeLength = 0;  // initial fade duration (s)
    int32_t unused = 0;
    int32_t secondQueue = 0;  // byte 0: 1 draws into the second queue
    float position[4] = {};
    float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int32_t colour[4] = {-1, -1, -1, -1};  // red, green, blue, alpha (alpha not applied)
};

// The creation record of kinds 6 to 9: the target (a pointer to its 8-byte
// key; a character object serves, its key being its first field) and the
// joint, then the fields of ToolEffectParam (the position is an offset from
// the joint). Kind 9 ignores the target and the joint.
struct ToolAttachEffectParam {
    const void* target = nullptr;
    int32_t joint = 0;
    int32_t unused = 0;
    ToolEffectParam tool;
};

constexpr float kToolStep = 1.0f / 30.0f;

// diag(scale) x rotation, with the position as translation row.
Math::Matrix44 ToolLocalTransform(const float position[4], const float scale[4], const float rotation[4]);

// One particle as the colour hook sees it: colour bytes in the order blue,
// green, red, alpha, and the float channels the emitter has (null: none).
struct ToolParticleColour {
    uint8_t bytes[4] = {};
    float* red = nullptr;
    float* green = nullptr;
    float* blue = nullptr;
    float* alpha = nullptr;
    const float* baseAlpha = nullptr;
};
// Red, green and blue overrides other than -1 replace the byte and set the
// float channel to override / 255; while fading the alpha follows the
// ratio (times the float alpha, or times the base alpha without one).
void ApplyToolColour(ToolParticleColour& particle, const int32_t colour[4], bool fading, float ratio);

// The particle fade of kinds 4 and 6: a timed stop starts it, each update
// counts it down to 0, and the colour hook reads its ratio (with the
// colour override) from `colour`.
struct ToolFade {
    float duration = 0.0f;
    float remaining = 0.0f;
    float ratio = 1.0f;
    bool fading = false;
    ToolColourState colour;

    // Duration := the record's fade length; nothing fades yet.
    void Reset(int32_t length);
    void Begin(float time);
    void Step(float dt);
};
// A stop of 0 or less stops the emitters at once; a positive time fades
// the particles out over it while the emitters go on.
void StopOrFade(qmgl::CEffectHandle* handle, ToolFade& fade, float time);

// A camera-following effect warms up again after a cut: a move of more
// than 100 between two updates.
bool IsCameraCut(const float previousEye[3], const float eye[3]);

class ToolEffectControlObject : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    // Removes the colour hooks that carry this object.
    ~ToolEffectControlObject() override;
    // `attach`: a ToolEffectParam.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // StopOrFade.
    void Stop(float time) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    ToolEffectParam param;
    ToolFade fade;

protected:
    void Place();
};

class ToolHeightmapEffectControlObject final : public ToolEffectControlObject {
public:
    using ToolEffectControlObject::ToolEffectControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override { DefaultControlObject::Update(dt); }
    void Stop(float time) override { DefaultControlObject::Stop(time); }
    void QueueDraw(Graphics::RenderFrame* frame) override;
};

ControlObject* CreateToolEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateToolHeightmapEffectControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                      int32_t kind);

}  // namespace Effect
