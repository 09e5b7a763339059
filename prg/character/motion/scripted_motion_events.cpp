// The fixed events of some character types' motions: the shutter-chance
// curve a motion start selects, and the speed some motions start with.
// Other types and motions have none.
#include <cstdint>

#include "character/character_manager.h"
#include "character/motion/character_animation_object.h"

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

}  // namespace

void CharacterAnimationObject::RunScriptedEvents(CharacterObject* character, bool started)
{
    if (!started || character == nullptr || m_fromSource)
        return;
    const int32_t type = character->GetType();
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
