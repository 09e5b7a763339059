// The fixed events of some character types' motions: the shutter-chance
// curve a motion start selects, the speed some motions start with, ground
// contacts, the cloth and look-at holds of the playable types, and a few
// effects and sounds. Other types and motions have none.
#include <cstdint>

#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/motion/animation/motion_ground_effects.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace Character {
namespace {

struct ScriptedStartRow {
    int32_t firstType;
    int32_t lastType;
    int32_t motion;
    int32_t curve;  // -1: no curve
    float speed;    // 0: no speed
};

const ScriptedStartRow kScriptedStartRows[] = {
    {28, 29, 23, 1, 0.0f},
    {30, 35, 27, 6, 0.0f},    {30, 35, 28, 7, 0.0f},    {30, 35, 29, 8, 0.0f},
    {30, 35, 51, 9, 0.0f},    {30, 35, 76, 10, 0.0f},
    {30, 35, 18, -1, 4.0f},   {30, 35, 19, -1, 4.0f},   {30, 35, 20, -1, 4.0f},
    {36, 36, 24, 15, 0.0f},   {36, 36, 25, 16, 0.0f},   {36, 36, 28, 11, 0.0f},   {36, 36, 29, 12, 0.0f},
    {36, 36, 30, 13, 0.0f},   {36, 36, 31, 14, 0.0f},   {36, 36, 32, 17, 0.0f},   {36, 36, 33, 18, 0.0f},
    {40, 40, 17, 20, 0.0f},   {40, 40, 18, 21, 0.0f},   {40, 40, 20, 22, 0.0f},   {40, 40, 21, 23, 0.0f},
    {40, 40, 22, 24, 0.0f},   {40, 40, 32, 25, 0.0f},
    {68, 68, 6, 142, 0.0f},   {68, 68, 7, 143, 0.0f},
};

// The walking and running motions of type 1 touch the ground twice.
constexpr int32_t kFootstepType = 1;
const int32_t kQuickStepMotions[] = {15,  18,  21,  27,  47,  50,  235, 238, 241,
                                     258, 261, 264, 286, 289, 292, 302, 305, 308};
const int32_t kSlowStepMotions[] = {24, 30, 36, 42, 53, 56, 244, 268, 296, 311};
constexpr float kQuickStepTimes[2] = {2.0f / 30.0f, 0.8f};
constexpr float kSlowStepTimes[2] = {0.2f, 0.6f};

template <size_t N>
bool ScriptedMotionIn(const int32_t (&motions)[N], int32_t motion)
{
    for (int32_t m : motions)
        if (m == motion)
            return true;
    return false;
}

// The cloth and look-at holds: the types whose holds end with the motions
// that keep them, and what each motion does.
constexpr int32_t kHoldTypeMain = 1;
constexpr int32_t kHoldTypeGuest = 3;
constexpr int32_t kHoldTypeFigure = 18;
// Type 1: motions that keep a held cloth, and ones that reset it at the start.
const int32_t kClothKeepMotions[] = {150, 152, 153, 200, 203, 204};
const int32_t kClothResetMotions[] = {59, 63};
// Types 1 and 3: held from 0.1 s to the end.
constexpr int32_t kClothHoldMotion = 151;
constexpr float kHoldStart = 0.1f;
// Type 3: cloth and look-at held from 0.1 s to 5/3 s.
constexpr float kGuestHoldEnd = 5.0f / 3.0f;
bool IsGuestHoldMotion(int32_t m) { return (m >= 493 && m <= 498) || (m >= 501 && m <= 506); }
// Type 18: the look-at held for the whole motion.
bool IsFigureLookMotion(int32_t m) { return m >= 128 && m <= 132; }
// The cloth state of a resting cloth, and of one held still.
constexpr int32_t kClothStateFree = 1;
constexpr int32_t kClothStateHeld = 0;

// Type 5's motion 299 at 1 s: the paired loop sounds and effect 26.
constexpr int32_t kSoundType = 5;
constexpr int32_t kSoundMotion = 299;
constexpr int32_t kSoundMotionNext = 300;
constexpr float kSoundTime = 1.0f;
constexpr uint32_t kSoundMotionEffect = 26;
// Type 40: effect 73 of its data slot at the start of motion 1 (until
// frame 150) and at 3 s into motion 2.
constexpr int32_t kFlareType = 40;
constexpr int32_t kFlareSlot = 109;
constexpr uint32_t kFlareEffect = 73;
constexpr float kFlareUntilFrame = 150.0f;
constexpr float kFlareLateTime = 3.0f;

}  // namespace

void CharacterAnimationObject::RunHoldEvents(CharacterObject* character, float advance, bool started)
{
    const int32_t type = character->GetType();
    const float p = m_position;
    const auto at = [p, advance](float t) { return p < t && t <= p + advance; };
    bool keepCloth = false;
    bool keepLook = false;
    if (type == kHoldTypeMain && ScriptedMotionIn(kClothKeepMotions, m_motionId))
        keepCloth = true;
    if (type == kHoldTypeMain && started && ScriptedMotionIn(kClothResetMotions, m_motionId))
        character->ResetCloth();
    if ((type == kHoldTypeMain || type == kHoldTypeGuest) && m_motionId == kClothHoldMotion) {
        if (at(kHoldStart)) {
            character->ResetClothToState(kClothStateHeld);
            clothHeld = true;
        }
        keepCloth = true;
    }
    if (type == kHoldTypeGuest && IsGuestHoldMotion(m_motionId)) {
        if (at(kHoldStart)) {
            character->ResetClothToState(kClothStateHeld);
            clothHeld = true;
            character->lookAt.SetSuspended(true);
            lookAtHeld = true;
        }
        if (at(kGuestHoldEnd)) {
            character->SetClothState(kClothStateFree);
            clothHeld = false;
            character->lookAt.SetSuspended(false);
            lookAtHeld = false;
        }
        // Kept from the sub-step the hold begins in (the same test as the
        // events') until the one that ends it.
        keepCloth = keepLook = kHoldStart <= p + advance && p < kGuestHoldEnd;
    }
    if (type == kHoldTypeFigure && IsFigureLookMotion(m_motionId)) {
        if (started) {
            character->lookAt.SetSuspended(true);
            lookAtHeld = true;
        }
        keepLook = true;
    }
    // A hold that the motion does not keep ends here.
    if (clothHeld && !keepCloth) {
        character->ResetCloth();
        character->SetClothState(kClothStateFree);
        clothHeld = false;
    }
    if (lookAtHeld && !keepLook) {
        character->lookAt.SetSuspended(false);
        lookAtHeld = false;
    }
}

void CharacterAnimationObject::RunScriptedEvents(CharacterObject* character, float advance, bool started)
{
    if (character == nullptr || m_fromSource)
        return;
    const int32_t type = character->GetType();
    if (type == kFootstepType) {
        const float* times = ScriptedMotionIn(kQuickStepMotions, m_motionId)  ? kQuickStepTimes
                             : ScriptedMotionIn(kSlowStepMotions, m_motionId) ? kSlowStepTimes
                                                                              : nullptr;
        for (int32_t which = 0; times != nullptr && which < 2; ++which)
            if (m_position < times[which] && times[which] <= m_position + advance)
                Character::StartGroundContactEffect(character, which);
    }
    if (type == kHoldTypeMain || type == kHoldTypeGuest || type == kHoldTypeFigure)
        RunHoldEvents(character, advance, started);
    if (type == kSoundType && m_motionId == kSoundMotion && m_position < kSoundTime &&
        kSoundTime <= m_position + advance) {
        Sound::GameSoundManager::GetSeManager().SwitchToLoops25645();
        character->effects.StartWithMotions(0, kSoundMotionEffect, CharacterEffectList::kEndOffMotions, kSoundMotion,
                                            kSoundMotionNext, -1);
    }
    if (type == kFlareType && m_motionId == 1 && started)
        character->effects.StartUntilFrameUnique(kFlareSlot, kFlareEffect, CharacterEffectList::kEndOffMotionOrAtFrame,
                                                 1, kFlareUntilFrame);
    if (type == kFlareType && m_motionId == 2 && m_position < kFlareLateTime && kFlareLateTime <= m_position + advance)
        character->effects.StartWithMotions(kFlareSlot, kFlareEffect, CharacterEffectList::kEndOffMotions, 2, -1, -1);
    if (!started)
        return;
    for (const ScriptedStartRow& row : kScriptedStartRows) {
        if (type < row.firstType || type > row.lastType || row.motion != m_motionId)
            continue;
        if (row.curve >= 0)
            curveId = row.curve;
        if (row.speed > 0.0f)
            m_speed = row.speed;
    }
}

}  // namespace Character
