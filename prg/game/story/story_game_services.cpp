#include "game/story/story_game_services.h"

#include <cstring>
#include <vector>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "game/buddy/buddy_state.h"
#include "game/player/player_spawn.h"
#include "item/equipment/costume_data.h"
#include "game/player/player_object.h"
#include "game/player/player_state_record.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/route_node.h"
#include "game/story/story_bytes.h"
#include "game/story/story_manager.h"
#include "item/put/spawned_objects.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_save_records.h"
#include "system/bank/bank_set.h"
#include "system/bank/character_bank_manager.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/loadset/loadset_list.h"
#include "system/resource/file/file_data_resource.h"
#include "system/save/save_image.h"
#include "system/singleton_ptr.h"

namespace Game::Story {
namespace {

// The regions these services own in the game-data block.
constexpr size_t kPlayerStateOffset = 0;
constexpr size_t kStageStatesOffset = 10064;
constexpr size_t kStageStateBytes = 12;
// Player kind 3 plays a variant when its mission begins at start point 32.
constexpr int32_t kVariantPlayerKind = 3;
constexpr int32_t kVariantStartPoint = 32;
// The bank restores, in the order of the command numbers.
constexpr int32_t kBackgroundBank = 0;
constexpr int32_t kStageBank = 1;
constexpr int32_t kCharacterBank = 2;

// The player character's own set, or -1.
int32_t PlayerLoadSet(int32_t playerKind)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t type = Player::GetPlayableCharacterType(playerKind);
    const int32_t set = ids != nullptr && type >= 0 ? ids->FindCharacterLoadSet(type) : System::kNoLoadSet;
    return set == System::kNoLoadSet ? -1 : set;
}


}  // namespace

void GameStorySetupServices::LoadMissionBank(int32_t entry, int32_t subEntry)
{
    MissionBankManager::GetInstance()->LoadMission(entry, subEntry);
}

bool GameStorySetupServices::IsMissionBankLoaded(int32_t entry, int32_t subEntry)
{
    return MissionBankManager::GetInstance()->IsMissionLoaded(entry, subEntry);
}

void GameStorySetupServices::LoadPlayerBank(int32_t playerKind, int32_t startPoint)
{
    if (playerKind == kVariantPlayerKind)
        if (CostumeData* costumes = CostumeData::GetInstance())
            costumes->ChooseVariantForKind3(startPoint == kVariantStartPoint);
    const int32_t set = PlayerLoadSet(playerKind);
    PlayerBankManager* bank = PlayerBankManager::GetInstance();
    if (set < 0 || bank->IsLoadsetRequested(set, 0))
        return;
    // The item sets of what she wears come first, then the character's own.
    // We put the sets of her fixed parts (the hand light and the Finder
    // camera her spawn equips) before them: no bank's list loads sets 640 to
    // 644, and an item takes its model only from a set live as it is equipped.
    const int32_t type = Player::GetPlayableCharacterType(playerKind);
    std::vector<CostumePart> parts;
    CostumeData::CollectFixedParts(type, parts);
    if (const CostumeData* costumes = CostumeData::GetInstance())
        costumes->CollectCostumeParts(type, parts);
    System::LoadsetList list;
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (const CostumePart& part : parts) {
        const int32_t itemSet = ids->FindItemLoadSet(part.itemId);
        if (itemSet != System::kNoLoadSet)
            list.push_back(itemSet);
    }
    list.push_back(set);
    bank->ReleaseSlot(0);
    bank->LoadLoadsetListToSlot(list, 0, 1, 0);
}

bool GameStorySetupServices::IsPlayerBankReady(int32_t playerKind)
{
    const int32_t set = PlayerLoadSet(playerKind);
    return set < 0 || PlayerBankManager::GetInstance()->IsLoadsetLoaded(set, 0);
}

void GameStorySetupServices::SelectCharacterBankSetTable(int32_t table)
{
    Game::SetCharacterBankSetTable(table);
}

void GameStorySetupServices::RequestCharacterBankSet(int32_t id)
{
    if (id >= 0)
        Game::RequestCharacterBankSet(static_cast<uint16_t>(id));
}

void GameStorySetupServices::AddCharacterBankSet(int32_t id)
{
    if (id >= 0)
        Game::AddCharacterBankSet(static_cast<uint16_t>(id));
}

bool GameStorySetupServices::IsCharacterBankSetReady()
{
    return Game::IsCharacterBankSetReady(GetCharacterBankSetId());
}

void GameStorySetupServices::StartBankRestores(const uint8_t* gameData, size_t size, uint32_t commands[3])
{
    BankSlotRecord background;
    StageBankRecord stage;
    CharacterBankRecord character;
    if (!LoadBankRecords(gameData, size, background, stage, character))
        return;
    commands[kBackgroundBank] = RestoreBackgroundBank(background);
    commands[kStageBank] = RestoreStageBank(stage);
    commands[kCharacterBank] = RestoreCharacterBank(character);
}

bool GameStorySetupServices::IsBankCommandDone(int32_t bank, uint32_t command)
{
    switch (bank) {
    case kBackgroundBank:
        return BgBankManager::GetInstance()->IsCommandDone(command);
    case kStageBank:
        return StageBankManager::GetInstance()->IsCommandDone(command);
    case kCharacterBank:
        return CharacterBankManager::GetInstance()->IsCommandDone(command);
    default:
        return true;
    }
}

void GameStorySetupServices::RestoreStageStates(const uint8_t* gameData, size_t size)
{
    if (gameData == nullptr || size < System::kGameDataSize)
        return;
    GameStage::StageSaveRecord records[GameStage::kStageSaveRecordCount];
    for (int32_t i = 0; i < GameStage::kStageSaveRecordCount; ++i) {
        const size_t at = kStageStatesOffset + static_cast<size_t>(i) * kStageStateBytes;
        records[i].loadSetIndex = static_cast<int32_t>(LoadStoryWord(gameData + at));
        records[i].bank = static_cast<int32_t>(LoadStoryWord(gameData + at + 4));
        records[i].enabled = static_cast<int32_t>(LoadStoryWord(gameData + at + 8));
    }
    GameStage::GameStageManager::GetInstance()->RestoreStages(records);
    BankSlotRecord background;
    StageBankRecord stage;
    CharacterBankRecord character;
    if (LoadBankRecords(gameData, size, background, stage, character))
        RestoreStageValues(stage);
}

bool GameStorySetupServices::AreSavedStageStatesReadable(const uint8_t* gameData, size_t size)
{
    if (gameData == nullptr || size < System::kGameDataSize)
        return false;
    for (int32_t i = 0; i < GameStage::kStageSaveRecordCount; ++i) {
        const auto set = static_cast<int32_t>(LoadStoryWord(gameData + kStageStatesOffset +
                                                            static_cast<size_t>(i) * kStageStateBytes));
        if (set != System::kNoLoadSet && (set < 0 || set >= System::kLoadSetCount))
            return false;
    }
    return true;
}

const uint8_t* GameStorySetupServices::FindStoryData(int32_t missionBankEntry, size_t* size)
{
    *size = 0;
    LoadSet* set = System::FindLiveLoadSet(missionBankEntry);
    auto* file = set != nullptr ? set->FindInChain<System::FileDataResource<void>>(System::kSlotStoryData) : nullptr;
    if (file == nullptr || file->GetData() == nullptr)
        return nullptr;
    *size = static_cast<size_t>(file->GetDataSize());
    return file->GetData();
}

void GameStorySetupServices::PlacePlayer(const PlayerPlacement& placement)
{
    // A player left from an earlier begin goes first: the game has one.
    ReleasePlayer();
    const bool restore =
        placement.resumed && placement.gameData != nullptr && placement.gameDataSize >= System::kGameDataSize;
    // A fresh player is made where it begins (the spawn's rows and cleared
    // enemy flag are the begin's); a resumed one at the origin, then moved by
    // its saved state.
    const Math::Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (!Game::Player::SpawnPlayer(placement.playerKind, placement.resumed ? origin : placement.position,
                           placement.resumed ? 0.0f : placement.yaw))
        return;
    Player::PlayerObject* player = Player::GetPlayerObject();
    if (player == nullptr)
        return;
    if (!placement.resumed) {
        player->SetStageId(static_cast<int32_t>(placement.stageId));
    } else if (restore) {
        Player::PlayerStateRecord record;
        std::memcpy(&record, placement.gameData + kPlayerStateOffset, sizeof record);
        Player::ApplyPlayerState(&record);
        Buddy::BuddyState companion;
        std::memcpy(&companion, placement.gameData + Buddy::kBuddyStateOffset, sizeof companion);
        if (companion.valid != 0 && Game::Player::SpawnCompanion(companion.characterType) != nullptr)
            Buddy::LoadBuddyState(&companion);
    }
    Character::CharacterObject* character = player->GetCharacter();
    // One step without time, so that the placed player has taken its pose.
    Character::CharacterObject::Update(character, Character::CharacterUpdateContext{});
    player->AttachResource(placement.sceneResource, character->GetWorldMatrix().r[3]);
    // Her body joins the stage's world where she now stands, as the
    // companion's does; without a world (no stage manager) she has none.
    const GameStage::GameStageManager* stages =
        System::SingletonPtr<GameStage::GameStageManager>::Holder().Peek();
    if (stages != nullptr)
        player->AttachToCollisionWorld(stages->GetCollisionWorld(), character->GetWorldMatrix().r[3]);
}

void GameStorySetupServices::ReleasePlayer()
{
    Game::Player::ReleaseCompanion();
    Game::Player::ReleasePlayer();
}

void GameStorySetupServices::WritePlayerRegions(uint8_t* gameData, size_t size)
{
    if (gameData == nullptr || size < System::kGameDataSize)
        return;
    Player::PlayerStateRecord record{};
    Player::CapturePlayerState(&record);
    std::memcpy(gameData + kPlayerStateOffset, &record, sizeof record);
    Buddy::BuddyState companion;
    Buddy::SaveBuddyState(&companion);
    std::memcpy(gameData + Buddy::kBuddyStateOffset, &companion, sizeof companion);
    if (CostumeData* costumes = CostumeData::GetInstance())
        costumes->WriteSave(gameData);
    BankSlotRecord background;
    BgBankManager::GetInstance()->WriteSlotRecords(&background, 1);
    StageBankRecord stage;
    WriteStageRecord(stage);
    CharacterBankRecord character;
    WriteCharacterRecord(character);
    StoreBankRecords(gameData, size, background, stage, character);
    GameStage::StageSaveRecord records[GameStage::kStageSaveRecordCount];
    GameStage::GameStageManager::GetInstance()->SaveStages(records);
    for (int32_t i = 0; i < GameStage::kStageSaveRecordCount; ++i) {
        const size_t at = kStageStatesOffset + static_cast<size_t>(i) * kStageStateBytes;
        StoreStoryWord(gameData + at, static_cast<uint32_t>(records[i].loadSetIndex));
        StoreStoryWord(gameData + at + 4, static_cast<uint32_t>(records[i].bank));
        StoreStoryWord(gameData + at + 8, static_cast<uint32_t>(records[i].enabled));
    }
}

void GameStorySetupServices::ReadCostume(const uint8_t* gameData, size_t size)
{
    if (gameData != nullptr && size >= System::kGameDataSize)
        if (CostumeData* costumes = CostumeData::GetInstance())
            costumes->ReadSave(gameData);
}

int32_t GameStorySetupServices::FindPlayerAreaCode()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr)
        return -1;
    const RouteSearch::RouteNode* area =
        StoryManager::GetInstance()->GetRouteGraph()->FindArea(player->GetWorldMatrix().r[3], nullptr, false);
    if (area != nullptr)
        return area->room;
    return player->placement != nullptr ? player->placement->areaCode : -1;
}

}  // namespace Game::Story
