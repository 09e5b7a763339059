// A character's wetness and the rain on the Finder: water dripping from 13
// points of a wet body (kind 11), dark water dripping from a black-wet
// player (14), rain splashing off head and shoulders (18), rain drops on the
// raised Finder (12) and dark water on the Finder (13). Attach data: the
// 8-byte key of a character or of a cutscene object.
//
// Without a player object or player character the Finder counts as lowered
// and the player as out of the rain.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"

namespace Effect {

struct EffectNameSink;

// The row of names of a character type: type 1 row 0, 3 row 1, 4 row 2, 5
// row 3, any other type row 0.
int32_t WetnessRowOfType(int32_t type);
// The row of names of a key: its type's, and row 0 for every cutscene object.
int32_t WetnessRow(const AttachTargetKey& key);
// The name with "VOZ" replaced by the row's body code.
void WetnessName(char (&out)[48], const char* rowZeroName, int32_t row);

struct WetPoint {
    const char* name;  // row 0
    int32_t joint;
    bool turned;
};

// Kinds 11 and 14: 13 points that follow their joints and fade with the
// target's opacity; hidden while the Finder is raised.
class PlayerWetDrop : public DefaultControlObject {
public:
    static constexpr int32_t kPoints = 13;

    PlayerWetDrop(int32_t kind, int32_t effectIndex, int32_t handle, const WetPoint* table, bool hideWithBody)
        : DefaultControlObject(kind, effectIndex, handle), table(table), hideWithBody(hideWithBody)
    {
    }
    ~PlayerWetDrop() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    const WetPoint* table;
    bool hideWithBody;
    BodyPart parts[kPoints];
    AttachTargetKey target;
    bool stopped = false;
    bool bound = false;
};

class PlayerRainSplash final : public DefaultControlObject {
public:
    static constexpr int32_t kHandles = 6;  // set 0: 0-2 ("b"), set 1: 3-5 ("c")
    // Rain counts from this one use the "c" set.
    static constexpr uint32_t kHeavyRainCount = 4000;

    using DefaultControlObject::DefaultControlObject;
    ~PlayerRainSplash() override;
    bool IsFinished() override { return false; }
    void Stop(float) override {}
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart parts[kHandles];
    AttachTargetKey target;
    bool shown = false;
    bool bound = false;
    int32_t set = 0;
    bool finderRaised = false;
};

class PlayerWetFinder final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    float level = 1.0f;
    bool active = false;
};

class PlayerBlackWetFinder final : public DefaultControlObject {
public:
    static constexpr float kGoalLevel = 0.2f;

    using DefaultControlObject::DefaultControlObject;
    ~PlayerBlackWetFinder() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart parts[2];  // lowered, raised
    AttachTargetKey target;
    float level = 1.0f;
    float goalLevel = kGoalLevel;
    int32_t shownIndex = 0;
    bool stopped = false;
};

// The names of kinds 11-14 and 18 for a character type; false for another
// kind.
bool WetnessEffectNames(int32_t kind, int32_t type, const EffectNameSink& sink);

ControlObject* CreatePlayerWetDrop(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerBlackWetAura(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerRainSplash(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerWetFinder(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerBlackWetFinder(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
