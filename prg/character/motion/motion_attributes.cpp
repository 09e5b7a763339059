// The attribute bits of a character's current motion.
#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"

namespace Character {

bool CharacterObject::HasMotionAttribute(const CharacterObject* character, int32_t bit)
{
    if (character == nullptr)
        return false;
    // A motion about to start speaks for the character already.
    const Animation::AnimationObject& animation = character->animation;
    if (animation.IsStartRequested())
        return HasMotionAttributeOf(animation.GetPendingMotionRecord(), bit);
    const Animation::MotionRecord* record = animation.GetCurrentRecord();
    return record != nullptr && HasMotionAttributeOf(*record, bit);
}

bool CharacterObject::HasMotionAttributeOf(const Animation::MotionRecord& record, int32_t bit)
{
    if (record.attributes == nullptr || bit < 0)
        return false;
    const size_t word = static_cast<size_t>(bit) / 32;
    if (word >= record.attributeWordCount)
        return false;
    return (record.attributes[word] >> (static_cast<uint32_t>(bit) % 32) & 1u) != 0;
}

}  // namespace Character
