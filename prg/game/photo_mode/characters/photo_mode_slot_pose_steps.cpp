// Stepping through a slot's poses. A slot of the player's or the
// companion's type has one pose more after its last row: the live
// character standing at the slot's placement while the copy is hidden.
#include <vector>

#include "character/character_manager.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "game/photo_mode/characters/photo_mode_characters.h"

namespace Game::PhotoMode {
namespace {

// The live character a slot may stand in, with the items it had shown at entry.
struct LiveCharacter {
    Character::CharacterObject* character = nullptr;
    const std::vector<Item::ItemObject*>* items = nullptr;
    bool companion = false;
};

LiveCharacter LivePlayer(const PhotoModeCharacterSlot& slot)
{
    if (slot.owner == nullptr)
        return {};
    return {slot.owner->GetPlayer(), &slot.owner->GetPlayerItems(), false};
}

LiveCharacter LiveCompanion(const PhotoModeCharacterSlot& slot)
{
    if (slot.owner == nullptr)
        return {};
    return {slot.owner->GetCompanion(), &slot.owner->GetCompanionItems(), true};
}

float ShownOpacity(const PhotoModeCharacterSlot& slot)
{
    return slot.shown != 0 ? 1.0f : 0.0f;
}

// The live character steps out and the copy shows again.
void ReturnToCopy(PhotoModeCharacterSlot& slot, const LiveCharacter& live)
{
    if (live.character != nullptr) {
        HidePhotoCharacter(live.character);
        SetPhotoItemsVisible(*live.items, false);
    }
    slot.usesPlayer = 0;
    slot.usesCompanion = 0;
    slot.character->figureOpacity = ShownOpacity(slot);
    // A step of 0: the draw flags follow the opacity set above.
    FadePhotoCharacter(slot.character, 0.0f, true);
    ShowPhotoProps(slot.character, &slot.poseItems);
}

// The live character takes the copy's place. False when there is none.
bool SwitchToLive(PhotoModeCharacterSlot& slot, const LiveCharacter& live)
{
    if (live.character == nullptr)
        return false;
    live.character->figureOpacity = ShownOpacity(slot);
    FadePhotoCharacter(live.character, 0.0f, slot.shown != 0);
    SetPhotoItemsVisible(*live.items, slot.shown != 0);
    HidePhotoCharacter(slot.character);
    ShowPhotoProps(slot.character, &slot.poseItems);
    if (live.companion)
        slot.usesCompanion = 1;
    else
        slot.usesPlayer = 1;
    slot.ApplyPlacement();
    slot.character->photoSubstituteFlag = 1;
    return true;
}

bool CanStepPoses(const PhotoModeCharacterSlot& slot)
{
    return slot.character != nullptr && slot.poseIndex >= 0 && slot.poseCount != 0;
}

// Past either end of the rows: the live character when the slot has its
// type, else the row at the other end.
void StepPastRows(PhotoModeCharacterSlot& slot, int32_t otherEnd)
{
    if (slot.isPlayerType != 0 && SwitchToLive(slot, LivePlayer(slot)))
        return;
    if (slot.isCompanionType != 0 && SwitchToLive(slot, LiveCompanion(slot)))
        return;
    slot.ApplyPose(otherEnd);
}

}  // namespace

void PhotoModeCharacterSlot::NextPose()
{
    if (!CanStepPoses(*this))
        return;
    if (usesPlayer != 0 || usesCompanion != 0) {
        ReturnToCopy(*this, usesPlayer != 0 ? LivePlayer(*this) : LiveCompanion(*this));
        ApplyPose(0);
    } else if (poseIndex + 1 <= poseCount) {
        ApplyPose(poseIndex + 1);
    } else {
        StepPastRows(*this, 0);
    }
}

void PhotoModeCharacterSlot::PreviousPose()
{
    if (!CanStepPoses(*this))
        return;
    if (usesPlayer != 0 || usesCompanion != 0) {
        ReturnToCopy(*this, usesPlayer != 0 ? LivePlayer(*this) : LiveCompanion(*this));
        ApplyPose(poseCount);
    } else if (poseIndex - 1 >= 0) {
        ApplyPose(poseIndex - 1);
    } else {
        StepPastRows(*this, poseCount);
    }
}

}  // namespace Game::PhotoMode
