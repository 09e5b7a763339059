// The landing effects of paired motions: while a character plays a motion
// of a source character (a grasp), the source's type and motion decide
// when the character lands.
#include <cstdint>

#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/motion/animation/motion_ground_effects.h"

namespace Character {
namespace {

// Frames of the landing table count 1/30 s.
constexpr float kLandingFramesPerSecond = 30.0f;
// A row whose landing comes with the motion's start.
constexpr int32_t kLandAtStart = -1;
// Rows of type 52 start an effect of the character's own list instead.
constexpr int32_t kLandWithEffect = -2;
constexpr uint32_t kPairedLandingEffect = 85;
constexpr int32_t kPairedLandingEndMode = 4;

struct PairedLandingRow {
    int32_t sourceType;
    int32_t motion;
    int32_t frame;  // or kLandAtStart, kLandWithEffect
};

const PairedLandingRow kPairedLandingRows[] = {
    {28, 36, 45}, {28, 46, kLandAtStart},
    {30, 35, 17}, {30, 57, 17}, {30, 82, 17},
    {38, 25, 45},
    {39, 17, 53}, {39, 37, 34},
    {40, 38, 34}, {40, 49, 44},
    {42, 31, 66},
    {45, 34, 66},
    {48, 31, 61}, {49, 31, 61},
    {50, 25, 53}, {50, 35, 43},
    {51, 33, 45}, {51, 53, 60}, {51, 63, 1},
    {52, 20, 37}, {52, 26, kLandWithEffect}, {52, 36, kLandWithEffect},
    {53, 27, 37},
    {54, 21, 40}, {54, 31, 44},
    {55, 32, 55},
    {56, 22, 90},
    {57, 22, 89}, {57, 42, 61},
    {58, 23, kLandAtStart}, {58, 43, kLandAtStart},
    {60, 32, 146},
    {65, 10, 50},
};

}  // namespace

void CharacterAnimationObject::CheckPairedLandingEffect(bool started, float advance, CharacterObject* character)
{
    CharacterObject* source = m_fromSource ? m_source.character : nullptr;
    if (character == nullptr || source == nullptr)
        return;
    const int32_t type = source->GetType();
    for (const PairedLandingRow& row : kPairedLandingRows) {
        if (row.sourceType != type || row.motion != m_motionId)
            continue;
        if (row.frame == kLandWithEffect) {
            if (started)
                character->effects.Start(0, kPairedLandingEffect, kPairedLandingEndMode);
        } else if (row.frame == kLandAtStart) {
            if (started)
                Character::StartLandingEffect(character);
        } else {
            const float t = static_cast<float>(row.frame) / kLandingFramesPerSecond;
            if (m_position < t && t <= m_position + advance * m_speed)
                Character::StartLandingEffect(character);
        }
        return;
    }
}

}  // namespace Character
