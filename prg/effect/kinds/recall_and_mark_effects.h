// Effects that mark places and things: the recall effect at a point in one
// of six looks, faded by a level and faded out over a given time when
// stopped (Effect::Yobimodoshi, kind 36), and the forbidden marks that
// follow an item or a character and light their surroundings with a point
// light (Effect::KindanItem, kind 37; Effect::KindanChara, kind 38).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_control_object.h"
#include "effect/frame/effect_point_light.h"
#include "effect/control/fade_controller.h"

namespace Effect {

// The recall record: the attach data of Initialize and the record of
// SetParam (32 bytes).
struct YobimodoshiRecord {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t variant = 0;  // look 0-5; 3-5 are drawn in the second queue
    float level = 1.0f;
    int32_t delay = 0;  // draw steps without drawing
    int32_t unused = 0;
};
static_assert(sizeof(YobimodoshiRecord) == 32);

class Yobimodoshi final : public DefaultControlObject {
public:
    static constexpr int32_t kVariantCount = 6;
    // The looks from this variant on go into the second queue.
    static constexpr int32_t kFirstSecondQueueVariant = 3;

    using DefaultControlObject::DefaultControlObject;
    // Starts the fade-out over `time` seconds (0 or less: at once).
    void Stop(float time) override;
    // `attach`: a YobimodoshiRecord. False without one, for a variant
    // outside 0-5 or when the data lacks the look.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // A new place, level and draw delay; the look and queue stay.
    void SetParam(const void* param) override;

    // The look's effect name; null outside 0-5.
    static const char* LookName(int32_t variant);

    bool fadingOut = false;
    float fadeOutTime = 1.0f;
    float fadeOutLeft = 1.0f;
    YobimodoshiRecord record;
    FadeController fade{1.0f, true, 0.01f, 2};
};

// The 8-byte key of the followed object (an item id or a character key).
struct KindanKey {
    int32_t type = 0;
    int16_t category = 0;
    int16_t id = 0;
};

class KindanMark : public DefaultControlObject {
public:
    static constexpr float kInnerRadius = 50.0f;
    static constexpr float kIntensity = 6.0f;

    KindanMark(int32_t kind, int32_t effectIndex, int32_t handle, const char* name, float outerRadius)
        : DefaultControlObject(kind, effectIndex, handle), m_name(name), m_outerRadius(outerRadius)
    {
    }
    // `attach`: the key. False without it, without the followed object or
    // when the data lacks the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Follows the object; once it is gone the emitters stop and the light
    // stays where it was.
    void Update(float dt) override;
    // The light first, then the handle into the main queue.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    KindanKey key;
    Graphics::PointLightRecord light;

protected:
    // The followed object's world matrix; false when it is gone.
    virtual bool FindFollowed(Math::Matrix44* out) const = 0;

private:
    const char* m_name;
    float m_outerRadius;
};

class KindanItem final : public KindanMark {
public:
    static constexpr float kOuterRadius = 150.0f;
    KindanItem(int32_t kind, int32_t effectIndex, int32_t handle);

protected:
    bool FindFollowed(Math::Matrix44* out) const override;
};

class KindanChara final : public KindanMark {
public:
    static constexpr float kOuterRadius = 180.0f;
    KindanChara(int32_t kind, int32_t effectIndex, int32_t handle);

protected:
    bool FindFollowed(Math::Matrix44* out) const override;
};

struct EffectNameSink;
// The names of kinds 36-38; false for another kind.
bool RecallAndMarkEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateYobimodoshi(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateKindanItem(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateKindanChara(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
