// Taking over the characters on entry, giving them back on exit, and the
// per-frame update of the slots and the scene's other characters.
#include "game/photo_mode/characters/photo_mode_characters.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/camera/camera_manager.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_loader.h"
#include "game/photo_mode/characters/photo_mode_visibility_table.h"
#include "game/photo_mode/pose_table.h"
#include "game/player/player_object.h"
#include "item/equipment/costume_items.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "character/option/option_record.h"
#include "qmgl/model/camera.h"
#include "system/milestone_report.h"

namespace Game::PhotoMode {
namespace {

// The joint whose position a scene character is tested at.
// Draw bits photo mode gives back: drawn, and the visible pair.
constexpr uint32_t kRestoredDrawBits = kPhotoDrawnBit | kPhotoVisibleBits;
// The turn speed option's neutral value: factor 1.
constexpr float kTurnSpeedDivisor = 20.0f;

bool AllVisibilityBytesSet(const Item::ItemObject& item)
{
    return item.mainPass != 0 && item.forwardPass != 0 && item.shadow != 0;
}

void CollectVisibleItems(const Character::CharacterObject* owner, std::vector<Item::ItemObject*>& out)
{
    out.clear();
    if (owner == nullptr || !Item::IsItemManagerCreated())
        return;
    const Item::ItemRange range = Item::CollectItemsOfOwner(owner);
    for (auto it = range.first; it != range.end; ++it)
        if (AllVisibilityBytesSet(*it->second))
            out.push_back(it->second);
}

void GiveBack(Character::CharacterObject* c, const Math::Matrix44& placement)
{
    if (c == nullptr)
        return;
    c->figureOpacity = 1.0f;
    c->flags |= kRestoredDrawBits;
    c->effects.SetAllVisible(true);
    c->photoEffectState = 1;
    c->figureFlag = 0;
    c->figureFreezeAll = 0;
    c->photoSubstituteFlag = 0;
    c->SetWorldMatrix(placement);
    c->RestartCloth(true);
    Character::CharacterObject::Update(c, Character::CharacterUpdateContext{});
}

void TakeOver(Character::CharacterObject* c, Math::Vector4* position, Math::Matrix44* placement)
{
    *position = c->GetWorldMatrix().r[3];
    *placement = c->GetWorldMatrix();
    // Posed as a figure that stands still in the moment photo mode began:
    // its motions and fades take no time until it is given back.
    c->figureFlag = 1;
    c->figureFreezeAll = 1;
    c->RestartCloth(true);
    c->photoSubstituteFlag = 1;
}

}  // namespace

PhotoModeCharacters::PhotoModeCharacters()
{
    m_playerSlot.slotIndex = 0;
    for (int32_t i = 0; i < kNpcSlotCount; ++i)
        m_npcSlots[i].slotIndex = i;
}

PhotoModeCharacterSlot* PhotoModeCharacters::GetNpcSlot(int32_t index)
{
    return index >= 0 && index < kNpcSlotCount ? &m_npcSlots[index] : nullptr;
}

const PhotoModeCharacterSlot* PhotoModeCharacters::GetNpcSlot(int32_t index) const
{
    return index >= 0 && index < kNpcSlotCount ? &m_npcSlots[index] : nullptr;
}

PhotoModeCharacterSlot* PhotoModeCharacters::GetSlot(int32_t index, bool npc)
{
    if (npc)
        return GetNpcSlot(index);
    return index == 0 ? &m_playerSlot : nullptr;
}

int32_t PhotoModeCharacters::GetNpcType(int32_t index) const
{
    const PhotoModeCharacterSlot* slot = GetNpcSlot(index);
    return slot != nullptr ? slot->characterType : 0;
}

void PhotoModeCharacters::SetUp()
{
    m_player = Character::GetPlayerCharacter();
    m_companion = Game::Buddy::GetBuddyCharacter();
    m_loadSetUses.clear();
    if (m_player != nullptr) {
        TakeOver(m_player, &m_playerPosition, &m_playerPlacement);
        System::ReportMilestone("photo mode: the player holds still");
    }
    if (m_companion != nullptr)
        TakeOver(m_companion, &m_companionPosition, &m_companionPlacement);

    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c == m_player || c == m_companion)
            continue;
        c->figureFlag = 1;
        c->photoSceneFlag = 1;
    }
    CollectVisibleItems(m_player, m_playerItems);
    CollectVisibleItems(m_companion, m_companionItems);

    PhotoModeLoader& loader = GetPhotoModeLoader();
    m_heldItemLoadSets.clear();
    const PoseEntry* table = GetPoseTable();
    for (int32_t i = 0; i < kPoseEntryCount; ++i) {
        const PoseEntry& row = table[i];
        AddPropLoadSets(row, m_heldItemLoadSets);
        if (CostumeData::HasCostume(row.subject) && (i == 0 || table[i - 1].subject != row.subject)) {
            std::vector<CostumePart> parts;
            CostumeData::GetInstance()->CollectCostumeParts(row.subject, parts);
            for (const CostumePart& part : parts) {
                const int32_t set = Item::IsAccessoryKind(part.itemId) ? loader.GetItemLoadSet(part.itemId) : -1;
                if (set >= 0 && !loader.IsPresent(set))
                    AddUniqueLoadSet(m_heldItemLoadSets, set);
            }
        }
    }
    m_heldItemBankState = kHeldItemsReady;
    if (!m_heldItemLoadSets.empty()) {
        const bool releasing = std::any_of(m_heldItemLoadSets.begin(), m_heldItemLoadSets.end(),
                                           [&loader](int32_t id) { return loader.IsReleasing(id); });
        m_heldItemBankState = kHeldItemsWaitRelease;
        if (!releasing && loader.RequestList(m_heldItemLoadSets))
            m_heldItemBankState = kHeldItemsLoading;
    }

    m_reloadRequested = 0;
    auto fresh = [this](PhotoModeCharacterSlot& slot) {
        slot.owner = this;
        slot.position = m_playerPosition;
        slot.placement = m_playerPlacement;
        slot.reloadMode = 0;
        slot.keepPlacement = 0;
        slot.exclusiveGroup = 0;
        slot.Reset();
        // A character chosen later stands in the picture until hidden.
        slot.shown = 1;
    };
    fresh(m_playerSlot);
    for (PhotoModeCharacterSlot& slot : m_npcSlots)
        fresh(slot);
    if (m_player != nullptr) {
        m_playerSlot.SetType(m_player->GetType());
        m_playerSlot.isPlayerType = 1;
        m_playerSlot.usesPlayer = 1;
    }
    if (m_companion != nullptr)
        m_npcSlots[0].SetType(FoldCompanionType(m_companion->GetType()));

    m_sceneCharacters.clear();
    walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->photoSceneFlag == 0)
            continue;
        PhotoSceneCharacter record;
        record.character = c;
        record.shown = (c->flags & 1u) != 0 ? 1 : 0;
        record.entryDrawFlags = c->flags & kRestoredDrawBits;
        record.characterId = loader.GetCharacterLoadSet(c->GetType());
        const VisibilityRow* row = FindVisibilityRow(record.characterId);
        record.hasVisibilityRow = row != nullptr ? 1 : 0;
        record.hideAngle = row != nullptr ? row->hideAngle : kSceneDefaultHideAngle;
        record.coneAngle = row != nullptr ? row->coneAngle : kSceneDefaultConeAngle;
        m_sceneCharacters.push_back(record);
    }
    m_slowMove = 0;
    m_turnSpeed = static_cast<float>(Menu::kOptionDefaultSpeed) / kTurnSpeedDivisor;
}

void PhotoModeCharacters::Restore()
{
    auto empty = [](PhotoModeCharacterSlot& slot) {
        slot.reloadMode = 0;
        slot.Unload();
        slot.owner = nullptr;
    };
    empty(m_playerSlot);
    for (PhotoModeCharacterSlot& slot : m_npcSlots)
        empty(slot);
    SetPhotoItemsVisible(m_playerItems, true);
    SetPhotoItemsVisible(m_companionItems, true);
    m_playerItems.clear();
    m_companionItems.clear();
    GiveBack(m_player, m_playerPlacement);
    GiveBack(m_companion, m_companionPlacement);
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c == m_player || c == m_companion)
            continue;
        if (c->photoSceneFlag != 0) {
            // Each gets back the drawing it had at entry, not drawn-for-all: one hidden before stays hidden.
            const auto record = std::find_if(m_sceneCharacters.begin(), m_sceneCharacters.end(),
                                             [c](const PhotoSceneCharacter& r) { return r.character == c; });
            const uint32_t bits = record != m_sceneCharacters.end() ? record->entryDrawFlags : kRestoredDrawBits;
            const bool drawn = (bits & 1u) != 0;
            c->flags = (c->flags & ~kRestoredDrawBits) | bits;
            c->effects.SetAllVisible(drawn);
            c->photoEffectState = drawn ? 1 : 0;
        }
        c->figureFlag = 0;
        c->photoSceneFlag = 0;
    }
    PhotoModeLoader& loader = GetPhotoModeLoader();
    if (!m_heldItemLoadSets.empty())
        loader.ReleaseList(m_heldItemLoadSets);
    m_heldItemLoadSets.clear();
    for (const PhotoLoadSetUse& use : m_loadSetUses)
        loader.ReleaseList(use.loadSets);
    m_loadSetUses.clear();
    m_sceneCharacters.clear();
    m_player = nullptr;
    m_companion = nullptr;
    m_heldItemBankState = kHeldItemsNotSetUp;
}

void PhotoModeCharacters::Destroy()
{
    m_loadSetUses.clear();
    m_playerItems.clear();
    m_companionItems.clear();
    m_heldItemLoadSets.clear();
    m_sceneCharacters.clear();
}

void PhotoModeCharacters::Update(float step)
{
    if (const qmgl::CCamera* camera = Game::Camera::CameraManager::GetPhotoModeView()) {
        m_view.eye = camera->eye;
        m_view.lookAt = camera->target;
    }
    m_playerSlot.UpdateSlot(step, m_view);
    if (m_reloadRequested != 0) {
        for (PhotoModeCharacterSlot& slot : m_npcSlots) {
            if (slot.character == nullptr || !HasLoadSetUse(slot.characterId))
                continue;
            slot.reloadMode = 1;
            slot.Unload();
            slot.loadState = Queued;
        }
        m_reloadRequested = 0;
        if (m_heldItemBankState >= kHeldItemsLoading && !m_heldItemLoadSets.empty()) {
            GetPhotoModeLoader().ReleaseList(m_heldItemLoadSets);
            m_heldItemBankState = kHeldItemsWaitRelease;
        }
    }
    UpdateHeldItemBank();
    if (m_heldItemBankState == kHeldItemsReady)
        for (PhotoModeCharacterSlot& slot : m_npcSlots)
            slot.UpdateSlot(step, m_view);
    UpdateSceneCharacters(step);
}

void PhotoModeCharacters::UpdateHeldItemBank()
{
    PhotoModeLoader& loader = GetPhotoModeLoader();
    if (m_heldItemBankState == kHeldItemsWaitRelease) {
        const bool releasing = std::any_of(m_heldItemLoadSets.begin(), m_heldItemLoadSets.end(),
                                           [&loader](int32_t id) { return loader.IsReleasing(id); });
        if (!releasing && (m_heldItemLoadSets.empty() || loader.RequestList(m_heldItemLoadSets)))
            m_heldItemBankState = kHeldItemsLoading;
    } else if (m_heldItemBankState == kHeldItemsLoading) {
        const bool present = std::all_of(m_heldItemLoadSets.begin(), m_heldItemLoadSets.end(),
                                         [&loader](int32_t id) { return loader.IsPresent(id); });
        if (present)
            m_heldItemBankState = kHeldItemsReady;
    }
}

void PhotoModeCharacters::UpdateSceneCharacters(float step)
{
    for (PhotoSceneCharacter& record : m_sceneCharacters) {
        Character::CharacterObject* c = record.character;
        Math::Vector4 point = c->GetWorldMatrix().r[3];
        GetPhotoJointPosition(*c, kPhotoBodyJoint, &point);
        const bool visible = record.shown != 0 && IsPhotoCharacterVisible(*c, point, m_view.eye,
                                                                           record.hasVisibilityRow != 0,
                                                                           record.hideAngle, record.coneAngle);
        FadePhotoCharacter(c, step, visible);
        const int8_t itemsVisible = visible ? 1 : 0;
        if (record.itemsVisible != itemsVisible) {
            SetPhotoOwnedItemsVisible(c, visible);
            record.itemsVisible = itemsVisible;
        }
    }
}

void PhotoModeCharacters::SetNpc(int32_t index, int32_t characterType)
{
    // The index comes from the menu's rows: outside the five slots it changes nothing.
    PhotoModeCharacterSlot* slot = GetNpcSlot(index);
    if (slot == nullptr || slot->owner == nullptr || characterType == slot->characterType)
        return;
    if (slot->character != nullptr)
        slot->keepPlacement = 1;
    if (slot->exclusiveGroup != 0 && OtherNpcHoldsExclusiveType(slot)) {
        slot->requestedType = characterType;
        slot->loadState = WaitEviction;
        for (PhotoModeCharacterSlot& other : m_npcSlots) {
            if (&other == slot || other.exclusiveGroup != 0 || !IsExclusiveGroupType(other.characterType))
                continue;
            other.reloadMode = 1;
            other.Unload();
            other.loadState = Evicting;
        }
        return;
    }
    slot->reloadMode = 0;
    slot->Unload();
    if (characterType == 0) {
        slot->keepPlacement = 0;
        return;
    }
    if (!GetPhotoModeLoader().HasFreeSlot()) {
        m_reloadRequested = 1;
        slot->loadState = WaitBankSlot;
    } else {
        slot->loadState = WaitBanksIdle;
    }
    slot->characterType = characterType;
}

bool PhotoModeCharacters::IsAnyNpcLoading() const
{
    auto loading = [](const PhotoModeCharacterSlot& s) { return s.loadState != Empty && s.loadState != Running; };
    return loading(m_playerSlot) || std::any_of(std::begin(m_npcSlots), std::end(m_npcSlots), loading);
}

void PhotoModeCharacters::SetSceneCharactersShown(bool shown)
{
    for (PhotoSceneCharacter& record : m_sceneCharacters)
        record.shown = shown ? 1 : 0;
}

bool PhotoModeCharacters::IsSceneType(int32_t type) const
{
    return std::any_of(m_sceneCharacters.begin(), m_sceneCharacters.end(), [type](const PhotoSceneCharacter& r) {
        return r.character != nullptr && r.character->GetType() == type;
    });
}

bool PhotoModeCharacters::IsSharedType(int32_t type) const
{
    return (m_player != nullptr && m_player->GetType() == type) || IsSceneType(type);
}

void PhotoModeCharacters::AddLoadSetUse(int32_t characterId, const std::vector<int32_t>& loadSets)
{
    for (PhotoLoadSetUse& use : m_loadSetUses)
        if (use.characterId == characterId) {
            ++use.count;
            return;
        }
    m_loadSetUses.push_back(PhotoLoadSetUse{characterId, 1, loadSets});
}

void PhotoModeCharacters::DropLoadSetUse(int32_t characterId)
{
    for (auto it = m_loadSetUses.begin(); it != m_loadSetUses.end(); ++it) {
        if (it->characterId != characterId)
            continue;
        if (--it->count <= 0) {
            GetPhotoModeLoader().ReleaseList(it->loadSets);
            m_loadSetUses.erase(it);
        }
        return;
    }
}

bool PhotoModeCharacters::HasLoadSetUse(int32_t characterId) const
{
    return std::any_of(m_loadSetUses.begin(), m_loadSetUses.end(),
                       [characterId](const PhotoLoadSetUse& use) { return use.characterId == characterId; });
}

bool PhotoModeCharacters::OtherNpcHoldsExclusiveType(const PhotoModeCharacterSlot* slot) const
{
    return std::any_of(std::begin(m_npcSlots), std::end(m_npcSlots), [slot](const PhotoModeCharacterSlot& s) {
        return &s != slot && s.loadState != Evicted && IsExclusiveGroupType(s.characterType);
    });
}

bool PhotoModeCharacters::OtherNpcLoading(const PhotoModeCharacterSlot* slot) const
{
    return std::any_of(std::begin(m_npcSlots), std::end(m_npcSlots), [slot](const PhotoModeCharacterSlot& s) {
        return &s != slot && s.loadState != Empty && s.loadState != Running;
    });
}

bool PhotoModeCharacters::AnyNpcIn(int32_t state) const
{
    return std::any_of(std::begin(m_npcSlots), std::end(m_npcSlots),
                       [state](const PhotoModeCharacterSlot& s) { return s.loadState == state; });
}

void PhotoModeCharacters::GiveWetLook(PhotoModeCharacterSlot* slot)
{
    Character::CharacterObject* copy = slot->character;
    if (copy == nullptr)
        return;
    if (m_player != nullptr && slot->characterType == m_player->GetType()) {
        Character::CharacterObject::SetLightPresetName(copy, m_player->presetName.c_str());
        PhotoWetLook wet;
        if (const Game::Player::PlayerObject* player = Game::Player::GetPlayerObjectOf(m_player)) {
            wet.saturated = player->IsSaturated();
            wet.wetness = player->GetWetness();
            wet.value = player->GetSmoothedWetness();
            wet.wetLevel = player->GetWetLevel() != 0;
        }
        slot->ApplyWetLook(wet);
    } else if (m_companion != nullptr && slot->isCompanionType != 0) {
        Character::CharacterObject::SetLightPresetName(copy, m_companion->presetName.c_str());
        PhotoWetLook wet;
        if (const Game::Buddy::BuddyWork* work = Game::Buddy::GetBuddyWork()) {
            wet.saturated = work->soaked != 0;
            wet.wetness = work->GetWetness();
            wet.value = work->GetWetness();
        }
        slot->ApplyWetLook(wet);
    }
}

}  // namespace Game::PhotoMode
