#include "game/camera/camera_photo_mode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/follow/camera_follow.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Game::Camera {
namespace {

constexpr float kPhotoPitchLimit = 1.2217305f;  // 70 degrees
constexpr float kPhotoRollStep = 0.017453292f;  // 1 degree a frame
constexpr float kPhotoSlowRollStep = 0.0043633231f;
constexpr float kPhotoTurnStep = 0.024f;
constexpr float kPhotoSlowTurnStep = 0.006f;
constexpr float kPhotoTurnThreshold = 0.6f;
constexpr float kPhotoMoveSpeed = 300.0f;
constexpr float kPhotoSlowMoveSpeed = 75.0f;
constexpr float kPhotoOriginHeight = 140.0f;
constexpr float kPhotoDoorMargin = 50.0f;
constexpr int32_t kPhotoDefaultZone = 2900000;
constexpr int32_t kPhotoZonesPerStage = 100000;
constexpr float kPhotoHalfPi = 1.5707964f;
constexpr float kPhotoShort = 1.1920929e-05f;
// Defaults of the limits, tighter with the zone camera flag.
constexpr float kPhotoHeightMax = 220.0f;
constexpr float kPhotoZoneHeightMax = 120.0f;
constexpr float kPhotoProbeRadius = 2.5f;
constexpr float kPhotoZoneProbeRadius = 5.0f;
constexpr float kPhotoHeightMin = -80.0f;
constexpr float kPhotoDistanceMax = 500.0f;
constexpr float kPhotoSweepRadius = 5.0f;
constexpr int32_t kPhotoSweepHits = 3;
// The probe's rays skip every object whose kind shares a bit with these.
constexpr uint64_t kPhotoWallIgnore = 0xFFFFFFFFFFFFF2E4ull;   // -3356
constexpr uint64_t kPhotoFloorIgnore = 0xFFFFFFFFFFFFF7EEull;  // -2066
constexpr float kPhotoFloorRise = 10.0f;
constexpr float kPhotoFloorLength = 15.0f;
constexpr float kPhotoFloorClearance = 5.0f;
constexpr int32_t kPhotoSlowAction = 13;
constexpr int32_t kPhotoResetAction = 3;
constexpr int32_t kPhotoUpAction = 5;
constexpr int32_t kPhotoDownAction = 6;
constexpr int32_t kPhotoRollUpAction = 7;
constexpr int32_t kPhotoRollDownAction = 8;
constexpr int32_t kPhotoSlowSe = 384;
// Limit maps: stage maps and zone maps by what they set.
constexpr int32_t kStageHeightMax = 0, kStageDoorHeightMax = 1, kStageProbeRadius = 2;
constexpr int32_t kZoneHeightMax = 0, kZoneHeightMin = 1, kZoneDistanceMax = 2, kZoneCircle = 3,
                  kZoneProbeRadius = 4, kZoneSweepRadius = 5;

bool PhotoNameValue(const PhotoMode::PhotoModeLimitData& data, const char* name, float* out)
{
    uint32_t bits = 0;
    if (!data.FindByName(name, &bits))
        return false;
    std::memcpy(out, &bits, sizeof(*out));
    return true;
}

float PhotoHorizontalDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Moves `eye` along the horizontal line to `center` onto the circle.
void PhotoOntoCircle(Math::Vector4* eye, const Math::Vector4& center, float radius)
{
    const float d = PhotoHorizontalDistance(*eye, center);
    if (d <= radius || d == 0.0f)
        return;
    eye->x = center.x + (eye->x - center.x) * radius / d;
    eye->z = center.z + (eye->z - center.z) * radius / d;
}

bool PhotoFrozenMotion()
{
    return GetCameraMotionClass(Character::GetPlayerCharacter()) == kMotionClassFrozen;
}

float PhotoWrapYaw(float y)
{
    if (y < 0.0f)
        y += kCameraTwoPi;
    if (y > kCameraTwoPi)
        y -= kCameraTwoPi;
    return y;
}

}  // namespace

GameCameraPhotoMode::GameCameraPhotoMode() : GameCamera(kCameraModeWalk) {}

void GameCameraPhotoMode::ApplyLimitTables()
{
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const PhotoMode::PhotoModeLimitData* data = PhotoMode::PhotoModeLimitData::GetInstance();
    // The zone is the route-search area (the room) the player character
    // stands in, as its update last found it.
    const Character::CharacterObject* player = o != nullptr ? Character::GetPlayerCharacter() : nullptr;
    const RouteSearch::RouteNode* area = player != nullptr ? player->currentRoom : nullptr;
    const int32_t zone = area != nullptr ? area->room : kPhotoDefaultZone;
    const int32_t stage = zone / kPhotoZonesPerStage;
    if (data == nullptr)
        return;
    float v = 0.0f;
    // Each lookup that finds a value overrides the one before.
    if (data->FindByStage(kStageHeightMax, stage, &v))
        heightMax = v;
    if (data->FindByStage(kStageProbeRadius, stage, &v))
        probeRadius = v;
    if (data->FindZoneLimit(kZoneHeightMax, zone, &v))
        heightMax = v;
    if (data->FindZoneLimit(kZoneHeightMin, zone, &v))
        heightMin = v;
    if (data->FindZoneLimit(kZoneDistanceMax, zone, &v))
        distanceMax = v;
    if (area != nullptr && data->FindZoneLimit(kZoneCircle, zone, &v)) {
        zoneLimitActive = true;
        zoneLimitRadius = v;
        zoneLimitCenter = area->position;
    }
    if (data->FindZoneLimit(kZoneProbeRadius, zone, &v))
        probeRadius = v;
    sweepRadius = kPhotoSweepRadius;
    useSweepRadius = false;
    if (data->FindZoneLimit(kZoneSweepRadius, zone, &v)) {
        sweepRadius = v;
        useSweepRadius = true;
    }
    std::vector<Stage::StageBase*> stages;
    Stage::GetAllStages(stages);
    float doorHeight = 0.0f;
    if (data->FindByStage(kStageDoorHeightMax, stage, &doorHeight)) {
        bool doorNear = false;
        for (const Stage::StageBase* s : stages) {
            const Stage::StageObjectTable* table = s->GetObjectTable();
            if (table == nullptr)
                continue;
            for (uint64_t i = 0; i < table->GetRecordCount(); ++i) {
                const Stage::StageObjectRecord& record = table->GetRecords()[i];
                if (record.instanceName == nullptr || std::strstr(record.instanceName, "door") == nullptr)
                    continue;
                const Stage::StageObject* door = table->Find(&record);
                if (door != nullptr &&
                    PhotoHorizontalDistance(door->GetPosition(), current.eye) - kPhotoDoorMargin < distanceMax)
                    doorNear = true;
            }
        }
        if (doorNear)
            heightMax = doorHeight;
    }
    for (const Stage::StageBase* s : stages) {
        const Stage::StageObjectTable* table = s->GetObjectTable();
        if (table == nullptr)
            continue;
        for (uint64_t i = 0; i < table->GetRecordCount(); ++i) {
            const Stage::StageObjectRecord& record = table->GetRecords()[i];
            float radius = 0.0f;
            if (!PhotoNameValue(*data, record.instanceName, &radius))
                continue;
            const Stage::StageObject* object = table->Find(&record);
            if (object == nullptr)
                continue;
            // A match in a later stage replaces an earlier one.
            blockedAreaActive = true;
            blockedAreaCenter = object->GetPosition();
            blockedAreaRadius = radius;
            break;
        }
    }
}

void GameCameraPhotoMode::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    AttachToStage(current.eye);
    GameCamera::Enter(previous, request);
    const GameCamera* running = CameraManager::GetRunningCamera();
    if (previous != nullptr && request.blendFromPrevious && running != nullptr) {
        current = running->current;
        snapToGoal = false;
    } else {
        snapToGoal = true;
    }
    slowMode = false;
    const Player::PlayerObject* o = Player::GetPlayerObject();
    const bool zoneFlag = o != nullptr && o->GetZoneCameraFlag();
    heightMax = zoneFlag ? kPhotoZoneHeightMax : kPhotoHeightMax;
    probeRadius = zoneFlag ? kPhotoZoneProbeRadius : kPhotoProbeRadius;
    heightMin = kPhotoHeightMin;
    distanceMax = kPhotoDistanceMax;
    zoneLimitActive = blockedAreaActive = false;
    zoneLimitCenter = blockedAreaCenter = Math::Vector4{};
    zoneLimitRadius = blockedAreaRadius = 0.0f;
    ApplyLimitTables();
    pitch = current.pitch;
    yaw = PhotoWrapYaw(current.yaw);
    pitch = pitch > kPhotoPitchLimit ? kPhotoPitchLimit : (pitch < -kPhotoPitchLimit ? -kPhotoPitchLimit : pitch);
    if (const Character::CharacterObject* c = Character::GetPlayerCharacter()) {
        const Math::Matrix44& w = c->GetWorldMatrix();
        origin = Math::Vector4{w.r[3].x + kPhotoOriginHeight * w.r[1].x, w.r[3].y + kPhotoOriginHeight * w.r[1].y,
                               w.r[3].z + kPhotoOriginHeight * w.r[1].z, w.r[3].w + kPhotoOriginHeight * w.r[1].w};
    }
    correctedEye = origin;
    ApplyView();
    startEye = probePosition;
    current.eye = startEye;
    current.Solve(kSolveTarget);
    startTarget = current.target;
}

void GameCameraPhotoMode::Leave(GameCamera* next)
{
    Detach();
    GameCamera::Leave(next);
}

void GameCameraPhotoMode::MoveEye(const Math::Vector4& target, const Math::Vector4& proposed)
{
    Math::Vector4 eye = proposed;
    const float h = eye.y - origin.y;
    if (h > heightMax)
        eye.y = origin.y + heightMax;
    else if (h < heightMin)
        eye.y = origin.y + heightMin;
    PhotoOntoCircle(&eye, origin, distanceMax);
    if (zoneLimitActive)
        PhotoOntoCircle(&eye, zoneLimitCenter, zoneLimitRadius);
    if (blockedAreaActive && PhotoHorizontalDistance(eye, blockedAreaCenter) < blockedAreaRadius)
        eye = current.eye;
    current.eye = eye;
    current.target = target;
    current.Solve(kSolveTarget);
    pitch = current.pitch;
    yaw = current.yaw;
}

void GameCameraPhotoMode::Update(bool paused)
{
    if (paused)
        return;
    const System::Input::StickVector left = GetCameraStick(0);
    System::Input::StickVector right = GetCameraStick(1);
    if (GetFirstPersonInvertHorizontal())
        right.x = -right.x;
    if (GetFirstPersonInvertVertical())
        right.y = -right.y;
    if (IsCameraActionPressed(kPhotoSlowAction)) {
        slowMode = !slowMode;
        Sound::SePlayParam param;
        param.Init();
        Sound::GameSoundManager::GetSeManager().PlaySe(kPhotoSlowSe, param, 0, 0);
    }
    if (IsCameraActionPressed(kPhotoResetAction)) {
        current.eye = startEye;
        current.target = startTarget;
        current.Solve(kSolveAngles);
        current.roll = 0.0f;
        skipSweep = true;
        return;
    }
    const float s = (slowMode ? kPhotoSlowMoveSpeed : kPhotoMoveSpeed) * CameraManager::GetPhotoModeFrameTime();
    const float a = s * left.x;
    const float b = -s * left.y;
    view.Update(false, false);
    const Math::Matrix44& r = view.view;
    if (std::fabs(a) > kPhotoShort || std::fabs(b) > kPhotoShort) {
        const Math::Vector4 offset{r.r[0].x * a + r.r[0].z * b, r.r[1].x * a + r.r[1].z * b,
                                   r.r[2].x * a + r.r[2].z * b, 0.0f};
        MoveEye(Math::Vector4{current.target.x + offset.x, current.target.y + offset.y,
                              current.target.z + offset.z, current.target.w},
                Math::Vector4{current.eye.x + offset.x, current.eye.y + offset.y, current.eye.z + offset.z,
                              current.eye.w});
    }
    float lift = 0.0f;
    if (IsCameraActionHeld(kPhotoDownAction))
        lift = -s;
    else if (IsCameraActionHeld(kPhotoUpAction))
        lift = s;
    if (lift != 0.0f) {
        const Math::Vector4 offset{r.r[0].y * lift, r.r[1].y * lift, r.r[2].y * lift, 0.0f};
        MoveEye(Math::Vector4{current.target.x + offset.x, current.target.y + offset.y,
                              current.target.z + offset.z, current.target.w},
                Math::Vector4{current.eye.x + offset.x, current.eye.y + offset.y, current.eye.z + offset.z,
                              current.eye.w});
    }
    const float t = slowMode ? kPhotoSlowTurnStep : kPhotoTurnStep;
    bool turned = false;
    if (right.x > kPhotoTurnThreshold) {
        yaw -= t;
        turned = true;
    } else if (right.x < -kPhotoTurnThreshold) {
        yaw += t;
        turned = true;
    }
    yaw = PhotoWrapYaw(yaw);
    if (right.y > kPhotoTurnThreshold) {
        pitch += t;
        turned = true;
    } else if (right.y < -kPhotoTurnThreshold) {
        pitch -= t;
        turned = true;
    }
    pitch = std::clamp(pitch, -kPhotoPitchLimit, kPhotoPitchLimit);
    if (turned) {
        // The view turns about the eye; the eye passes the limits again.
        current.pitch = pitch;
        current.yaw = yaw;
        current.Solve(kSolveTarget);
        MoveEye(current.target, current.eye);
    }
    const float rollStep = slowMode ? kPhotoSlowRollStep : kPhotoRollStep;
    float roll = current.roll;
    const bool rollUp = IsCameraActionHeld(kPhotoRollUpAction);
    const bool rollDown = IsCameraActionHeld(kPhotoRollDownAction);
    if (rollUp && !rollDown)
        roll += rollStep;
    else if (rollDown && !rollUp)
        roll -= rollStep;
    current.roll = std::clamp(roll, -kPhotoHalfPi, kPhotoHalfPi);
}

void GameCameraPhotoMode::PhotoProbe(const Math::Vector4& eye)
{
    // Without a sphere the eye stays where it is.
    probePosition = eye;
    if (sphere == nullptr)
        return;
    qmgl::CCollisionWorld* world = CameraManager::GetCollisionWorld();
    const Math::Vector4& from = correctedEye;
    const Math::Vector4 d{eye.x - from.x, eye.y - from.y, eye.z - from.z, 0.0f};
    const bool moved = std::fabs(d.x) > kPhotoShort || std::fabs(d.y) > kPhotoShort || std::fabs(d.z) > kPhotoShort;
    if (world != nullptr && !skipSweep && (useSweepRadius || moved)) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        Math::Vector4 dir = d;
        if (length * length >= kPhotoShort)
            dir = Math::Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
        bool hit = false;
        if (!useSweepRadius) {
            qmgl::S_COLLISION_RAY_QUERY query;
            query.origin = from;
            query.direction = dir;
            query.maxDistance = length + probeRadius;
            query.mask = kPhotoWallIgnore;
            query.maskMode = 0;
            hit = world->CastRay(&query) != nullptr;
        } else {
            qmgl::CCollisionObject* hits[kPhotoSweepHits] = {};
            qmgl::S_COLLISION_SPHERE_SWEEP_QUERY query;
            query.centre = from;
            query.direction = dir;
            query.maxDistance = length + probeRadius;
            query.radius = sweepRadius;
            query.maxHits = kPhotoSweepHits;
            query.objects = hits;
            query.mask = kPhotoWallIgnore;
            query.maskMode = 0;
            world->GatherSweep(&query);
            hit = query.hitCount > 0;
        }
        if (hit)
            probePosition = from;
        qmgl::S_COLLISION_RAY_QUERY ground;
        ground.origin = Math::Vector4{probePosition.x, probePosition.y + kPhotoFloorRise, probePosition.z,
                                      probePosition.w};
        ground.direction = Math::Vector4{0.0f, -1.0f, 0.0f, 0.0f};
        ground.maxDistance = kPhotoFloorLength;
        ground.mask = kPhotoFloorIgnore;
        ground.maskMode = 0;
        if (world->CastRay(&ground) != nullptr)
            probePosition = Math::Vector4{ground.hitPoint.x, ground.hitPoint.y + kPhotoFloorClearance,
                                          ground.hitPoint.z, probePosition.w};
    }
    PlaceSphere(probePosition);
}

void GameCameraPhotoMode::ApplyView()
{
    output = current;
    if (PhotoFrozenMotion())
        return;
    PhotoProbe(output.eye);
    skipSweep = false;
}

void GameCameraPhotoMode::PostCollision()
{
    if (!PhotoFrozenMotion() && Correct(&output))
        CommitView();
    // The camera goes on from the corrected view.
    current = output;
    pitch = output.pitch;
    yaw = output.yaw;
}

}  // namespace Game::Camera
