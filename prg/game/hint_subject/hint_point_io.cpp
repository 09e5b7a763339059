#include "game/hint_subject/hint_point_io.h"

#include "character/character_manager.h"
#include "character/motion/model_joints.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "game/player/player_object.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Game::HintSubject {
namespace {

HintPointIo g_defaultHintPointIo;
HintPointIo* g_hintPointIo = &g_defaultHintPointIo;

Character::CharacterObject* PlayerCharacter()
{
    Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr ? player->GetCharacter() : nullptr;
}

}  // namespace

bool HintPointIo::GetPlayerPosition(Math::Vector4* out)
{
    const Character::CharacterObject* character = PlayerCharacter();
    if (character == nullptr)
        return false;
    *out = character->GetWorldMatrix().r[3];
    return true;
}

bool HintPointIo::HasPlayerObject()
{
    return Player::GetPlayerObject() != nullptr;
}

bool HintPointIo::IsFinderRaised()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsFinderRaised();
}

float HintPointIo::GetFinderRoll()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr ? player->GetFinderRollAngle() : 0.0f;
}

// The story's areas are not reachable from here yet: the player stands in
// no area, so every zone and event-area test passes.
int32_t HintPointIo::GetPlayerZone()
{
    return -1;
}

bool HintPointIo::IsPlayerInEventArea(int32_t /*area*/)
{
    return true;
}

int32_t HintPointIo::GetZoneAt(const Math::Vector4& /*position*/)
{
    return -1;
}

bool HintPointIo::GetJointPosition(const ObjectKey& key, int32_t joint, Math::Vector4* out)
{
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.tag;
    characterKey.id = key.id;
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    if (character == nullptr)
        return false;
    Math::Matrix44 m;
    if (!Character::ReadJointMatrix(Character::ModelOf(*character), joint, &m))
        return false;
    *out = m.r[3];
    return true;
}

// Presented objects are content; their visibility values are written by
// the objects' own owners once those read them.
void HintPointIo::SetPresentedVisibility(const ObjectKey& /*object*/, float /*visibility*/) {}

int32_t HintPointIo::CreateEffect(const HintEffectParams& params)
{
    return Effect::Manager::GetInstance()->CreateEffect(0, &params, Effect::kYobimodoshi, 0, 0);
}

void HintPointIo::StopEffect(int32_t handle, float fade)
{
    Effect::Manager::GetInstance()->StopEffect(handle, fade);
}

void HintPointIo::SetEffectParams(int32_t handle, const HintEffectParams& params)
{
    Effect::Manager::GetInstance()->SetEffectParam(handle, &params);
}

int32_t HintPointIo::PlaySound(int32_t id, const Math::Vector4& position, int32_t key2)
{
    Sound::SePlayParam3D param;
    param.Init();
    param.position = position;
    return Sound::GameSoundManager::GetSeManager().PlaySe3D(id, param, kHintSoundKey, key2) != nullptr ? 1 : 0;
}

void HintPointIo::StopSound(int32_t key2)
{
    Sound::GameSoundManager::GetSeManager().StopSeByKeyPair(kHintSoundKey, key2, kHintSoundFadeMs);
}

HintPointIo& GetHintPointIo()
{
    return *g_hintPointIo;
}

void SetHintPointIo(HintPointIo* io)
{
    g_hintPointIo = io != nullptr ? io : &g_defaultHintPointIo;
}

}  // namespace Game::HintSubject
