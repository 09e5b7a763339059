#include "effect/kinds/guest_thread_effects.h"

#include <cmath>
#include <cstring>

#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace Effect {
namespace {

constexpr const char* kYukariName = "103_cmn_H_ZAV_A_yukariito_a00";
constexpr const char* kYukariConNames[2] = {"103_cmn_H_ZAV_A_yukariito_a01", "103_cmn_H_ZAV_A_yukariito_a02"};
constexpr KindName kThreadNames[] = {
    {kZavuroYukari, kYukariName}, {kZavuroYukariCon, kYukariConNames[0]}, {kZavuroYukariCon, kYukariConNames[1]}};
// The turn of the second part about X, which lays its local Z onto Y.
constexpr float kThreadTurn = -1.5707964f;
// Below this squared length the direction is left as it is.
constexpr float kThreadTinyLength = 1.1920929e-5f;

// A registered ghost in the act mode that ends the thread, wherever it is.
bool IsGhostInStopMode()
{
    for (auto at = Game::SearchObject::Begin(); at != Game::SearchObject::End(); ++at) {
        if (at->GetKind() != ZavuroYukari::kGhostSearchKind)
            continue;
        Character::CharacterKey key;
        at->GetCharacterKey(&key);
        const Character::CharacterObject* ghost = Character::CharacterManager::FindByKey(key);
        if (ghost != nullptr && ghost->blackboard.FindInt(Act::Keys::Mode) == ZavuroYukari::kStopActMode)
            return true;
    }
    return false;
}

bool IsPlayerInStopMotion()
{
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    return player != nullptr && player->animation.IsMotionKind2();
}

}  // namespace

ZavuroYukari::~ZavuroYukari()
{
    // The instances may outlive this object in a draw queue's reference.
    BindEffectInstances(effectHandle, nullptr);
}

bool ZavuroYukari::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&target, attach, sizeof(target));
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kYukariName);
    bound = false;
    return effectHandle != nullptr;
}

void ZavuroYukari::Update(float dt)
{
    Math::Matrix44 joint;
    if (!FindTargetJointMatrix(target, kGuestThreadJoint, &joint)) {
        Stop(-1.0f);
        UpdateEffectHandle(effectHandle, dt);
        return;
    }
    const bool ghostInStopMode = IsGhostInStopMode();
    attachment.matrix = joint;
    if (!bound) {
        BindEffectInstances(effectHandle, &attachment);
        bound = true;
    }
    UpdateEffectHandle(effectHandle, dt);
    // Checked every step: the thread stays stopped while either holds.
    if (IsPlayerInStopMotion() || ghostInStopMode)
        Stop(-1.0f);
}

void ZavuroYukari::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

ZavuroYukariCon::~ZavuroYukariCon()
{
    for (qmgl::CEffectHandle*& handle : effectHandles) {
        BindEffectInstances(handle, nullptr);
        ReleaseEffectHandle(handle);
    }
}

bool ZavuroYukariCon::IsFinished()
{
    return !IsEffectHandleRunning(effectHandles[0]) && !IsEffectHandleRunning(effectHandles[1]);
}

void ZavuroYukariCon::Stop(float /*time*/)
{
    StopEffectHandle(effectHandles[0]);
    StopEffectHandle(effectHandles[1]);
}

bool ZavuroYukariCon::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&target, attach, sizeof(target));
    for (int32_t part = 0; part < 2; ++part) {
        ReleaseEffectHandle(effectHandles[part]);
        effectHandles[part] = CreateNamedEffectHandle(data, kYukariConNames[part]);
        if (effectHandles[part] == nullptr)
            return false;
    }
    anchor = Game::Camera::CameraManager::GetLookPoint();
    Math::Matrix44 heightJoint;
    if (FindTargetJointMatrix(target, kAnchorHeightJoint, &heightJoint))
        anchor.y = heightJoint.r[3].y;
    return true;
}

float ZavuroYukariCon::Stretch(float length)
{
    if (length > kFullLength)
        return 1.0f;
    if (length < kShortLength)
        return kShortStretch;
    return kShortStretch + (1.0f - kShortStretch) * (length - kShortLength) / (kFullLength - kShortLength);
}

Math::Matrix44 ZavuroYukariCon::ThreadMatrix(const Math::Matrix44& m, const Math::Vector4& anchor)
{
    // All four lanes, as the joint's rows carry them.
    const Math::Vector4 p =
        m.r[3] + kStartOffset[0] * m.r[0] + kStartOffset[1] * m.r[1] + kStartOffset[2] * m.r[2];
    Math::Vector4 d{anchor.x - p.x, anchor.y - p.y, anchor.z - p.z, 0.0f};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    const float s = Stretch(length);
    if (squared >= kThreadTinyLength)
        d = Math::Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
    Math::Matrix44 rotation;
    qmx::math::MakeBasisFromUpDirection(&rotation, d);
    Math::Matrix44 stretch = Math::IdentityMatrix();
    stretch.r[1].y = s;
    Math::Matrix44 placed = Math::MatrixMultiply(stretch, rotation);
    placed.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};
    const float sine = std::sin(kThreadTurn);
    const float cosine = std::cos(kThreadTurn);
    Math::Matrix44 turn = Math::IdentityMatrix();
    turn.r[1] = Math::Vector4{0.0f, cosine, sine, 0.0f};
    turn.r[2] = Math::Vector4{0.0f, -sine, cosine, 0.0f};
    return Math::MatrixMultiply(turn, placed);
}

void ZavuroYukariCon::Update(float dt)
{
    Math::Matrix44 joint;
    if (!FindTargetJointMatrix(target, kGuestThreadJoint, &joint)) {
        Stop(-1.0f);
        UpdateEffectHandle(effectHandles[0], dt);
        UpdateEffectHandle(effectHandles[1], dt);
        return;
    }
    attachments[0].matrix = joint;
    attachments[1].matrix = ThreadMatrix(joint, anchor);
    if (!bound) {
        BindEffectInstances(effectHandles[0], &attachments[0]);
        BindEffectInstances(effectHandles[1], &attachments[1]);
        bound = true;
    }
    UpdateEffectHandle(effectHandles[0], dt);
    UpdateEffectHandle(effectHandles[1], dt);
}

void ZavuroYukariCon::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, effectHandles[0]);
    PushEffectHandle(frame, kMainEffectQueue, effectHandles[1]);
}

void ZavuroYukariCon::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    SetEffectHandleShown(effectHandles[0], visible);
    SetEffectHandleShown(effectHandles[1], visible);
}

bool GuestThreadEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kThreadNames, kind, sink);
}

ControlObject* CreateZavuroYukari(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ZavuroYukari>(kZavuroYukari, effectIndex, handle);
}

ControlObject* CreateZavuroYukariCon(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ZavuroYukariCon>(kZavuroYukariCon, effectIndex, handle);
}

}  // namespace Effect
