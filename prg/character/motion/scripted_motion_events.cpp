// The fixed events of some character types' motions: the shutter-chance
// curve a motion start selects, and the speed some motions start with.
// Other types and motions have none.
#include <cstdint>

#include "character/character_manager.h"
#include "character/motion/character_animation_object.h"
#include "character/motion/motion_ground_effects.h"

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

}  // namespace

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
