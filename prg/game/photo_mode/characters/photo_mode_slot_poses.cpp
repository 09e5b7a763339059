// The pose, expression, held-item and wet-look operations of a photo-mode
// slot. For the player's and the companion's own types the list of poses
// has one entry past the last row: the live character itself.
#include <algorithm>
#include <cstring>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/characters/photo_mode_expression_table.h"
#include "game/photo_mode/characters/photo_mode_wet_look.h"
#include "game/photo_mode/pose_table.h"
#include "game/player/player_object.h"
#include "item/equipment/costume_items.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_constants.h"
#include "system/memory/arenas.h"

namespace Game::PhotoMode {
namespace {

// What the name getters answer without a row.
constexpr int32_t kSlotPosesNoName = -1;
// The pose name while the live player or companion stands in the slot.
constexpr int32_t kLiveCharacterPoseName = 19026;
// Start frames count at this rate.
constexpr float kPoseFramesPerSecond = 30.0f;
// A pose starts without blending from the motion before, at normal speed
// and with the motion's own root handling.
constexpr float kPoseBlend = 0.0f;
constexpr float kPoseSpeed = 1.0f;
constexpr int32_t kPoseRootMotionKind = 0;

bool HoldsItemOfType(const std::vector<Item::ItemObject*>& items, int32_t type)
{
    return std::any_of(items.begin(), items.end(),
                       [type](const Item::ItemObject* item) { return item != nullptr && item->key.kind == type; });
}

// Items of the type that exist already, of any owner: a new one is filed
// under the next number.
int32_t CountItemsOfType(int32_t type)
{
    const Item::ItemRange all = Item::CollectAllItems();
    int32_t count = 0;
    for (auto it = all.first; it != all.end; ++it)
        count += it->second->key.kind == type ? 1 : 0;
    return count;
}

}  // namespace

void PhotoModeCharacterSlot::CollectPosesAndExpressions(int32_t type)
{
    poses.clear();
    expressions.clear();
    const PoseList poseRows = GetPoseList(type);
    for (int32_t i = 0; i < poseRows.count; ++i)
        poses.push_back(&poseRows.entries[i]);
    const ExpressionList expressionRows = GetExpressionList(type);
    for (int32_t i = 0; i < expressionRows.count; ++i)
        expressions.push_back(&expressionRows.entries[i]);
    poseCount = static_cast<int32_t>(poses.size()) - 1;
    expressionCount = static_cast<int32_t>(expressions.size()) - 1;
}

void PhotoModeCharacterSlot::ApplyPose(int32_t index)
{
    // The index is checked against the rows held as well as the count.
    if (character != nullptr && index >= 0 && index <= poseCount && index < static_cast<int32_t>(poses.size())) {
        const PoseEntry& row = *poses[static_cast<size_t>(index)];
        character->SetWorldMatrix(Math::IdentityMatrix());
        poseItems = row.hasItems() != 0 ? PoseItems{1, row.itemType1(), row.itemType2()} : PoseItems{};
        character->animation.PlayMotion(row.motion, kPoseRootMotionKind,
                                        static_cast<float>(row.startFrame) / kPoseFramesPerSecond, kPoseSpeed,
                                        kPoseBlend);
        expressionAllowed = row.expressionAllowed();
        ApplyExpression(expressionIndex);
        // A step of 0 evaluates the pose; the cloth starts again from it.
        Character::CharacterObject::Update(character, Character::CharacterUpdateContext{});
        character->RestartCloth(character->clothHold != 0);
        poseIndex = index;
        ApplyPlacement();
        // The pose's own props show at once, not only at the next fade.
        ShowPhotoProps(character, &poseItems);
    }
    if (character != nullptr)
        character->photoSubstituteFlag = usesPlayer != 0 || usesCompanion != 0 ? 1 : 0;
}

void PhotoModeCharacterSlot::ApplyExpression(int32_t index)
{
    if (character == nullptr || expressionAllowed == 0 || usesPlayer != 0 || usesCompanion != 0 || index < 0 ||
        index > expressionCount || index >= static_cast<int32_t>(expressions.size()))
        return;
    const int32_t facialId = expressions[static_cast<size_t>(index)]->facialId;
    Character::ParamRequest& face = character->faceState;
    // The face layer and its request start over with the new expression
    // as the default, so that it stays on.
    character->blend3.Init();
    face.Clear();
    Character::ParamRequest::SetDefault(&face, facialId, 0.0f, 0.0f);
    Character::ParamRequest::Update(&face, character, 0.0f, true);
    expressionIndex = index;
}

void PhotoModeCharacterSlot::NextExpression()
{
    ApplyExpression(expressionIndex + 1 > expressionCount ? 0 : expressionIndex + 1);
}

void PhotoModeCharacterSlot::PreviousExpression()
{
    ApplyExpression(expressionIndex - 1 < 0 ? expressionCount : expressionIndex - 1);
}

int32_t PhotoModeCharacterSlot::GetPoseName() const
{
    if (poseIndex < 0 || poseIndex >= static_cast<int32_t>(poses.size()))
        return kSlotPosesNoName;
    if (usesPlayer != 0 || usesCompanion != 0)
        return kLiveCharacterPoseName;
    return poses[static_cast<size_t>(poseIndex)]->poseName();
}

int32_t PhotoModeCharacterSlot::GetExpressionName() const
{
    if (expressionIndex < 0 || expressionIndex > expressionCount ||
        expressionIndex >= static_cast<int32_t>(expressions.size()))
        return kSlotPosesNoName;
    return expressions[static_cast<size_t>(expressionIndex)]->expressionName;
}

bool PhotoModeCharacterSlot::CanChangeExpression() const
{
    return expressionAllowed != 0 && !(isPlayerType != 0 && usesPlayer != 0) &&
           !(isCompanionType != 0 && usesCompanion != 0);
}

bool PhotoModeCharacterSlot::IsShown() const
{
    return shown != 0;
}

void PhotoModeCharacterSlot::SetShown(bool on)
{
    shown = on ? 1 : 0;
}

void PhotoModeCharacterSlot::CreateHeldItems()
{
    if (character == nullptr || !Item::IsItemManagerCreated())
        return;
    qmgl::IMemoryAllocator* allocator = System::get_game_allocator();
    const auto hold = [&](int32_t type, int32_t attachPoint, const char* suffix) {
        if (type == 0 || HoldsItemOfType(heldItems, type))
            return;
        if (Item::ItemObject* item = CreateHeldItem(type, attachPoint, CountItemsOfType(type), character, suffix,
                                                    allocator))
            heldItems.push_back(item);
    };
    // Every prop of every pose exists at once; the current pose shows its own.
    if (!IsPropFreeType(characterType)) {
        for (const PoseEntry* row : poses) {
            if (row->hasItems() == 0)
                continue;
            hold(row->itemType1(), row->attachPoint1(), nullptr);
            hold(row->itemType2(), row->attachPoint2(), nullptr);
        }
    }
    // Only the part types made as items had their load sets requested; the
    // empty part carries nothing.
    for (const CostumePart& part : costumeParts) {
        if (!Item::IsAccessoryKind(part.itemId))
            continue;
        char suffix[sizeof(part.name) + 1] = {};
        std::memcpy(suffix, part.name, sizeof(part.name));
        hold(part.itemId, part.attachCode, suffix);
    }
}

void PhotoModeCharacterSlot::ApplyWetLook(const PhotoWetLook& wet)
{
    if (character == nullptr || owner == nullptr)
        return;
    CopyWetSource source;
    Character::CharacterObject* player = owner->GetPlayer();
    const Game::Player::PlayerObject* playerObject = Game::Player::GetPlayerObjectOf(player);
    if (player != nullptr && characterType == player->GetType()) {
        source.form = WetForm::Player;
        if (playerObject != nullptr)
            source.cloth = Graphics::WetClothSource{playerObject->GetClothParameterSet(),
                                                    playerObject->GetClothParameterSize()};
    } else if (isCompanionType != 0) {
        source.form = WetForm::Companion;
        if (const Game::Buddy::BuddyWork* work = Game::Buddy::GetBuddyWork())
            source.cloth = Graphics::WetClothSource{work->clothParameters, work->clothParameterSize};
    } else {
        return;
    }
    if (playerObject != nullptr) {
        source.playerKind = playerObject->GetCharacterKind();
        source.markStrength = playerObject->GetMarkStrength();
    }
    ApplyCopyWetLook(character, wet, source);
}

}  // namespace Game::PhotoMode
