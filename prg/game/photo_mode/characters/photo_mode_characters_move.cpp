// Moving and turning the selected photo-mode slot from the sticks.
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_io.h"
#include "qmgl/core/math/vector_ops.h"

namespace Game::PhotoMode {
namespace {

// Controls of the move.
constexpr int32_t kSlowMoveAction = 13;
constexpr int32_t kPlaceAtLookAtAction = 3;
constexpr int32_t kRiseAction = 7;
constexpr int32_t kSinkAction = 8;
constexpr int32_t kLeftStick = 0;
constexpr int32_t kRightStick = 1;
// The slow mode's speed factor.
constexpr float kSlowMoveFactor = 0.25f;
// Stick and vertical values within this of 0 count as at rest.
constexpr float kMoveInputEpsilon = 1.1920929e-5f;
// The vertical input of the rise and sink actions.
constexpr float kVerticalInput = 0.5f;
// Units per second at full deflection: across and along, and upwards.
constexpr float kMoveSpeed = 300.0f;
constexpr float kRiseSpeed = 150.0f;
// 7.5 degrees per 1/30 s at full deflection and speed 1.
constexpr float kTurnFrame = 0.033f;
constexpr float kTurnPerFrame = 0.1308997f;
// A shorter horizontal view direction is used as it stands.
constexpr float kViewDirectionMinLength = 0.0011920929f;
// The joints whose height difference lifts a slot placed at the look-at point.
constexpr int32_t kRootJoint = 0;
constexpr int32_t kHeadJoint = 12;

void RotateAboutVertical(Math::Matrix44& m, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int32_t r = 0; r < 3; ++r) {
        const Math::Vector4 v = m.r[r];
        m.r[r] = Math::Vector4{v.x * c + v.z * s, v.y, -v.x * s + v.z * c, v.w};
    }
}

void SetClothHold(Character::CharacterObject* c, bool hold)
{
    if (c != nullptr)
        c->clothHold = hold ? 1 : 0;
}

}  // namespace

void PhotoModeCharacters::MoveSlot(float step, int32_t index, bool npc)
{
    // The index comes from the menu's cursor: outside the slots it moves nothing.
    PhotoModeCharacterSlot* slot = GetSlot(index, npc);
    if (slot == nullptr)
        return;
    PhotoModeIo& io = GetPhotoModeIo();
    if (io.IsActionPressed(kSlowMoveAction)) {
        m_slowMove = m_slowMove != 0 ? 0 : 1;
        io.PlaySound(kCursorSound);
    }
    if (slot->character == nullptr || slot->shown == 0)
        return;
    const float d = step * (m_slowMove != 0 ? kSlowMoveFactor : 1.0f);
    const bool moved = MoveSlotPosition(*slot, d);
    float g = 0.0f;
    float unused = 0.0f;
    io.GetStick(kRightStick, &g, &unused);
    const bool turned = std::fabs(g) > kMoveInputEpsilon;
    if (turned) {
        RotateAboutVertical(slot->placement, -(g * d * m_turnSpeed / kTurnFrame * kTurnPerFrame));
        slot->ApplyPlacement();
    }
    Character::CharacterObject* live = slot->GetShownCharacter();
    if (live == slot->character)
        live = nullptr;
    const bool still = !moved && !turned;
    if (still != (slot->moving == 0)) {
        SetClothHold(slot->character, still);
        SetClothHold(live, still);
    }
    slot->moving = still ? 0 : 1;
    if (!still) {
        slot->character->ResetCloth();
        if (live != nullptr)
            live->ResetCloth();
    }
}

bool PhotoModeCharacters::MoveSlotPosition(PhotoModeCharacterSlot& slot, float d)
{
    PhotoModeIo& io = GetPhotoModeIo();
    if (io.IsActionPressed(kPlaceAtLookAtAction)) {
        Math::Vector4 p = m_view.lookAt;
        const Character::CharacterObject* shown = slot.GetShownCharacter();
        Math::Vector4 root;
        Math::Vector4 head;
        if (shown != nullptr && GetPhotoJointPosition(*shown, kRootJoint, &root) &&
            GetPhotoJointPosition(*shown, kHeadJoint, &head))
            p.y -= head.y - root.y;
        p.w = 1.0f;
        slot.position = p;
        slot.placement.r[3] = p;
        slot.ApplyPlacement();
        return true;
    }
    float x = 0.0f;
    float y = 0.0f;
    io.GetStick(kLeftStick, &x, &y);
    const float vertical = io.IsActionHeld(kRiseAction)   ? kVerticalInput
                           : io.IsActionHeld(kSinkAction) ? -kVerticalInput
                                                          : 0.0f;
    if (std::fabs(x) <= kMoveInputEpsilon && std::fabs(y) <= kMoveInputEpsilon &&
        std::fabs(vertical) <= kMoveInputEpsilon)
        return false;
    Math::Vector4 f{m_view.lookAt.x - m_view.eye.x, 0.0f, m_view.lookAt.z - m_view.eye.z, 0.0f};
    if (std::sqrt(f.x * f.x + f.z * f.z) >= kViewDirectionMinLength)
        Math::Vector3NormalizeSafe(&f, f);
    // f turned by -90 degrees about the vertical axis.
    const Math::Vector4 right{f.z, 0.0f, -f.x, 0.0f};
    const float across = x * kMoveSpeed * d;
    const float along = y * kMoveSpeed * d;
    slot.position.x += right.x * across + f.x * along;
    slot.position.z += right.z * across + f.z * along;
    slot.position.y += vertical * kRiseSpeed * d;
    slot.placement.r[3] = slot.position;
    slot.ApplyPlacement();
    return true;
}

}  // namespace Game::PhotoMode
