#include "game/environment/rain_area_manager.h"

#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <set>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/weather_state.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/collision_world_setup.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Game::RainArea {
namespace {

constexpr uint32_t kRainCharacterSide = 0;
constexpr uint32_t kRainBoxSide = 1;
constexpr float kRainSubmitDegreesToRadians = 0.017453292f;
// The camera flag bit that says the frame's depth runs reversed.
constexpr uint32_t kRainCameraSwappedDepth = 2;

struct ActivateRainArea {
    template <typename Part>
    static void Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*);
};
struct InRainExclusiveArea {
    template <typename Part>
    static void Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*);
};
using RainHandler = Collision::ScopedEventHandler<ActivateRainArea, Collision::PairEvent>;
using ExclusiveHandler = Collision::ScopedEventHandler<InRainExclusiveArea, Collision::PairEvent>;

void AssignRainArea(RainAreaObject*& slot, RainAreaObject* area)
{
    if (slot == area)
        return;
    if (area != nullptr)
        area->AddReference();
    RainAreaObject* old = slot;
    slot = area;
    if (old != nullptr)
        old->ReleaseReference();
}

bool IsGroupMember(const qmgl::CCollisionObject* object, uint32_t group)
{
    return ((object->groupBits >> group) & 1u) != 0;
}

template <typename H>
H* MakeRainHandler(qmgl::CCollisionWorld* world)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (arena == nullptr || world == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(sizeof(H), alignof(H), &qmgl::kDefaultTag);
    return memory != nullptr ? ::new (memory) H(world, 0) : nullptr;
}

template <typename H>
void DestroyRainHandler(H*& handler)
{
    if (handler == nullptr)
        return;
    handler->~H();
    System::get_game_allocator()->Free(handler);
    handler = nullptr;
}

class RainAreaManager {
public:
    using ResourceSet = std::set<RainAreaDataResource*, std::less<RainAreaDataResource*>,
                                 System::arena_allocator<RainAreaDataResource*, System::get_game_allocator>>;
    using ExclusiveList = std::deque<RainExclusiveAreaObject*,
                                     System::arena_allocator<RainExclusiveAreaObject*, System::get_game_allocator>>;

    RainAreaManager();
    ~RainAreaManager();

    void Add(RainAreaDataResource* resource);
    void Remove(RainAreaDataResource* resource);
    void RemoveAll();
    void Update(float dt);
    void Submit(Graphics::RenderFrame* frame, bool copyParameters, bool buildExclusiveList) const;

    // A rain box was reported: the current area keeps priority while a
    // probe still touches it.
    void Report(RainAreaObject* area)
    {
        if (m_pending != nullptr && m_pending == m_current)
            return;
        AssignRainArea(m_pending, area);
    }

    qmgl::CCollisionWorld* world = nullptr;
    qmgl::CCollisionObject* probes[2] = {};
    RainAreaObject* dummy = nullptr;
    RainAreaObject* m_current = nullptr;
    RainAreaObject* m_pending = nullptr;
    ExclusiveList exclusives;

private:
    // Whether the last update left the player sheltered (for its report).
    bool m_playerSheltered = false;
    void AddBoxes(RainAreaDataResource* resource);
    void RemoveBoxes(RainAreaDataResource* resource);
    void RebuildExclusives();
    void Join(qmgl::CCollisionObject* object, uint32_t side);

    RainHandler* m_rainHandler = nullptr;
    ExclusiveHandler* m_exclusiveHandler = nullptr;
    ResourceSet m_resources;
};

System::SingletonPtr<RainAreaManager>& RainHolder() { return System::SingletonPtr<RainAreaManager>::Holder(); }

template <typename Part>
void ActivateRainArea::Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*)
{
    RainAreaManager* manager = RainHolder().Peek();
    if (manager == nullptr || a == nullptr || b == nullptr)
        return;
    void* area = nullptr;
    if (a->categoryBits == kRainAreaBoxKind)
        area = a->userData;
    else if (b->categoryBits == kRainAreaBoxKind)
        area = b->userData;
    else
        return;
    if (area != nullptr)
        manager->Report(static_cast<RainAreaObject*>(area));
}

template <typename Part>
void InRainExclusiveArea::Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*)
{
    if (a == nullptr || b == nullptr)
        return;
    void* area = nullptr;
    void* character = nullptr;
    if (a->categoryBits == kRainExclusiveBoxKind) {
        area = a->userData;
        character = b->userData;
    } else if (b->categoryBits == kRainExclusiveBoxKind) {
        area = b->userData;
        character = a->userData;
    } else {
        return;
    }
    if (area == nullptr || character == nullptr)
        return;
    // The probes carry the character they follow: the player's or the
    // companion's work is the one whose character it is.
    if (Player::PlayerObject* player = Player::GetPlayerObject(); player != nullptr && player->GetCharacter() == character)
        player->SetRainExposure(false);
    if (Buddy::BuddyWork* buddy = Buddy::GetBuddyWork(); buddy != nullptr && buddy->GetCharacter() == character)
        buddy->inRain = 0;
}

RainAreaManager::RainAreaManager()
{
    System::CollisionWorldDescription description;
    description.capacity = 32;
    world = System::CreateCollisionWorld(System::kCollisionWorldKindGame, description);
    if (qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance()) {
        for (qmgl::CCollisionObject*& probe : probes) {
            probe = system->CreateSphere(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
            if (probe == nullptr)
                continue;
            qmgl::CCollisionSpinLockScope scope(&probe->lock);
            probe->categoryBits = kRainProbeKind;
            probe->ignoreMask = kRainProbeMask;
        }
    }
    m_rainHandler = MakeRainHandler<RainHandler>(world);
    m_exclusiveHandler = MakeRainHandler<ExclusiveHandler>(world);
    for (qmgl::CCollisionObject* probe : probes) {
        if (probe == nullptr || world == nullptr)
            continue;
        world->AddObject(probe);
        Join(probe, kRainCharacterSide);
    }
    dummy = RainAreaObject::Create();
    if (dummy != nullptr) {
        dummy->AddReference();
        dummy->name = "DUMMY AREA";
        dummy->areaScale = 1.0f;
    }
    AssignRainArea(m_current, dummy);
}

RainAreaManager::~RainAreaManager()
{
    AssignRainArea(m_pending, nullptr);
    AssignRainArea(m_current, nullptr);
    if (dummy != nullptr)
        dummy->ReleaseReference();
    dummy = nullptr;
    // The boxes belong to the stages' resources, which outlive the world.
    RemoveAll();
    DestroyRainHandler(m_rainHandler);
    DestroyRainHandler(m_exclusiveHandler);
    for (qmgl::CCollisionObject*& probe : probes) {
        if (probe == nullptr)
            continue;
        if (world != nullptr)
            world->RemoveObject(probe);
        probe->ReleaseReference();
        probe = nullptr;
    }
    if (world != nullptr)
        world->ReleaseReference();
    world = nullptr;
}

void RainAreaManager::Join(qmgl::CCollisionObject* object, uint32_t side)
{
    if (m_rainHandler != nullptr && m_rainHandler->IsRegistered() && !IsGroupMember(object, m_rainHandler->groupIndex))
        world->AddPairEventMember(m_rainHandler->groupIndex, object, side);
    if (m_exclusiveHandler != nullptr && m_exclusiveHandler->IsRegistered() &&
        !IsGroupMember(object, m_exclusiveHandler->groupIndex))
        world->AddPairEventMember(m_exclusiveHandler->groupIndex, object, side);
}

void RainAreaManager::AddBoxes(RainAreaDataResource* resource)
{
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr || world == nullptr)
            continue;
        world->AddObject(box);
        if (box->categoryBits == kRainAreaBoxKind && m_rainHandler != nullptr && m_rainHandler->IsRegistered() &&
            !IsGroupMember(box, m_rainHandler->groupIndex))
            world->AddPairEventMember(m_rainHandler->groupIndex, box, kRainBoxSide);
        if (box->categoryBits == kRainExclusiveBoxKind && m_exclusiveHandler != nullptr &&
            m_exclusiveHandler->IsRegistered() && !IsGroupMember(box, m_exclusiveHandler->groupIndex))
            world->AddPairEventMember(m_exclusiveHandler->groupIndex, box, kRainBoxSide);
    }
}

void RainAreaManager::RemoveBoxes(RainAreaDataResource* resource)
{
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr || world == nullptr)
            continue;
        if (box->categoryBits == kRainAreaBoxKind && m_rainHandler != nullptr && m_rainHandler->IsRegistered() &&
            IsGroupMember(box, m_rainHandler->groupIndex))
            world->RemoveObjectFromEventGroup(m_rainHandler->groupIndex, box);
        if (box->categoryBits == kRainExclusiveBoxKind && m_exclusiveHandler != nullptr &&
            m_exclusiveHandler->IsRegistered() && IsGroupMember(box, m_exclusiveHandler->groupIndex))
            world->RemoveObjectFromEventGroup(m_exclusiveHandler->groupIndex, box);
        world->RemoveObject(box);
    }
}

void RainAreaManager::RebuildExclusives()
{
    exclusives.clear();
    for (RainAreaDataResource* resource : m_resources)
        for (RainExclusiveAreaObject* area : resource->exclusiveAreas)
            exclusives.push_back(area);
}

void RainAreaManager::Add(RainAreaDataResource* resource)
{
    if (resource == nullptr || !m_resources.insert(resource).second)
        return;
    AddBoxes(resource);
    RebuildExclusives();
}

void RainAreaManager::Remove(RainAreaDataResource* resource)
{
    const auto it = m_resources.find(resource);
    if (it == m_resources.end())
        return;
    RemoveBoxes(resource);
    m_resources.erase(it);
    RebuildExclusives();
}

void RainAreaManager::RemoveAll()
{
    exclusives.clear();
    for (RainAreaDataResource* resource : m_resources)
        RemoveBoxes(resource);
    m_resources.clear();
}

// The probe sits on the middle of the character's bounding box, turned as
// the character, with half its size as extents.
void FollowCharacter(qmgl::CCollisionObject* probe, Character::CharacterObject* character)
{
    if (probe == nullptr)
        return;
    if (character == nullptr) {
        qmgl::CCollisionSpinLockScope scope(&probe->lock);
        probe->userData = nullptr;
        return;
    }
    const Math::Vector4& high = character->boundsMax;
    const Math::Vector4& low = character->boundsMin;
    const Math::Matrix44& placement = character->GetWorldMatrix();
    const Math::Vector4 centre =
        Math::Vector4Transform(Math::Vector4{0.0f, (high.y - low.y) * 0.5f, 0.0f, 1.0f}, placement);
    Math::Matrix44 turn = placement;
    turn.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, turn);
    probe->SetPosition(centre);
    probe->SetRotation(q);
    probe->SetExtents(Math::Vector4{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f,
                                    (high.w - low.w) * 0.5f});
    qmgl::CCollisionSpinLockScope scope(&probe->lock);
    probe->userData = character;
}

void RainAreaManager::Update(float dt)
{
    if (dt == 0.0f)
        return;
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    if (weather == nullptr)
        return;
    const bool raining = weather->IsRainEnabled();
    Player::PlayerObject* player = Player::GetPlayerObject();
    FollowCharacter(probes[kRainPlayerProbe], nullptr);
    if (player != nullptr) {
        player->SetRainExposure(raining);
        FollowCharacter(probes[kRainPlayerProbe], player->GetCharacter());
    }
    Buddy::BuddyWork* buddy = Buddy::GetBuddyWork();
    FollowCharacter(probes[kRainCompanionProbe], nullptr);
    if (buddy != nullptr) {
        buddy->inRain = raining ? 1 : 0;
        FollowCharacter(probes[kRainCompanionProbe], buddy->GetCharacter());
    }
    AssignRainArea(m_pending, nullptr);
    if (world != nullptr) {
        world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
        world->DispatchEvents(false, nullptr);
    }
    if (m_pending == nullptr) {
        if (player != nullptr)
            player->SetRainExposure(false);
        if (buddy != nullptr)
            buddy->inRain = 0;
    }
    // Within a rain area and still dry: an exclusive area shelters her.
    const bool sheltered = raining && m_pending != nullptr && player != nullptr && !player->IsRainExposed();
    if (sheltered && !m_playerSheltered)
        System::ReportMilestone("rain: the player is sheltered by an exclusive area");
    m_playerSheltered = sheltered;
    if (m_pending != m_current) {
        AssignRainArea(m_current, m_pending);
        if (m_current == nullptr)
            AssignRainArea(m_current, dummy);
    }
}

void RainAreaManager::Submit(Graphics::RenderFrame* frame, bool copyParameters, bool buildExclusiveList) const
{
    Environment::WeatherState* weather = Environment::GetWeatherState();
    if (weather == nullptr)
        return;
    if (copyParameters && m_current != nullptr)
        std::memcpy(weather->Parameters(), m_current->params, sizeof(Environment::RainParameters));
    if (!buildExclusiveList)
        return;
    weather->SetExclusiveRecords(nullptr, 0);
    if (exclusives.empty() || frame == nullptr)
        return;
    const uint64_t bytes = uint64_t{exclusives.size()} * Environment::kExclusiveRecordSize;
    auto* records = static_cast<float*>(frame->GetAllocator().AllocateAligned(bytes, 16, &qmgl::kDefaultTag));
    if (records == nullptr)
        return;
    qmgl::CCollisionFrustum frustum;
    frustum.SetFromMatrix(frame->mainCamera.viewProjection, (frame->mainCamera.flags & kRainCameraSwappedDepth) != 0,
                          qmgl::kFrustumDepthZeroToOne);
    uint32_t count = 0;
    for (const RainExclusiveAreaObject* area : exclusives) {
        const float s = area->areaScale;
        const Math::Vector4& r = area->rotation;
        Math::Quaternion q;
        Math::QuaternionFromEuler(&q, Math::Vector4{r.x * kRainSubmitDegreesToRadians, r.y * kRainSubmitDegreesToRadians,
                                                    r.z * kRainSubmitDegreesToRadians, 0.0f});
        const Math::Vector4& t = area->translation;
        const Math::Vector4& h = area->scaling;
        qmgl::CCollisionBox box;
        box.SetFromTransform(Math::Vector4{t.x * s, t.y * s, t.z * s, 1.0f}, q,
                             Math::Vector4{h.x * s * 0.5f, h.y * s * 0.5f, h.z * s * 0.5f, 0.0f});
        if (!frustum.IntersectsBox(box, false))
            continue;
        std::memcpy(records + uint64_t{count} * kExclusiveRecordFloats, area->record, sizeof area->record);
        ++count;
    }
    weather->SetExclusiveRecords(count != 0 ? records : nullptr, count);
}

}  // namespace

void CreateRainAreaManager()
{
    DestroyRainAreaManager();
    RainHolder().Get();
}

void DestroyRainAreaManager() { RainHolder().Handle(System::SingletonInvalidateEvent{}); }

bool HasRainAreaManager() { return RainHolder().Peek() != nullptr; }

void AddRainAreas(RainAreaDataResource* resource)
{
    if (RainAreaManager* m = RainHolder().Peek())
        m->Add(resource);
}

void RemoveRainAreas(RainAreaDataResource* resource)
{
    if (RainAreaManager* m = RainHolder().Peek())
        m->Remove(resource);
}

void RemoveAllRainAreas()
{
    if (RainAreaManager* m = RainHolder().Peek())
        m->RemoveAll();
}

void UpdateRainAreas(float dt)
{
    if (RainAreaManager* m = RainHolder().Peek())
        m->Update(dt);
}

void SubmitRainAreas(Graphics::RenderFrame* frame, bool copyParameters, bool buildExclusiveList)
{
    if (const RainAreaManager* m = RainHolder().Peek())
        m->Submit(frame, copyParameters, buildExclusiveList);
}

RainAreaObject* GetCurrentRainArea()
{
    const RainAreaManager* m = RainHolder().Peek();
    return m != nullptr ? m->m_current : nullptr;
}

RainAreaObject* GetDummyRainArea()
{
    const RainAreaManager* m = RainHolder().Peek();
    return m != nullptr ? m->dummy : nullptr;
}

qmgl::CCollisionWorld* GetRainAreaWorld()
{
    const RainAreaManager* m = RainHolder().Peek();
    return m != nullptr ? m->world : nullptr;
}

qmgl::CCollisionObject* GetRainProbe(int32_t which)
{
    const RainAreaManager* m = RainHolder().Peek();
    return m != nullptr && (which == kRainPlayerProbe || which == kRainCompanionProbe) ? m->probes[which] : nullptr;
}

uint32_t GetRainExclusiveAreaCount()
{
    const RainAreaManager* m = RainHolder().Peek();
    return m != nullptr ? static_cast<uint32_t>(m->exclusives.size()) : 0;
}

}  // namespace Game::RainArea
