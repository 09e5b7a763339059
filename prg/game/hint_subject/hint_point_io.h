// Game::HintSubject::HintPointIo: what hint points ask of the world - the
// player and its Finder, zones and event areas, followed joints, presented
// objects, the hint's effect and its positional sound. The default reads
// the player object and the character manager and plays through the effect
// and sound-effect managers; tests install their own.
//
// Thread rules: update thread only; SetHintPointIo while no hint updates.
#pragma once
#include <cstdint>

#include "game/hint_subject/hint_point.h"

namespace Game::HintSubject {

// The first key of a hint's sound (the second is the hint's id) and its fade.
constexpr int32_t kHintSoundKey = 2;
constexpr uint32_t kHintSoundFadeMs = 500;
constexpr int32_t kHintSoundPriority = 2;

class HintPointIo {
public:
    virtual ~HintPointIo() = default;

    // The player's character position; false without a player character.
    virtual bool GetPlayerPosition(Math::Vector4* out);
    // Whether a player object exists, its Finder raised and its roll.
    virtual bool HasPlayerObject();
    virtual bool IsFinderRaised();
    virtual float GetFinderRoll();
    // The zone (room) id of the route area the player stands in, looked up
    // from its position starting at its current area; -1 without a story
    // manager, a player character or an area (the zone test then passes).
    virtual int32_t GetPlayerZone();
    // Whether the player stands in the story data's event area (event box)
    // `area`; true when the area does not exist, false without a player
    // character.
    virtual bool IsPlayerInEventArea(int32_t area);
    // The zone (room) id of the route area that holds `position`, -1 none.
    virtual int32_t GetZoneAt(const Math::Vector4& position);
    // The translation of the character's joint matrix; false (out
    // untouched) without the character or the joint in its joint map.
    virtual bool GetJointPosition(const ObjectKey& character, int32_t joint, Math::Vector4* out);
    // A character's visibility value (its transparency), or an item's two
    // (its main- and forward-pass alphas), and its fade timer reset to the
    // stopped state; nothing for an object that is not found.
    virtual void SetPresentedVisibility(const ObjectKey& object, float visibility);
    // A presented item loses a running effect of its own (destroyed).
    virtual void DestroyPresentedEffect(const ObjectKey& object);

    // The kind-36 effect: a handle or -1.
    virtual int32_t CreateEffect(const HintEffectParams& params);
    virtual void StopEffect(int32_t handle, float fade);
    virtual void SetEffectParams(int32_t handle, const HintEffectParams& params);
    // A positional sound keyed (kHintSoundKey, key2); the slot key or 0.
    virtual int32_t PlaySound(int32_t id, const Math::Vector4& position, int32_t key2);
    virtual void StopSound(int32_t key2);
};

// Never null.
HintPointIo& GetHintPointIo();
// Null restores the default.
void SetHintPointIo(HintPointIo* io);

}  // namespace Game::HintSubject
