#include "game/photo_mode/characters/photo_mode_character_fade.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "item/equipment/costume_items.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/vector_ops.h"

namespace Game::PhotoMode {
namespace {

// The eye stays this far outside the joint box on every side.
constexpr float kJointBoxMargin = 20.0f;
// The two joints whose middle is the face's direction from the body joint.
constexpr int32_t kFaceJointA = 5;
constexpr int32_t kFaceJointB = 6;
// How far the face point lies from the body joint along that direction.
constexpr float kFaceDistance = 7.5f;

bool InsideGrownBox(const Math::Vector4& low, const Math::Vector4& high, const Math::Vector4& e)
{
    return e.x >= low.x - kJointBoxMargin && e.x <= high.x + kJointBoxMargin && e.y >= low.y - kJointBoxMargin &&
           e.y <= high.y + kJointBoxMargin && e.z >= low.z - kJointBoxMargin && e.z <= high.z + kJointBoxMargin;
}

Math::Vector4 Sub(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

}  // namespace

bool GetPhotoJointPosition(const Character::CharacterObject& character, int32_t joint, Math::Vector4* out)
{
    Math::Matrix44 m;
    if (!Character::ReadJointMatrix(Character::ModelOf(character), joint, &m))
        return false;
    *out = m.r[3];
    return true;
}

bool IsPhotoCharacterVisible(const Character::CharacterObject& character, const Math::Vector4& p,
                             const Math::Vector4& eye, bool hasVisibilityRow, float hideAngle, float coneAngle)
{
    // The joint box is made of positions: only x, y and z say where the eye is.
    Math::Vector4 low;
    Math::Vector4 high;
    if (Character::ComputeModelJointBounds(Character::ModelOf(character), &low, &high) &&
        InsideGrownBox(low, high, eye))
        return false;
    if (!hasVisibilityRow)
        return true;
    const float dx = p.x - eye.x;
    const float dz = p.z - eye.z;
    if (std::atan2(p.y - eye.y, std::sqrt(dx * dx + dz * dz)) > hideAngle)
        return false;
    Math::Vector4 body;
    Math::Vector4 a;
    Math::Vector4 b;
    if (!GetPhotoJointPosition(character, kPhotoBodyJoint, &body) || !GetPhotoJointPosition(character, kFaceJointA, &a) ||
        !GetPhotoJointPosition(character, kFaceJointB, &b))
        return true;
    const Math::Vector4 middle{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0.0f};
    Math::Vector4 n;
    Math::Vector3NormalizeSafe(&n, Sub(middle, body));
    const Math::Vector4 q{body.x + kFaceDistance * n.x, body.y + kFaceDistance * n.y, body.z + kFaceDistance * n.z,
                          0.0f};
    Math::Vector4 u;
    Math::Vector3NormalizeSafe(&u, Sub(q, eye));
    // Clamped: a float dot just past 1 seen from straight behind would give NaN and hide the character.
    return std::acos(std::clamp(-Math::Vector3Dot(u, n), -1.0f, 1.0f)) > coneAngle;
}

void FadePhotoCharacter(Character::CharacterObject* character, float step, bool visible)
{
    if (character == nullptr)
        return;
    const float o = character->figureOpacity + (visible ? kPhotoFadeRate : -kPhotoFadeRate) * step;
    character->figureOpacity = std::clamp(o, 0.0f, 1.0f);
    if (std::fabs(character->figureOpacity) <= kPhotoOpacityEpsilon)
        character->flags &= ~kPhotoDrawnBit;
    else
        character->flags |= kPhotoDrawnBit;
    if (visible)
        character->flags |= kPhotoVisibleBits;
    else
        character->flags &= ~kPhotoVisibleBits;
    const uint8_t state = visible ? 1 : 0;
    if (state != character->photoEffectState) {
        character->effects.SetAllVisible(visible);
        character->photoEffectState = state;
    }
}

void HidePhotoCharacter(Character::CharacterObject* character)
{
    if (character == nullptr)
        return;
    character->figureOpacity = 0.0f;
    character->flags &= ~(kPhotoDrawnBit | kPhotoVisibleBits);
    if (character->photoEffectState != 0) {
        character->effects.SetAllVisible(false);
        character->photoEffectState = 0;
    }
}

void SetPhotoItemVisible(Item::ItemObject* item, bool visible)
{
    if (item == nullptr)
        return;
    const uint8_t v = visible ? 1 : 0;
    item->mainPass = v;
    item->forwardPass = v;
    item->shadow = v;
    if (Item::FlashLight* light = Item::GetTypedWork<Item::FlashLight>(item))
        light->SetEnabled(visible);
    if (Item::SpiritualLight* light = Item::GetTypedWork<Item::SpiritualLight>(item)) {
        light->lit = v;
        light->beam = v;
    }
}

void SetPhotoItemsVisible(const std::vector<Item::ItemObject*>& items, bool visible)
{
    for (Item::ItemObject* item : items)
        SetPhotoItemVisible(item, visible);
}

void SetPhotoOwnedItemsVisible(const Character::CharacterObject* character, bool visible)
{
    if (character == nullptr || !Item::IsItemManagerCreated())
        return;
    const Item::ItemRange range = Item::CollectItemsOfOwner(character);
    for (auto it = range.first; it != range.end; ++it)
        SetPhotoItemVisible(it->second, visible);
}

void ShowPhotoProps(const Character::CharacterObject* character, const PoseItems* pose)
{
    if (character == nullptr || !Item::IsItemManagerCreated())
        return;
    const bool drawn = std::fabs(character->figureOpacity) > kPhotoOpacityEpsilon;
    const Item::ItemRange range = Item::CollectItemsOfOwner(character);
    for (auto it = range.first; it != range.end; ++it) {
        Item::ItemObject* item = it->second;
        const int32_t type = item->key.kind;
        const bool otherPose = pose != nullptr && !Item::IsAccessoryKind(type) &&
                               type != pose->type1 && type != pose->type2;
        SetPhotoItemVisible(item, otherPose ? false : drawn);
    }
}

}  // namespace Game::PhotoMode
