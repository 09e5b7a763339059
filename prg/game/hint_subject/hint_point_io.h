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
    // The zone id the player stands in; -1 when it stands in no area or no
    // story runs (the zone test then passes).
    virtual int32_t GetPlayerZone();
    // Whether the player stands in story event area `area`; true when the
    // area does not exist.
    virtual bool IsPlayerInEventArea(int32_t area);
    // The zone id of the area that holds `position`, -1 none.
    virtual int32_t GetZoneAt(const Math::Vector4& position);
    // The translation of the character's joint matrix; false (out
    // untouched) without the character or the joint in its joint map.
    virtual bool GetJointPosition(const ObjectKey& character, int32_t joint, Math::Vector4* out);
    // A character's visibility value, or an item's two, and the fade timer
    // reset to its stopped state; an item first loses its own effect.
    virtual void SetPresentedVisibility(const ObjectKey& object, float visibility);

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
