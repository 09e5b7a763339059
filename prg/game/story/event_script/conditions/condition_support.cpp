#include "game/story/event_script/conditions/condition_support.h"

#include "character/character_manager.h"
#include "game/story/event_script/script_operands.h"
#include "qmgl/core/math/matrix_translation.h"

namespace Game::Story::EventScript::Conditions {

bool HasStateBit(const Character::CharacterObject& character, int32_t bit)
{
    return bit >= 0 && bit < 32 && (character.flags >> bit & 1u) != 0;
}

Character::CharacterObject* FindOperandCharacter(const ScriptThread* thread, const uint8_t* const* pc, int32_t n)
{
    return ScriptOperands(thread, *pc).FindCharacter(n);
}

Math::Vector4 CharacterPosition(const Character::CharacterObject& character)
{
    return Math::TranslationPoint(character.GetWorldMatrix());
}

}  // namespace Game::Story::EventScript::Conditions
