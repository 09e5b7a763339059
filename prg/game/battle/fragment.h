// Game::Battle::Fragment: the work of one spirit fragment item (kind 4 "FRAGMENT"),
// released by a ghost. It waits, scatters from a joint of its source ghost,
// drifts around it, and then returns into it (healing it), is captured by
// the Finder, goes to a collector, or turns into a projectile. The motion
// of the first phases is its control's (fragment_controls.h, chosen by the
// fragment type); the shared phases (capture, vanish, return, absorbed) and
// the helpers the controls use are here.
//
// States: 1 waiting, 2 scattering, 3 captured, 4 vanishing, 5 drifting,
// 6 held, 7 returning, 8 absorbed, 0 finished (removed by the manager).
//
// Thread rules: the update thread builds, updates and destroys fragments.
// Its effects run on the effect scheduler thread and read the fragment only
// through the fragment manager's registry (FindFragment): the fragment files
// its record (id, state, position, source ghost) there when it is built and
// at the end of each update, and withdraws it in its destructor before
// anything is freed.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/fragment_spawn_desc.h"
#include "item/item_object.h"

namespace Item {
struct FragmentTarget;
}

namespace Game::Battle {

class FragmentControlBase;

// The creation record, in the ghost battle's names: offset = scatter
// offset, approachDivisor = smoothing, stayTime = life time, hasTarget =
// use item position, target = source, targetJoint = source joint, origin =
// local offset, controlFlag = orbit centre kind, controlKind = fragment
// type, angle1 = tilt, angle2 = swing rate, controlValue = spare value,
// angularSpeed = ring speed, type = mode, gatherJoint = target joint,
// extra1 = retarget interval, extra2 = swing step.
using FragmentParam = Game::Battle::FragmentSpawnDesc;

// The item kind under which fragments are filed.
constexpr int32_t kItemKindFragment = 4;

class Fragment final : public Item::ItemWork {
public:
    static const Item::WorkTypeTag kTypeTag;
    // The manager makes no fragment while this many live.
    static constexpr int32_t kLiveLimit = 50;
    // Effect creator kinds.
    static constexpr int32_t kMainEffectKind = 41;
    static constexpr int32_t kFaceEffectKind = 42;
    static constexpr int32_t kNoticeEffectKind = 43;
    static constexpr int32_t kAttractEffectKind = 44;
    static constexpr int32_t kYomiEffectKind = 45;
    // The source's character effect of a mode-1 arrival.
    static constexpr uint32_t kMarkEffect = 46;
    static constexpr uint32_t kMarkFlag = 0x20000;
    // What a return into the source heals.
    static constexpr int32_t kHealAmount = 10;

    // A fragment item from the game arena, filed first without an owner
    // and then moved under `owner`; null when it cannot be made.
    static Fragment* Create(const FragmentParam& param, Character::CharacterObject* owner);
    static int32_t GetLiveCount();
    static Fragment* FromItem(const Item::ItemObject* item) { return Item::GetTypedWork<Fragment>(item); }

    explicit Fragment(const FragmentParam& param);
    ~Fragment() override;
    Fragment(const Fragment&) = delete;
    Fragment& operator=(const Fragment&) = delete;

    bool Attach(Character::CharacterObject* owner, Item::ItemObject* item) override;
    void Detach(Character::CharacterObject* owner, Item::ItemObject* item) override;
    void Draw(Graphics::RenderFrame*, Item::ItemObject*) override {}
    bool Update(float dt, Item::ItemObject* item) override;

    // Life time not negative, and expire now set or clock past life time
    // plus the extension (IsPastLifetime: without the extension).
    bool IsExpired() const;
    bool IsAboutToExpire() const;
    bool IsPastLifetime() const;

    // The local offset through the joint's world matrix, less the
    // character's position; x and z cleared for types 2 and 3. Zero
    // without a character.
    static Math::Vector4 ComputeJointOffset(const Character::CharacterObject* character, int32_t joint,
                                            const Math::Vector4& localOffset, int32_t fragmentType);
    // Sends the fragment into `character` at a joint slot (negative: a
    // random one other than slot 0).
    void BeginReturnTo(Character::CharacterObject* character, int32_t slot);
    // The ghost battle's name for it: the fragment flies to one of the
    // ghost's six gather points (negative: a random one).
    void SendToGhost(Character::CharacterObject* ghost, int32_t point) { BeginReturnTo(ghost, point); }
    void SetControlTimer(float value);
    float GetControlTimer() const;

    // --- what the controls share ---
    // The common return start; `fallback` is the end without a source.
    void BeginReturn(const Math::Vector4& fallback);
    // States 3, 4, 7, 8.
    int32_t Capture(float dt, Item::ItemObject* item);
    int32_t Vanish(float dt);
    int32_t Return(float dt, Item::ItemObject* item);
    int32_t Absorbed(float dt, Item::ItemObject* item);
    // Each set, unfinished effect stopped with the default fade; handles kept.
    void StopEffects();
    // A slot 0-5 whose joint the character has, other than `excluded`
    // (random among them), 0 when none.
    static int32_t PickReturnJoint(const Character::CharacterObject* character, int32_t excluded);

    Character::CharacterObject* GetSource() const { return m_source.character; }
    Character::CharacterObject* GetCollector() const { return m_collector.character; }
    void SetCollector(Character::CharacterObject* collector);
    // The ghost this fragment called up (fragment_called_ghosts); null
    // leaves the handle empty.
    Character::CharacterObject* GetSpawnedGhost() const { return m_spawnedGhost.character; }
    void SetSpawnedGhost(Character::CharacterObject* ghost);
    // The source's joint matrix; identity without a source or the joint.
    Math::Matrix44 SourceJointMatrix(int32_t joint) const;
    // The joint's world translation less the source's position (zero
    // without the joint or the source).
    Math::Vector4 SourceJointOffset(int32_t joint) const;
    Math::Vector4 SourcePosition() const;
    // 50 to 150 by the distance between the player character and the source.
    float DistanceScale() const;
    // The rotation about Y that turns +Z towards the player character.
    Math::Matrix44 FacePlayer(const Math::Vector4& point) const;
    Math::Vector4 RingPoint(float radius, float tilt, float speed) const;
    // The expiry test at the end of Scatter and Drift: 7 (after BeginReturn
    // unless a collector is set) or `next`.
    int32_t CheckExpiry(int32_t next, const Math::Vector4& fallback);

    const FragmentParam& GetParam() const { return param; }
    int32_t GetMode() const { return param.type; }
    int32_t GetFragmentType() const { return param.controlKind; }
    int32_t GetTargetJoint() const { return targetJoint; }
    void SetTargetJoint(int32_t joint) { targetJoint = joint; }
    Item::FragmentTarget* GetTargetRecord() const { return m_target; }
    Item::ItemObject* GetItem() const { return m_item; }
    FragmentControlBase* GetControl() const { return m_control; }
    int32_t GetId() const { return m_published.id; }
    // Whether its item shows a model (the source's FRAGMENT sub-model).
    bool HasModel() const { return m_item != nullptr && m_item->model.model != nullptr; }

    FragmentParam param;
    int32_t state = 1;
    int32_t mainEffect = -1;
    int32_t faceEffect = -1;
    int32_t noticeEffect = -1;
    Math::Vector4 worldPosition{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t ghostSlot = 0;
    Math::Vector4 emissionOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 relativePosition{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 driftCenter{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 aimPoint{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 spinAxis{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 scatterTarget{0.0f, 0.0f, 0.0f, 0.0f};
    float spinSpeed = 0.0f;
    float spinAngle = 0.0f;
    float radiusFactor = 1.0f;
    float radiusDecay = 0.0f;
    uint8_t nearHands = 0;
    int32_t targetJoint = 0;
    int32_t handJoint = 0;
    Math::Vector4 returnStart{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 returnEnd{0.0f, 0.0f, 0.0f, 0.0f};
    float returnTimer = 0.0f;
    float returnAcceleration = 0.0f;
    int32_t returnJointSlot = 0;
    float lifeExtension = 0.0f;
    float collectorDelay = 0.0f;
    uint8_t expireNow = 0;
    float clock = 0.0f;
    float stateTimer = 0.0f;

private:
    void Publish();
    int32_t CreateBoundEffect(int32_t slot, int32_t kind, int32_t set);
    // Joint slot 0-5 to its joint.
    static int32_t ReturnJoint(int32_t slot);

    FragmentControlBase* m_control = nullptr;
    Item::FragmentTarget* m_target = nullptr;
    Character::CharacterHandle m_source;
    Character::CharacterHandle m_collector;
    Character::CharacterHandle m_spawnedGhost;
    Item::ItemObject* m_item = nullptr;
    Game::Battle::SpiritFragment m_published;  // what the effects are bound to and read
};

}  // namespace Game::Battle
