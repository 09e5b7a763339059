#include "effect/kinds/item_point_markers.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/collision/collision_probe.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/effect_manager.h"
#include "game/camera/camera_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Effect {
namespace {

constexpr const char* kItemPointName = "093_cmn_item_a00";
constexpr const char* kItemPointStrongName = "093_cmn_item_b00";
constexpr KindName kMarkerNames[] = {{kItemPoint, kItemPointName}, {kItemPointStrong, kItemPointStrongName}};
constexpr float kItemPointDegrees = 3.14159265358979f / 180.0f;
// t at or below this hides the marker.
constexpr float kItemPointFloor = 0.05f;
// The missions with the weaker pulse.
constexpr int32_t kFirstEarlyMission = 1;
constexpr int32_t kLastEarlyMission = 2;

float PointDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    return std::sqrt(Math::Vector3LengthSquared(a - b));
}

Math::Matrix44 PlacementMatrix(const Math::Vector4& position, const Math::Vector4& scale)
{
    Math::Matrix44 matrix{};
    matrix.r[0].x = scale.x;
    matrix.r[1].y = scale.y;
    matrix.r[2].z = scale.z;
    matrix.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    return matrix;
}

Math::Matrix44 CharacterJoint(const Character::CharacterObject& character, int32_t joint)
{
    const Character::TransformSourceTable* table = character.GetTransformTable();
    return table != nullptr && table->getJointMatrix != nullptr ? table->getJointMatrix(&character, joint)
                                                                : character.GetWorldMatrix();
}

// What both markers need of the scene; valid only when `ready`.
struct MarkerScene {
    bool ready = false;
    const qmgl::CCamera* view = nullptr;
    const Character::CharacterObject* player = nullptr;
    Math::Matrix44 root;  // joint 0 of the player character
};

MarkerScene FindMarkerScene()
{
    MarkerScene scene;
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    scene.view = Game::Camera::CameraManager::GetActiveView();
    scene.player = Game::Player::GetPlayerCharacter();
    if (player == nullptr || scene.view == nullptr || scene.player == nullptr)
        return scene;
    scene.root = CharacterJoint(*scene.player, 0);
    scene.ready = true;
    return scene;
}

// The nearer of the camera and the player's root.
float MarkerDistance(const MarkerScene& scene, const Math::Vector4& point)
{
    return std::min(PointDistance(scene.view->eye, point), PointDistance(scene.root.r[3], point));
}

bool IsMarkerHiddenByScene()
{
    return Game::Touchmode::TouchmodeManager::GetInstance()->IsActive() ||
           Game::GetIngameCutscenes().IsEventActive();
}

// Raised above the point and drawn a little toward the camera.
void PlaceMarker(qmgl::CEffectHandle* handle, const qmgl::CCamera* view, const Math::Vector4& point, float scale)
{
    Math::Vector4 at{point.x, point.y + ItemPoint::kRaise, point.z, 1.0f};
    if (view != nullptr) {
        const float distance = PointDistance(view->eye, at);
        if (distance > 0.0f) {
            const float pull = ItemPoint::kTowardCamera / distance;
            at.x += (view->eye.x - at.x) * pull;
            at.y += (view->eye.y - at.y) * pull;
            at.z += (view->eye.z - at.z) * pull;
        }
    }
    SetEffectHandleMatrix(handle, PlacementMatrix(at, Math::Vector4{scale, scale, scale, 1.0f}));
}

bool IsItemPointQueueBlocked()
{
    const Manager* manager = Manager::GetInstance();
    return Game::SearchObject::HasBlockingTarget() || (manager != nullptr && manager->AreItemPointsHidden());
}

bool StartMarker(qmgl::CEffectHandle** handle, EffectDataResource* data, const char* name, const void* attach,
                 Math::Vector4* position, Math::Vector4* scale)
{
    if (attach != nullptr) {
        const ItemPointRecord& record = *static_cast<const ItemPointRecord*>(attach);
        *position = record.position;
        *scale = record.scale;
    }
    ReleaseEffectHandle(*handle);
    *handle = CreateNamedEffectHandle(data, name);
    if (*handle == nullptr)
        return false;
    SetEffectHandleMatrix(*handle, PlacementMatrix(*position, *scale));
    return true;
}

}  // namespace

ItemPointLook ItemPoint::LookAt(float distance, float farScale, bool hideAtFloor)
{
    ItemPointLook look;
    look.clamped = std::clamp(distance, kMinDistance, kFarDistance);
    if (look.clamped > kPivotDistance) {
        look.scale = 1.0f + (look.clamped - kPivotDistance) / (kFarDistance - kPivotDistance) * (farScale - 1.0f);
        look.fade = 1.0f;
        return look;
    }
    const float t = (look.clamped - kMinDistance) / (kPivotDistance - kMinDistance);
    look.scale = kNearScale + (1.0f - kNearScale) * t;
    look.fade = t;
    // The two tests differ only for a distance that is not a number: the
    // marker then shows, the pulse hides.
    if (hideAtFloor ? !(t > kItemPointFloor) : t <= kItemPointFloor) {
        look.hidden = true;
        look.fade = kItemPointFloor;
    }
    return look;
}

bool ItemPoint::Initialize(EffectDataResource* data, const void* attach)
{
    if (!StartMarker(&effectHandle, data, kItemPointName, attach, &position, &scale))
        return false;
    cooldown = 0.0f;
    armed = true;
    // Drawn from its third step on.
    delay = 2;
    return true;
}

void ItemPoint::Update(float dt)
{
    const MarkerScene scene = FindMarkerScene();
    if (!scene.ready) {
        UpdateEffectHandle(effectHandle, dt);
        return;
    }
    Math::Vector4 point = position;
    if (qmgl::CCollisionWorld* world = Game::Camera::CameraManager::GetCollisionWorld()) {
        Collision::ProbeHit hit;
        const Math::Vector4 start{position.x, position.y + kGroundProbeLength, position.z, position.w};
        Character::ProbeGround(&hit, world, start, kGroundProbeLength, kGroundProbeMask, 1);
        // Ground above the stored height lifts the mark; ground below is ignored.
        if (hit.hitObject != nullptr && !(hit.hitPosition.y < position.y))
            point.y = hit.hitPosition.y;
    }
    const float distance = MarkerDistance(scene, point);
    if (distance >= kLookDistance) {
        if (cooldown <= 0.0f)
            armed = true;
    } else {
        const Math::Vector4 from = scene.player->GetWorldMatrix().r[3];
        const Math::Vector4 ahead = Math::Vector4Transform(Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f}, scene.root);
        Math::Vector4 a;
        Math::Vector4 b;
        Math::Vector3NormalizeSafe(&a, Math::Vector4{point.x - from.x, 0.0f, point.z - from.z, 0.0f});
        Math::Vector3NormalizeSafe(&b, Math::Vector4{ahead.x - from.x, 0.0f, ahead.z - from.z, 0.0f});
        const float c = Math::Vector3Dot(a, b);
        if (c > std::cos(kInnerConeDegrees * 0.5f * kItemPointDegrees)) {
            if (cooldown <= 0.0f && armed) {
                // The pulse gets the stored place, without the ground lift.
                const ItemPointRecord record{position, scale};
                if (Manager* manager = Manager::GetInstance())
                    manager->CreateEffect(0, &record, kItemPointStrong, 0, 0);
                cooldown = kPulseCooldown;
                armed = false;
            }
        } else if (c <= std::cos(kOuterConeDegrees * 0.5f * kItemPointDegrees)) {
            if (cooldown <= 0.0f)
                armed = true;
        }
    }
    cooldown = std::max(cooldown - dt, 0.0f);
    SetEffectHandleShown(effectHandle, true);
    float size = 1.0f;
    if (IsMarkerHiddenByScene()) {
        SetEffectHandleShown(effectHandle, false);
    } else {
        const ItemPointLook look = LookAt(distance, kFarScale, false);
        size = look.scale;
        if (look.hidden)
            SetEffectHandleShown(effectHandle, false);
        SetEffectHandleFade(effectHandle, look.fade);
    }
    PlaceMarker(effectHandle, scene.view, point, size);
    UpdateEffectHandle(effectHandle, dt);
}

void ItemPoint::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!IsItemPointQueueBlocked())
        PushDraw(frame);
}

bool ItemPointStrong::Initialize(EffectDataResource* data, const void* attach)
{
    if (!StartMarker(&effectHandle, data, kItemPointStrongName, attach, &position, &scale))
        return false;
    holdTime = kHoldTime;
    fadeLeft = kFadeTime;
    fadeTime = kFadeTime;
    return true;
}

void ItemPointStrong::Update(float dt)
{
    const MarkerScene scene = FindMarkerScene();
    if (!scene.ready) {
        UpdateEffectHandle(effectHandle, dt);
        return;
    }
    const float distance = MarkerDistance(scene, position);
    holdTime = std::max(holdTime - dt, 0.0f);
    if (holdTime <= 0.0f)
        fadeLeft = std::max(fadeLeft - dt, 0.0f);
    SetEffectHandleShown(effectHandle, true);
    float farScale = ItemPoint::kFarScale;
    float factor = 1.0f;
    const Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    const int32_t mission = zones != nullptr ? zones->GetCurrentZone() : 0;
    if (mission >= kFirstEarlyMission && mission <= kLastEarlyMission) {
        factor = kEarlyMissionFactor;
        farScale = kEarlyMissionFarScale;
    }
    float size = 1.0f;
    if (IsMarkerHiddenByScene()) {
        SetEffectHandleShown(effectHandle, false);
    } else {
        const ItemPointLook look = ItemPoint::LookAt(distance, farScale, true);
        const float strength = fadeTime > 0.0f ? fadeLeft / fadeTime : 0.0f;
        size = look.scale;
        if (look.hidden)
            SetEffectHandleShown(effectHandle, false);
        SetEffectHandleFade(effectHandle, look.fade * strength);
    }
    PlaceMarker(effectHandle, scene.view, position, size * factor);
    UpdateEffectHandle(effectHandle, dt);
}

void ItemPointStrong::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!IsItemPointQueueBlocked())
        PushDraw(frame);
}

bool ItemPointEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kMarkerNames, kind, sink);
}

ControlObject* CreateItemPoint(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ItemPoint>(kItemPoint, effectIndex, handle);
}

ControlObject* CreateItemPointStrong(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ItemPointStrong>(kItemPointStrong, effectIndex, handle);
}

}  // namespace Effect
