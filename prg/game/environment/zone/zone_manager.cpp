#include "game/environment/zone/zone_manager.h"

#include <cmath>

#include "character/services/stage_facts.h"
#include "system/singleton_ptr.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"

namespace Game {
namespace {

constexpr int32_t kZoneSoundEffectSet = 5;  // the zone's own sound effects
constexpr uint32_t kWallObjectFlags = 0x77;  // flag bits 0, 1, 2, 4, 5, 6
// Below this squared length the move direction is left unnormalised.
constexpr float kMinDirectionLengthSq = 0.0000119209f;

struct WallBox {
    float centre[3];
    float extents[3];
    uint32_t attributeWord;
};

constexpr WallBox kWallBoxes[ZoneManager::kWallCount] = {
    {{-605.0f, 48.0f, -1700.0f}, {100.0f, 1.0f, 100.0f}, 1},
    {{610.0f, 48.0f, -1700.0f}, {100.0f, 1.0f, 100.0f}, 1},
    {{0.0f, 48.0f, -2427.0f}, {100.0f, 1.0f, 5.0f}, 1},
    {{-1259.2f, 205.1f, -2202.3f}, {566.4f, 164.1f, 421.2f}, 0x502},
    {{703.5f, 150.2f, -2169.2f}, {3.7f, 108.5f, 7.0f}, 2},
};

}  // namespace

ZoneManager* ZoneManager::GetInstance()
{
    return System::SingletonPtr<ZoneManager>::GetInstance();
}

ZoneManager::ZoneManager()
{
    Character::SetCurrentZoneSource([] { return GetInstance()->GetCurrentZone(); });
}

ZoneManager::~ZoneManager() { Shutdown(); }

void ZoneManager::Reset()
{
    for (int32_t& state : m_ring)
        state = kNone;
    m_currentZone = 0;
    m_currentSubZone = 0;
    m_pendingIndex = 0;
    m_tablePending = false;
    m_request = nullptr;
    m_paused = 0;
    m_fromTable = 0;
    m_ring[1] = kIdle;
    m_read = 1;
    m_write = 1;
}

void ZoneManager::SetCollisionWorld(qmgl::CCollisionWorld* world)
{
    if (world != nullptr)
        world->AddReference();
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = world;
}

void ZoneManager::Release()
{
    ReleaseZone();
    if (m_paused != 0 && m_surroundings != nullptr)
        m_surroundings->PauseDown();
    m_paused = 0;
    for (int32_t& state : m_ring)
        state = kNone;
    m_read = 0;
    m_write = 0;
    m_currentZone = 0;
    m_currentSubZone = 0;
    m_pendingIndex = 0;
    m_tablePending = false;
    m_request = nullptr;
}

void ZoneManager::Shutdown()
{
    RemoveZoneWalls();
    SetCollisionWorld(nullptr);
}

bool ZoneManager::IsBusy() const
{
    // A state queued behind the read index counts too: the ring has room for
    // one request's states only, and the explicit record is shared.
    return GetState() > kIdle || m_tablePending || (m_write & 3) != (m_read & 3);
}

void ZoneManager::Begin(const ZoneChangeRecord* record, bool fromTable)
{
    m_request = record;
    m_fromTable = fromTable ? 1 : 0;
    Queue(kBegin);
}

void ZoneManager::RequestZone(int32_t index)
{
    const ZoneChangeRecord* row = GetZoneChangeRecord(index);
    if (row == nullptr || IsBusy() || row->zone == m_currentZone)
        return;
    m_pendingIndex = index;
    m_tablePending = true;
    Begin(row, true);
}

void ZoneManager::RequestZoneChange(uint32_t zone, uint32_t subZone)
{
    if (IsBusy() || zone >= kZoneLimit)
        return;
    m_explicitRecord = ZoneChangeRecord{};
    m_explicitRecord.zone = zone;
    m_explicitRecord.subZone = subZone;
    Begin(&m_explicitRecord, false);
}

void ZoneManager::RequestZoneChangeAt(uint32_t zone, uint32_t subZone, uint32_t stage,
                                      const Math::Vector4& position, float yaw)
{
    if (IsBusy() || zone >= kZoneLimit)
        return;
    m_explicitRecord = ZoneChangeRecord{};
    m_explicitRecord.placePlayer = 1;
    m_explicitRecord.zone = zone;
    m_explicitRecord.subZone = subZone;
    m_explicitRecord.stage = stage;
    m_explicitRecord.position[0] = position.x;
    m_explicitRecord.position[1] = position.y;
    m_explicitRecord.position[2] = position.z;
    m_explicitRecord.position[3] = position.w;
    m_explicitRecord.yaw = yaw;
    Begin(&m_explicitRecord, false);
}

uint32_t ZoneManager::GetZoneGroup() const
{
    const uint32_t zone = m_request != nullptr ? m_request->zone : m_currentZone;
    const uint32_t subZone = m_request != nullptr ? m_request->subZone : m_currentSubZone;
    if (subZone == 1)
        return 2;
    if (subZone == 2)
        return 4;
    if (zone >= 6 && zone <= 9)
        return 5;
    return zone;
}

uint32_t ZoneManager::GetTableZone(int32_t index)
{
    const ZoneChangeRecord* row = GetZoneChangeRecord(index);
    return row != nullptr ? row->zone : 0;
}

int32_t ZoneManager::FindTableIndexByStage(uint32_t stage)
{
    for (int32_t i = 0; i < kZoneChangeTableSize; ++i) {
        if (GetZoneChangeRecord(i)->stage == stage)
            return i;
    }
    return 0;
}

void ZoneManager::Queue(int32_t state)
{
    const int32_t next = (m_write + 1) & 3;
    if (next == (m_read & 3))
        return;
    m_write = next;
    m_ring[next] = state;
}

void ZoneManager::Advance()
{
    if (((m_write - m_read) & 3) != 0)
        m_read = (m_read + 1) & 3;
}

void ZoneManager::Update()
{
    ++m_steps;
    // Each state that finishes queues its successor, so the loop ends at the
    // first state that waits (or at idle with nothing queued).
    while (RunState(GetState()))
        Advance();
}

bool ZoneManager::RunState(int32_t state)
{
    ZoneSurroundings* s = m_surroundings;
    const ZoneChangeRecord* r = m_request;
    switch (state) {
    case kIdle:
        return (m_write & 3) != (m_read & 3);
    case kBegin:
        if (s != nullptr) {
            if (r->loadingScreen != 0)
                s->ShowLoadingScreen();
            s->PauseUp();
            s->SetStageAreasEnabled(false);
            s->ResetSubtitle();
        }
        m_paused = 1;
        Queue(kRelease);
        return true;
    case kRelease:
        if (s != nullptr)
            s->ReleaseSoundEffectSet(kZoneSoundEffectSet);
        ReleaseZone();
        if (s != nullptr) {
            s->RequestZoneLoadSet(r->zone, r->subZone);
            s->SetMapZone(r->zone, r->subZone);
            if (m_fromTable != 0)
                s->ShowGuideMap();
        }
        Queue(kWaitZone);
        return true;
    case kWaitZone:
        if (!InstallZone())
            return false;
        Queue(r->placePlayer != 0 ? kPlace : kHide);
        return true;
    case kPlace:
        if (s != nullptr) {
            s->ReleaseBackgroundStages();
            s->PlaceStageProbe(Math::Vector4{r->position[0], r->position[1], r->position[2], r->position[3]});
            if (!s->HasCurrentStageArea())
                s->RequestStage(r->stage);
        }
        Queue(kWaitStage);
        return true;
    case kWaitStage:
        if (s != nullptr) {
            const bool ready = s->HasCurrentStageArea() ? s->AreStageAreaLoadsReady() : s->IsStageLoaded(r->stage);
            if (!ready)
                return false;
        }
        Queue(kEnableStage);
        return true;
    case kEnableStage:
        if (s != nullptr && !s->HasCurrentStageArea())
            s->EnableStage(r->stage);
        Queue(kPlacePlayer);
        return true;
    case kPlacePlayer:
        PlacePlayer();
        Queue(kHide);
        return true;
    case kHide:
        if (s != nullptr && m_paused != 0 && r->loadingScreen != 0)
            s->HideLoadingScreen();
        Queue(kResume);
        return true;
    case kResume:
        if (s != nullptr && r->loadingScreen != 0 && s->IsLoadingScreenHiding())
            return false;
        if (s != nullptr) {
            s->PauseDown();
            s->SetStageAreasEnabled(true);
            s->RefreshStageEnvironmentAreas();
        }
        m_paused = 0;
        m_currentZone = r->zone;
        m_currentSubZone = r->subZone;
        m_pendingIndex = 0;
        m_tablePending = false;
        m_request = nullptr;
        Queue(kIdle);
        return true;
    default:
        return false;
    }
}

void ZoneManager::ReleaseZone()
{
    if (m_surroundings == nullptr)
        return;
    m_surroundings->HideGuideMap();
    m_surroundings->ReleaseZoneData(m_currentZone, m_currentSubZone);
}

bool ZoneManager::InstallZone()
{
    const ZoneChangeRecord* r = m_request;
    if (m_surroundings != nullptr) {
        if (!m_surroundings->IsZoneLoadSetLoaded(r->zone, r->subZone))
            return false;
        m_surroundings->InstallZoneData(r->zone, r->subZone);
    }
    RemoveZoneWalls();
    if (r->zone == kWallZone)
        CreateZoneWalls();
    return true;
}

void ZoneManager::CreateZoneWalls()
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr || m_world == nullptr)
        return;
    const int32_t group = m_surroundings != nullptr ? m_surroundings->GetWallEventGroup() : -1;
    const Math::Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < kWallCount; ++i) {
        const WallBox& b = kWallBoxes[i];
        qmgl::CCollisionBox shape;
        shape.SetFromTransform(Math::Vector4{b.centre[0], b.centre[1], b.centre[2], 1.0f}, identity,
                               Math::Vector4{b.extents[0], b.extents[1], b.extents[2], 0.0f});
        qmgl::CCollisionObject* object = system->CreateBox(shape);
        if (object == nullptr)
            continue;
        ZoneWall& wall = m_walls[i];
        {
            qmgl::CCollisionSpinLockScope scope(&object->lock);
            wall.attributeWord = b.attributeWord;
            wall.objectFlags = kWallObjectFlags;
            wall.surface.word = b.attributeWord;
            object->attributes = &wall.surface;
            object->categoryBits = b.attributeWord;
            object->userData = &wall;
        }
        wall.object = object;
        if (m_world->AddObject(object) && group >= 0)
            m_world->AddPartyEventMember(static_cast<uint64_t>(group), object);
    }
}

void ZoneManager::RemoveZoneWalls()
{
    for (ZoneWall& wall : m_walls) {
        qmgl::CCollisionObject* object = wall.object;
        if (object == nullptr)
            continue;
        if (qmgl::CCollisionWorld* world = object->world) {
            for (uint64_t g = 0; g < 32; ++g) {
                if ((object->groupBits >> g) & 1u)
                    world->RemoveObjectFromEventGroup(g, object);
            }
            world->RemoveObject(object);
        }
        {
            qmgl::CCollisionSpinLockScope scope(&object->lock);
            object->attributes = nullptr;
            object->userData = nullptr;
        }
        object->ReleaseReference();
        wall = ZoneWall{};
    }
}

void ZoneManager::PlacePlayer()
{
    if (m_surroundings == nullptr)
        return;
    const ZoneChangeRecord* r = m_request;
    const float c = std::cos(r->yaw);
    const float s = std::sin(r->yaw);
    Math::Matrix44 matrix{};
    matrix.r[0] = Math::Vector4{c, 0.0f, -s, 0.0f};
    matrix.r[1] = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    matrix.r[2] = Math::Vector4{s, 0.0f, c, 0.0f};
    matrix.r[3] = Math::Vector4{r->position[0], r->position[1], r->position[2], 1.0f};
    Math::Vector4 direction{s, 0.0f, c, 0.0f};
    const float lengthSq = s * s + c * c;
    if (lengthSq >= kMinDirectionLengthSq) {
        const float inverse = 1.0f / std::sqrt(lengthSq);
        direction.x *= inverse;
        direction.z *= inverse;
    }
    m_surroundings->PlacePlayer(matrix, direction, r->stage);
}

}  // namespace Game
