// Conditions on the player character and its player object: 9-12, 14, 15,
// 21, 22, 24-26, 50, 54, 79, 82-86, 92, 93, 96. Each is false without a
// player.
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::CompareByCode;
using Conditions::Operand;

// The motion keys whose variants conditions 12 and 50 look for.
constexpr int32_t kFinderMotionKey = 60;
constexpr int32_t kMotionKey229 = 229;
// Finder shot grades.
constexpr int32_t kGradeCharged = 2;
constexpr int32_t kGradeSpecial = 3;
// The character types that carry lenses (conditions 92, 93).
constexpr int32_t kLensTypeA = 1;
constexpr int32_t kLensTypeB = 3;

Player::PlayerObject* Player() { return Player::GetPlayerObject(); }

bool PlayerMotionIsVariantOf(const Character::CharacterObject& character, int32_t key)
{
    return Character::CharacterObject::FindMotionVariant(&character, character.animation.GetMotionId(), key, false);
}

bool IsPlayerInBox(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    const EventBox* box = DataManage::GetInstance()->GetBox(Operand(thread, pc, 2));
    return player != nullptr && box != nullptr && BoxContains(*box, Conditions::CharacterPosition(*player));
}

bool IsPlayerInCylinder(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    const EventCylinder* cylinder = DataManage::GetInstance()->GetCylinder(Operand(thread, pc, 2));
    return player != nullptr && cylinder != nullptr &&
           CylinderContains(*cylinder, Conditions::CharacterPosition(*player));
}

bool IsFinderUp(ScriptThread*, const uint8_t**)
{
    const Player::PlayerObject* player = Player();
    return player != nullptr && player->IsFinderRaised();
}

bool IsFinderMoving(ScriptThread*, const uint8_t**)
{
    const Player::PlayerObject* player = Player();
    if (player == nullptr || player->GetCharacter() == nullptr)
        return false;
    return PlayerMotionIsVariantOf(*player->GetCharacter(), kFinderMotionKey) || player->IsFinderRaised() ||
           player->IsFinderRaised() != player->GetFinderViewFlag();
}

bool IsPlayerLinked(ScriptThread*, const uint8_t**)
{
    Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && player->GetActLink().linked != 0;
}

bool IsPlayerBlackboardValue(ScriptThread* thread, const uint8_t** pc)
{
    Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && player->blackboard.GetInt(Act::Keys::ModeIndex) == Operand(thread, pc, 2);
}

// A bit outside 0 .. 31 is false, in place of shifting by it.
bool IsPlayerActionBit(ScriptThread* thread, const uint8_t** pc)
{
    const Player::PlayerObject* player = Player();
    const int32_t bit = Operand(thread, pc, 2);
    if (player == nullptr || player->GetCharacter() == nullptr || bit < 0 || bit > 31)
        return false;
    return player->GetCharacter()->animation.IsMotionKind6To8Or13To14() && (player->actionBits >> bit & 1u) != 0;
}

bool IsPlayerStateBit5(ScriptThread*, const uint8_t**)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && Conditions::HasStateBit(*player, Conditions::kStateBit5);
}

bool IsPlayerWet(ScriptThread*, const uint8_t**)
{
    const Player::PlayerObject* player = Player();
    return player != nullptr && player->GetWetLevel() != 0;
}

bool IsEnemyAlerted(ScriptThread*, const uint8_t**)
{
    const Player::PlayerObject* player = Player();
    return player != nullptr && player->IsEnemyAlert();
}

bool IsPlayerAvoiding(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && player->GetScriptState().avoid != 0;
}

bool IsPlayerInMotion229(ScriptThread*, const uint8_t**)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && PlayerMotionIsVariantOf(*player, kMotionKey229);
}

bool HasPlayer(ScriptThread*, const uint8_t**) { return Player() != nullptr; }

bool IsFinderStateMark(ScriptThread*, const uint8_t**)
{
    const Player::PlayerObject* player = Player();
    return player != nullptr && player->finderStateMark != 0;
}

bool IsFinderCharged(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && player->GetFinder().charge >= 1.0f;
}

bool IsSpecialShot(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && player->GetFinder().grade == kGradeSpecial;
}

bool IsChargedShot(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && player->GetFinder().grade == kGradeCharged;
}

bool CompareFilmShots(ScriptThread* thread, const uint8_t** pc)
{
    return CompareByCode(Operand(thread, pc, 2), Player::FinderCustomizeManager::GetInstance()->HasFilmLeft(),
                         Operand(thread, pc, 3));
}

bool IsFilmSwitched(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && (player->GetFinder().nextFilm || player->GetFinder().previousFilm);
}

bool HasLensSelected(ScriptThread*, const uint8_t**)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr || (player->GetType() != kLensTypeA && player->GetType() != kLensTypeB))
        return false;
    return Player::FinderCustomizeManager::GetInstance()->GetSelectedLens() != -1;
}

bool CanUseLens(ScriptThread* thread, const uint8_t** pc)
{
    const Player::PlayerObject* player = Player();
    if (player == nullptr || !HasLensSelected(thread, pc))
        return false;
    const uint32_t cost = Player::FinderCustomizeManager::GetInstance()->GetSelectedLensGaugeCost();
    return static_cast<int64_t>(cost) <= player->GetPsychoGauge();
}

// The shutter, or a burst shot: the two ways a shot is released.
bool IsShutterReleased(ScriptThread*, const uint8_t**)
{
    Player::PlayerObject* player = Player();
    return player != nullptr && (player->GetFinder().shutter || player->GetFinder().burstShot);
}

}  // namespace

void InstallPlayerConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {9, IsPlayerInBox},         {10, IsPlayerInCylinder}, {11, IsFinderUp},          {12, IsFinderMoving},
        {14, IsPlayerLinked},       {15, IsPlayerBlackboardValue}, {21, IsPlayerActionBit}, {22, IsPlayerStateBit5},
        {24, IsPlayerWet},          {25, IsEnemyAlerted},     {26, IsPlayerAvoiding},    {50, IsPlayerInMotion229},
        {54, HasPlayer},            {79, IsFinderStateMark},  {82, IsFinderCharged},     {83, IsSpecialShot},
        {84, IsChargedShot},        {85, CompareFilmShots},   {86, IsFilmSwitched},      {92, HasLensSelected},
        {93, CanUseLens},           {96, IsShutterReleased},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
