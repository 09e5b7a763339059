#include "game/hint_subject/hint_point_io.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/game_effect_services.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/area/event_shapes.h"
#include "game/story/story_manager.h"
#include "item/item_effects.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Game::HintSubject {
namespace {

HintPointIo g_defaultHintPointIo;
HintPointIo* g_hintPointIo = &g_defaultHintPointIo;

// A presented object's fade timer at rest: no fade in or out runs.
constexpr System::FadeTimer kStoppedFade{-1.0f, -1.0f, 0.0f, 0.0f};

Character::CharacterObject* PlayerCharacter()
{
    Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr ? player->GetCharacter() : nullptr;
}

// The story's route graph, while the story manager lives.
RouteSearch::AreaLookup* StoryRouteGraph()
{
    Story::StoryManager* story = System::SingletonPtr<Story::StoryManager>::Holder().Peek();
    return story != nullptr ? story->GetRouteGraph() : nullptr;
}

int32_t RoomOf(const RouteSearch::RouteNode* area)
{
    return area != nullptr ? area->room : -1;
}

Character::CharacterKey CharacterKeyOf(const ObjectKey& key)
{
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.tag;
    characterKey.id = key.id;
    return characterKey;
}

Character::CharacterObject* FindPresentedCharacter(const ObjectKey& key)
{
    return Character::CharacterManager::FindByKey(CharacterKeyOf(key));
}

Item::ItemObject* FindPresentedItem(const ObjectKey& key)
{
    Item::ItemKey itemKey;
    itemKey.kind = key.type;
    itemKey.category = key.tag;
    itemKey.id = static_cast<int16_t>(key.id);
    return Item::FindItemById(itemKey);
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

int32_t HintPointIo::GetPlayerZone()
{
    RouteSearch::AreaLookup* graph = StoryRouteGraph();
    Character::CharacterObject* character = PlayerCharacter();
    if (graph == nullptr || character == nullptr)
        return -1;
    return RoomOf(graph->FindArea(character->GetWorldMatrix().r[3], character->currentRoom, false));
}

bool HintPointIo::IsPlayerInEventArea(int32_t area)
{
    const Story::EventBox* box = Story::DataManage::GetInstance()->GetBox(area);
    if (box == nullptr)
        return true;
    Math::Vector4 player;
    return GetPlayerPosition(&player) && Story::BoxContains(*box, player);
}

int32_t HintPointIo::GetZoneAt(const Math::Vector4& position)
{
    const RouteSearch::AreaLookup* graph = StoryRouteGraph();
    return graph != nullptr ? RoomOf(graph->FindArea(position, nullptr, false)) : -1;
}

bool HintPointIo::GetJointPosition(const ObjectKey& key, int32_t joint, Math::Vector4* out)
{
    const Character::CharacterObject* character = FindPresentedCharacter(key);
    if (character == nullptr)
        return false;
    Math::Matrix44 m;
    if (!Character::ReadJointMatrix(Character::ModelOf(*character), joint, &m))
        return false;
    *out = m.r[3];
    return true;
}

void HintPointIo::SetPresentedVisibility(const ObjectKey& object, float visibility)
{
    if (object.tag == ObjectKey::kCharacterTag) {
        if (Character::CharacterObject* character = FindPresentedCharacter(object)) {
            character->transparency = visibility;
            character->fade0 = kStoppedFade;
        }
    } else if (object.tag == ObjectKey::kItemTag) {
        if (Item::ItemObject* item = FindPresentedItem(object)) {
            item->mainPassAlpha = visibility;
            item->forwardPassAlpha = visibility;
            item->fade = kStoppedFade;
        }
    }
}

void HintPointIo::DestroyPresentedEffect(const ObjectKey& object)
{
    if (object.tag != ObjectKey::kItemTag)
        return;
    Item::ItemObject* item = FindPresentedItem(object);
    if (item == nullptr || item->effect == -1)
        return;
    Item::DestroyEffect(item->effect);
    item->effect = -1;
}

int32_t HintPointIo::CreateEffect(const HintEffectParams& params)
{
    return Item::CreateEffect(0, &params, Game::kEffectKindYobimodoshi, 0, 0);
}

void HintPointIo::StopEffect(int32_t handle, float fade)
{
    Item::StopEffect(handle, fade);
}

void HintPointIo::SetEffectParams(int32_t handle, const HintEffectParams& params)
{
    Game::SetEffectParam(handle, &params);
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
