// The pose, expression, held-item and wet-look operations of a photo-mode
// slot. Placeholders that keep a slot in its neutral look (no poses, no
// expressions, no props) until the pose tables are wired to the slots.
#include "game/photo_mode/photo_mode_character_slot.h"

namespace Game::PhotoMode {
namespace {
// What the name getters answer without a row.
constexpr int32_t kSlotPosesNoName = -1;
}  // namespace

void PhotoModeCharacterSlot::CollectPosesAndExpressions(int32_t /*type*/)
{
    poses.clear();
    expressions.clear();
    poseCount = -1;
    expressionCount = -1;
}

void PhotoModeCharacterSlot::NextPose() {}
void PhotoModeCharacterSlot::PreviousPose() {}
void PhotoModeCharacterSlot::NextExpression() {}
void PhotoModeCharacterSlot::PreviousExpression() {}
int32_t PhotoModeCharacterSlot::GetPoseName() const { return kSlotPosesNoName; }
int32_t PhotoModeCharacterSlot::GetExpressionName() const { return kSlotPosesNoName; }
bool PhotoModeCharacterSlot::CanChangeExpression() const { return false; }
bool PhotoModeCharacterSlot::IsShown() const { return shown != 0; }
void PhotoModeCharacterSlot::SetShown(bool on) { shown = on ? 1 : 0; }
void PhotoModeCharacterSlot::CreateHeldItems() {}
void PhotoModeCharacterSlot::ApplyPose(int32_t /*index*/) {}
void PhotoModeCharacterSlot::ApplyExpression(int32_t /*index*/) {}
void PhotoModeCharacterSlot::ApplyWetLook(const PhotoWetLook& /*wet*/) {}

Item::ItemObject* CreateHeldItem(int32_t /*itemType*/, int32_t /*attachPoint*/, int32_t /*number*/,
                                 Character::CharacterObject* /*character*/, const char* /*partSuffix*/,
                                 qmgl::IMemoryAllocator* /*allocator*/)
{
    return nullptr;
}

}  // namespace Game::PhotoMode
