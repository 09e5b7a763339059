// A photo-mode slot's loading: the type it is given, the load sets it asks
// for, the state machine that waits for them, the copy made from them and
// emptying the slot again.
#include "game/photo_mode/characters/photo_mode_character_slot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "character/character_manager.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/characters/photo_mode_loader.h"
#include "game/photo_mode/characters/photo_mode_visibility_table.h"
#include "game/photo_mode/pose_table.h"
#include "item/equipment/costume_items.h"
#include "item/item_manager.h"

namespace Game::PhotoMode {
namespace {


}  // namespace

void PhotoModeCharacterSlot::Reset()
{
    characterType = 0;
    character = nullptr;
    extraData = nullptr;
    poseItems = PoseItems();
    extraLoadSets.clear();
    itemLoadSets.clear();
    costumeLoadSets.clear();
    costumeParts.clear();
    poses.clear();
    expressions.clear();
    heldItems.clear();
    motionSet = -1;
    characterId = kNoCharacterId;
    loadState = Empty;
    poseIndex = -1;
    expressionIndex = 0;
    expressionCount = -1;
    hideAngle = kSlotDefaultHideAngle;
    coneAngle = kSlotDefaultConeAngle;
    hasVisibilityRow = 0;
    // shown, expressionAllowed, keepPlacement and exclusiveGroup outlive a change of character.
    isPlayerType = 0;
    usesPlayer = 0;
    isCompanionType = 0;
    usesCompanion = 0;
    moving = 0;
    requestedType = 0;
    countsLoadSetUse = 0;
}

void PhotoModeCharacterSlot::SetType(int32_t type)
{
    const Character::CharacterObject* companion = owner != nullptr ? owner->m_companion : nullptr;
    if (companion != nullptr && FoldCompanionType(companion->GetType()) == type) {
        isCompanionType = 1;
        usesCompanion = 1;
    }
    if (keepPlacement == 0 && owner != nullptr) {
        const bool fromCompanion = usesCompanion != 0 && companion != nullptr;
        position = fromCompanion ? owner->m_companionPosition : owner->m_playerPosition;
        placement = fromCompanion ? owner->m_companionPlacement : owner->m_playerPlacement;
    }
    extraLoadSets.clear();
    AddExtraLoadSets(type, extraLoadSets);
    CollectPosesAndExpressions(type);
    // The props of every pose of the type, unless the type never holds any.
    const PoseList list = GetPoseList(type);
    for (int32_t i = 0; i < list.count; ++i)
        AddPropLoadSets(list.entries[i], itemLoadSets);
    characterType = type;
    RequestLoad();
}

void PhotoModeCharacterSlot::RequestLoad()
{
    PhotoModeLoader& loader = GetPhotoModeLoader();
    const int32_t set = loader.GetCharacterLoadSet(characterType);
    characterId = set >= 0 ? set : kNoCharacterId;
    if (characterId == kNoCharacterId) {
        // A type without a character load set cannot be loaded: the slot stays empty rather than waiting forever.
        loadState = Empty;
        return;
    }
    const bool ownCopy = owner != nullptr && !owner->IsSharedType(characterType);
    costumeParts.clear();
    costumeLoadSets.clear();
    if (CostumeData::HasCostume(characterType)) {
        CostumeData::GetInstance()->CollectCostumeParts(characterType, costumeParts);
        for (const CostumePart& part : costumeParts)
            if (Item::IsAccessoryKind(part.itemId))
                AddUniqueLoadSet(costumeLoadSets, loader.GetItemLoadSet(part.itemId));
    }
    std::vector<int32_t> requested{characterId};
    requested.insert(requested.end(), extraLoadSets.begin(), extraLoadSets.end());
    requested.insert(requested.end(), itemLoadSets.begin(), itemLoadSets.end());
    requested.insert(requested.end(), costumeLoadSets.begin(), costumeLoadSets.end());
    if (ownCopy && countsLoadSetUse == 0) {
        owner->AddLoadSetUse(characterId, requested);
        countsLoadSetUse = 1;
    }
    if (loader.IsPresent(characterId)) {
        if (!loader.IsReady(characterId)) {
            loadState = WaitReady;
            return;
        }
        bool missing = false;
        bool unready = false;
        for (const std::vector<int32_t>* list : {&extraLoadSets, &itemLoadSets, &costumeLoadSets})
            for (int32_t id : *list) {
                missing = missing || !loader.IsPresent(id);
                unready = unready || !loader.IsReady(id);
            }
        loadState = missing ? Loading : unready ? WaitReady : Creating;
        if (loadState == Creating && CreateCopy())
            loadState = Running;
        return;
    }
    if (!loader.RequestList(requested)) {
        // Refused (no room after all): a slot emptied for a reload asks again
        // from Queued, keeping its placement; any other waits for a bank slot.
        if (countsLoadSetUse != 0 && owner != nullptr)
            owner->DropLoadSetUse(characterId);
        countsLoadSetUse = 0;
        if (reloadMode != 0) {
            loadState = Queued;
            return;
        }
        if (owner != nullptr)
            owner->m_reloadRequested = 1;
        loadState = WaitBankSlot;
        return;
    }
    if (IsExclusiveGroupType(characterType))
        exclusiveGroup = owner != nullptr && owner->OtherNpcHoldsExclusiveType(this) ? 0 : 1;
    loadState = Loading;
}

void PhotoModeCharacterSlot::Unload()
{
    PhotoModeLoader& loader = GetPhotoModeLoader();
    if (character != nullptr) {
        if (Item::IsItemManagerCreated())
            for (Item::ItemObject* item : heldItems)
                Item::RemoveItem(character, item);
        loader.ReleaseCopy(character);
    }
    heldItems.clear();
    character = nullptr;
    if (isCompanionType != 0 && reloadMode == 0 && owner != nullptr && owner->m_companion != nullptr) {
        HidePhotoCharacter(owner->m_companion);
        SetPhotoItemsVisible(owner->m_companionItems, false);
    }
    // A slot that shares a load set loaded by others counts no use of it.
    if (countsLoadSetUse != 0 && owner != nullptr)
        owner->DropLoadSetUse(characterId);
    countsLoadSetUse = 0;
    if (reloadMode == 0)
        Reset();
}

Character::CharacterObject* PhotoModeCharacterSlot::GetShownCharacter() const
{
    if (owner != nullptr && usesPlayer != 0 && owner->m_player != nullptr)
        return owner->m_player;
    if (owner != nullptr && usesCompanion != 0 && owner->m_companion != nullptr)
        return owner->m_companion;
    return character;
}

void PhotoModeCharacterSlot::ApplyPlacement()
{
    Character::CharacterObject* shown = GetShownCharacter();
    if (shown != nullptr)
        shown->SetWorldMatrix(placement);
    if (character != nullptr && character != shown)
        character->SetWorldMatrix(placement);
}

bool PhotoModeCharacterSlot::CreateCopy()
{
    PhotoModeLoader& loader = GetPhotoModeLoader();
    if (!loader.IsPresent(characterId) || !loader.IsReady(characterId))
        return false;
    Character::CharacterObject* copy = loader.CreateCopy(characterType, characterId, placement);
    if (copy == nullptr)
        return false;
    character = copy;
    CreateHeldItems();
    if (const VisibilityRow* row = FindVisibilityRow(characterId)) {
        hideAngle = row->hideAngle;
        coneAngle = row->coneAngle;
        hasVisibilityRow = 1;
    }
    copy->figureFlag = 1;
    ApplyPose(reloadMode != 0 && poseIndex >= 0 ? poseIndex : 0);
    if (owner != nullptr)
        owner->GiveWetLook(this);
    reloadMode = 0;
    ApplyPlacement();
    return true;
}

void PhotoModeCharacterSlot::UpdateSlot(float step, const PhotoCameraView& view)
{
    if (owner == nullptr)
        return;
    PhotoModeLoader& loader = GetPhotoModeLoader();
    // Asked only by the waiting states, not by every slot every frame.
    auto banksBusy = [&loader] { return loader.IsPhotoBankPending() || loader.AreCommonBanksPending(); };
    switch (loadState) {
    case WaitBankSlot:
        if (!banksBusy() && loader.HasFreeSlot())
            SetType(characterType);
        break;
    case Queued:
        if (!banksBusy() && (!owner->IsSceneType(characterType) || !owner->OtherNpcLoading(this)))
            RequestLoad();
        break;
    case Evicting:
        if (!banksBusy())
            loadState = Evicted;
        break;
    case WaitEviction:
        if (owner->AnyNpcIn(Evicting) || banksBusy())
            break;
        {
            const int32_t type = requestedType;
            reloadMode = 0;
            Unload();
            if (type == 0) {
                keepPlacement = 0;
            } else if (loader.HasFreeSlot()) {
                SetType(type);
            } else {
                owner->m_reloadRequested = 1;
                characterType = type;
                loadState = WaitBankSlot;
            }
        }
        break;
    case Evicted:
        if (!owner->AnyNpcIn(WaitEviction) && !banksBusy())
            RequestLoad();
        break;
    case WaitBanksIdle:
        if (!banksBusy())
            SetType(characterType);
        break;
    case Loading: {
        bool present = loader.IsPresent(characterId);
        for (const std::vector<int32_t>* list : {&extraLoadSets, &itemLoadSets})
            for (int32_t id : *list)
                present = present && loader.IsPresent(id);
        if (present)
            loadState = WaitReady;
        break;
    }
    case WaitReady: {
        bool ready = loader.IsReady(characterId);
        for (const std::vector<int32_t>* list : {&extraLoadSets, &itemLoadSets, &costumeLoadSets})
            for (int32_t id : *list)
                ready = ready && loader.IsReady(id);
        if (ready) {
            loadState = Creating;
            if (CreateCopy())
                loadState = Running;
        }
        break;
    }
    case Creating:
        if (character != nullptr || CreateCopy())
            loadState = Running;
        break;
    case Running:
        if (character == nullptr)
            break;
        if (shown != 0) {
            Character::CharacterObject* target = GetShownCharacter();
            Math::Vector4 point = position;
            Math::Vector4 body;
            if (GetPhotoJointPosition(*target, kPhotoBodyJoint, &body))
                point.y = body.y;
            Fade(step, IsPhotoCharacterVisible(*target, point, view.eye, hasVisibilityRow != 0, hideAngle, coneAngle));
        } else {
            Fade(step, false);
        }
        break;
    default:
        break;
    }
}

void PhotoModeCharacterSlot::Fade(float step, bool visible)
{
    Character::CharacterObject* player = owner != nullptr ? owner->m_player : nullptr;
    Character::CharacterObject* companion = owner != nullptr ? owner->m_companion : nullptr;
    Character::CharacterObject* live = nullptr;
    bool usesLive = false;
    const std::vector<Item::ItemObject*>* liveItems = nullptr;
    if (isPlayerType != 0 && player != nullptr) {
        live = player;
        usesLive = usesPlayer != 0;
        liveItems = &owner->m_playerItems;
    } else if (isCompanionType != 0 && companion != nullptr) {
        live = companion;
        usesLive = usesCompanion != 0;
        liveItems = &owner->m_companionItems;
    }
    if (live != nullptr) {
        FadePhotoCharacter(live, step, usesLive && visible);
        SetPhotoItemsVisible(*liveItems, std::fabs(live->figureOpacity) > kPhotoOpacityEpsilon);
    }
    if (character == nullptr)
        return;
    if (usesLive) {
        HidePhotoCharacter(character);
        ShowPhotoProps(character, &poseItems);
        return;
    }
    FadePhotoCharacter(character, step, visible);
    ShowPhotoProps(character, &poseItems);
}

}  // namespace Game::PhotoMode
