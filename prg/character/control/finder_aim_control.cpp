#include "character/control/finder_aim_control.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "character/camera/camera_services.h"
#include "character/camera/camera_orbit.h"
#include "character/services/player_facts.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Character {
namespace {

constexpr float kAimQuarterTurn = 0.7853982f;
constexpr int32_t kAimBentJoint = 10;
constexpr int32_t kAimFreeType = 5;
constexpr float kAimSmoothDivisor = 5.0f;

// Pad 0's raw right-stick vertical value; 0 without a pad.
float RightStickVertical()
{
    const System::Input::PadEntry* entry = System::Input::GetPad(0);
    if (entry == nullptr || entry->pad == nullptr)
        return 0.0f;
    return entry->pad->GetCurrentState().rightStickY;
}

// The character's right axis in the frame of joint 9 (root x world, then
// joints 0, 1, 2 and 9 when all exist), translation left out.
Math::Vector4 RightAxisInChest(const CharacterObject& character)
{
    Math::Matrix44 frame = Math::MatrixMultiply(character.motion.GetRootMatrix(), character.GetWorldMatrix());
    const Graphics::ModelReference model = ModelOf(character);
    Math::Matrix44 joints[4];
    const int32_t ids[4] = {0, 1, 2, 9};
    bool all = true;
    for (int i = 0; i < 4; ++i)
        all = all && ReadJointMatrix(model, ids[i], &joints[i]);
    if (all) {
        for (int i = 0; i < 4; ++i)
            frame = Math::MatrixMultiply(joints[i], frame);
    }
    frame.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 determinant;
    const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, frame);
    const Math::Vector4& right = character.GetWorldMatrix().r[0];
    return Math::Vector4Transform(Math::Vector4{right.x, right.y, right.z, 0.0f}, inverse);
}

}  // namespace

void FinderAimControl::Follow(float cameraPitch, bool clampToQuarterTurn, bool stickAtRest)
{
    float a = cameraPitch;
    if (clampToQuarterTurn)
        a = std::clamp(a, -kAimQuarterTurn, kAimQuarterTurn);
    float delta = a - aimPitch;
    float divisor = 1.0f;
    if (stickAtRest) {
        if (delta > kRestLag) {
            aimPitch = a - kRestLag;
            delta = kRestLag;
        } else if (delta < -kRestLag) {
            aimPitch = a + kRestLag;
            delta = -kRestLag;
        }
        divisor = kAimSmoothDivisor;
    }
    aimPitch += delta / divisor;
}

void FinderAimControl::Update(CharacterObject& character, const CharacterUpdateContext& /*step*/)
{
    PlayerFacts player;
    if (!GetPlayerFacts(&character, &player) || !player.controlMode || !player.finderRaised ||
        Character::GetCameraMode() != kFirstPersonCameraMode)
        return;
    Game::Camera::CameraOrbit orbit;
    if (!Character::GetCameraOrbit(&orbit))
        return;
    const Math::Vector4 axis = RightAxisInChest(character);
    const float stick = RightStickVertical();
    const bool atRest = !System::Input::IsAnyInputLocked() && stick > -kRestLag && stick < kRestLag;
    Follow(-orbit.pitch, character.model != nullptr && character.GetType() != kAimFreeType, atRest);

    const Graphics::ModelReference model = ModelOf(character);
    Math::Matrix44 local;
    if (!ReadJointMatrix(model, kAimBentJoint, &local))
        return;
    const float s = std::sin(aimPitch * 0.5f);
    Math::Matrix44 bend;
    Math::MatrixFromQuaternion(&bend, Math::Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(aimPitch * 0.5f)});
    WriteJointMatrix(model, kAimBentJoint, Math::MatrixMultiply(local, bend));
}

}  // namespace Character
