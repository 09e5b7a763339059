// The camera visibility test and the fades of photo mode: a character is
// hidden while the camera eye is inside its joint box, looks up at it past
// its hide angle or looks into the cone about its face; a hidden character
// fades out over 0.75 s and a visible one back in.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}

namespace Game::PhotoMode {

struct PoseItems;

// The body's centre: the joint whose height the visibility point takes.
constexpr int32_t kPhotoBodyJoint = 2;
// Draw flag bits: drawn, and the pair set while visible.
constexpr uint32_t kPhotoDrawnBit = 1u << 0;
constexpr uint32_t kPhotoVisibleBits = (1u << 24) | (1u << 25);
// Opacity per second of a fade.
constexpr float kPhotoFadeRate = 1.3333334f;
// Opacities within this of 0 count as not drawn.
constexpr float kPhotoOpacityEpsilon = 1.1920929e-5f;

// Whether `character` may be seen from `eye` at its point `p` (see the
// header). A character without a model is visible; the cone test needs
// joints 2, 5 and 6 and is skipped without them.
bool IsPhotoCharacterVisible(const Character::CharacterObject& character, const Math::Vector4& p,
                             const Math::Vector4& eye, bool hasVisibilityRow, float hideAngle, float coneAngle);
// The height of a joint of the character's model, or false without it.
bool GetPhotoJointPosition(const Character::CharacterObject& character, int32_t joint, Math::Vector4* out);
// One step of the fade: opacity, draw bits and effects (not the items).
void FadePhotoCharacter(Character::CharacterObject* character, float step, bool visible);
// Opacity 0, not drawn, effects off, at once.
void HidePhotoCharacter(Character::CharacterObject* character);
// The three visibility bytes, and a hand light's light, set to `visible`.
void SetPhotoItemVisible(Item::ItemObject* item, bool visible);
void SetPhotoItemsVisible(const std::vector<Item::ItemObject*>& items, bool visible);
// Every item the character owns.
void SetPhotoOwnedItemsVisible(const Character::CharacterObject* character, bool visible);
// A copy's props follow its opacity; with a pose's props given, the props
// of other poses stay hidden (costume part items never).
void ShowPhotoProps(const Character::CharacterObject* character, const PoseItems* pose);

}  // namespace Game::PhotoMode
