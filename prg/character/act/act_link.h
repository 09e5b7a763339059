// Character::ActLink: the coupling of two characters during a grasp (an
// enemy or ghost seizing the player or a companion), one record inside
// every character; and the static grasp parameter tables, one per kind of
// victim, keyed by (attacker type, attacker motion).
//
// A link refers to its partner by a plain pointer, so it listens for the
// release event: when its partner (or its own character) is released it
// forgets that character, stops following it and never cleans it later.
//
// Used on the update thread only.
#pragma once
#include <cstdint>

#include "character/character_events.h"
#include "system/typed_event_handler.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

// Frames of the grasp phases are counted at 30 a second.
constexpr float kActLinkFrameTime = 0.033333335f;
// The reach of a reset link.
constexpr float kActLinkDefaultReach = 150.0f;

struct ActLinkParam {
    int32_t attackerType;
    int32_t attackerMotion;
    int32_t attackerMotion1;
    int32_t victimMotion1;
    int32_t attackerMotion2;
    int32_t victimMotion2;
    const char* attackerCamera;  // null: none
    const char* victimCamera;
    uint8_t victimFlag;
    uint8_t holdFlag;
    int32_t forcedTargetId;      // -1: the first entry of the target set
    Math::Vector4 forcedTargetPosition;
    Math::Vector4 graspOffset;
    float reach;
    int32_t mode;
    int32_t phase1Frames;
    int32_t phase2Frames;
};

struct ActLinkParamTable {
    const ActLinkParam* records;
    int32_t count;
};

// The first record of the victim type's table for the attacker and its
// motion; null when the victim has no table or the table no such record.
const ActLinkParam* FindActLinkParam(int32_t attackerType, int32_t victimType, int32_t attackerMotion);
ActLinkParamTable GetActLinkParamTable(int32_t victimType);

class ActLink final : public stxx::typed_event_handler<CharacterReleaseEvent> {
public:
    ActLink() { Clear(); }
    ~ActLink() override = default;

    void Clear();
    // Couples this link (of `self`) to `partner` by the record: the motion
    // pairs seen from this side, the record's values copied.
    void Begin(const Math::Matrix44& matrix, uint8_t victimFlag, bool attackerSide, CharacterObject* self,
               CharacterObject* partner, const ActLinkParam& param);
    // The grasp has taken hold: linked ends, holding begins.
    void Hold();
    // A holding link follows: the attacker's side takes the partner's world
    // matrix, the victim's side its own character's.
    void Follow();
    void Reset();
    // The owning character goes: a holding link resets its partner's link.
    void Destroy();

    void Handle(const CharacterReleaseEvent& event) override;

    Math::Matrix44 matrix;
    CharacterObject* self;
    CharacterObject* partner;
    int32_t ownMotion1, partnerMotion1, ownMotion2, partnerMotion2;
    uint8_t victimFlag;
    uint8_t attackerSide;
    uint8_t linked;
    uint8_t holding;
    const char* attackerCamera;
    const char* victimCamera;
    float reach, reach2;
    int32_t mode;
    float phase1Time;
    float phase2Time;
    uint8_t holdFlag;
    int32_t forcedTargetId;
    Math::Vector4 forcedTargetPosition;
    Math::Vector4 graspOffset;
};

}  // namespace Character
