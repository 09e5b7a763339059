// The Check rules of the player's act checkers: each takes a range of the
// requested act; the grapple checker also drives the grasp voice.
#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_context.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// The grasp voice's offset from its first number while the player is weak.
constexpr uint8_t kGraspVoiceNormal = 0;
constexpr uint8_t kGraspVoiceWeakened = 1;
// The grasp voice follows the character (its positional, looping form).
constexpr bool kGraspVoiceNonPositional = false;


void UpdateGraspVoice(const Act::Blackboard& blackboard, int32_t act)
{
    Character::CharacterObject* character = GetTreeCharacter(blackboard);
    if (character == nullptr)
        return;
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    if (act == PlayerAct::GRAPPLE_DEFENCE_TO_CAM || act == PlayerAct::GRAPPLE_DEFENCE_TO_OUT) {
        const Game::Player::PlayerObject* player = Game::Player::GetPlayerObjectOf(character);
        const bool weakened = player != nullptr && player->IsLifeLow(nullptr);
        se.PlayGraspVoice(character, weakened ? kGraspVoiceWeakened : kGraspVoiceNormal, kGraspVoiceNonPositional);
    } else if (act == PlayerAct::GRAPPLE_OUT) {
        se.StopGraspVoice(character);
    }
}

}  // namespace

bool IsNextActIn(const Act::Blackboard& blackboard, int32_t first, int32_t last)
{
    return IsActIn(blackboard.FindInt(Act::Keys::NextAct), first, last);
}

bool PLAYER_MAIN_ActCheckEvent::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::EVENT_OPEN_DOOR_LOCKED, PlayerAct::EVENT_PROD_LOOP);
}

bool PLAYER_MAIN_ActCheckEventGrapple::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::EVENT_GRAPPLE_IN, PlayerAct::EVENT_GRAPPLE_OUT);
}

bool PLAYER_MAIN_ActCheckGrapple::Check(Act::Blackboard& blackboard)
{
    if (!IsNextActIn(blackboard, PlayerAct::GRAPPLE_ATTACK, PlayerAct::GRAPPLE_OUT))
        return false;
    UpdateGraspVoice(blackboard, blackboard.FindInt(Act::Keys::NextAct));
    return true;
}

bool PLAYER_MAIN_ActCheckDown::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID, PlayerAct::FACE_UP_CAM_OUT);
}

bool PLAYER_MAIN_ActCheckCrawl::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::CRAWL, PlayerAct::CRAWL_CAM_OUT);
}

bool PLAYER_MAIN_ActCheckDamage::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::DMG_FRONT_S, PlayerAct::DMG_BACK_L) ||
           blackboard.FindInt(Act::Keys::NextAct) == PlayerAct::AVOID;
}

bool PLAYER_MAIN_ActCheckMoveFps::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::CAM_IN_INIT, PlayerAct::CAM_SHOT);
}

}  // namespace CharacterAct::PLAYER_ComBehavior
