#include "game/stage/stage_collision_set.h"

#include <algorithm>
#include <new>

#include "character/collision/collision_data.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/memory_allocator.h"
#include "game/stage/model/stage_model_node.h"

namespace Stage {

namespace {

// Marker kind values (low four bits) and the shape they give.
constexpr int32_t kMarkerShapeMask = 0xF;
constexpr int32_t kMarkerFirstWithoutBody = 6;

const Math::Quaternion kIdentityRotation{0.0f, 0.0f, 0.0f, 1.0f};
const Math::Vector4 kOrigin{0.0f, 0.0f, 0.0f, 0.0f};
const Math::Vector4 kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

// The shape of a marker record, with one reference; null for kinds 6-15.
qmgl::CCollisionObject* MakeMarkerShape(qmgl::CCollisionSystem* system, const StageMarkerRecord& marker)
{
    const int32_t kind = static_cast<int32_t>(marker.kind) & kMarkerShapeMask;
    const float x = marker.size[0];
    const float y = marker.size[1];
    const float z = marker.size[2];
    switch (kind) {
    case 1:
    case 4:
        return system->CreateCylinder(kOrigin, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, y * 0.5f,
                                      std::max(x, z) * 0.5f);
    case 2:
    case 5:
        return system->CreateSphere(kOrigin, std::max({x, y, z}) * 0.5f);
    case 0:
    case 3: {
        qmgl::CCollisionBox box;
        box.SetFromTransform(kOrigin, kIdentityRotation, Math::Vector4{x * 0.5f, y * 0.5f, z * 0.5f, 0.0f});
        return system->CreateBox(box);
    }
    default:
        return nullptr;
    }
}

// Gives a made body's object its attribute word, flags and owner. The word
// is the object's category, which the world's queries and groups go by:
// ground (1) is what the ground probes find and characters stand on, walls
// (2) are what the push-normal group pushes characters out of, and the
// extra bits (0x100 see-through, 0x200, 0x400) and surfaces (0x10) filter
// the sight and camera rays. What a probe that hits the body reports is its
// surface mask (and a height map's cell masks): the word only says what
// kind of body it is, while the mask keeps the surface bits the ground's
// readers test (water 0x80 and 0x4000000, the footsteps' surface rows).
// The body then joins at once every group that collects its category (the
// push-normal group of the stage world), rather than at the stage
// manager's next refresh.
void Adopt(StageBody& body)
{
    qmgl::CCollisionObject* object = body.ref.object;
    if (object == nullptr)
        return;
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        body.attributeWord = AttributeWordOf(body.flags, body.attributeWord);
        body.objectFlags |= kStageObjectFlags;
        body.surface.word = body.surfaceMask;
        body.surface.cells = body.cellMasks;
        body.surface.cellCount = body.cellMasks != nullptr ? uint64_t{body.cellWidth} * body.cellHeight : 0;
        object->attributes = &body.surface;
        object->categoryBits = body.attributeWord;
        object->userData = &body;
    }
    if (object->world != nullptr && object->categoryBits != 0)
        object->world->JoinEventGroups(object);
}

}  // namespace

uint32_t AttributeWordOf(uint64_t flags, uint32_t current)
{
    uint32_t extra = 0;
    if ((flags >> 32) & 1u)
        extra |= 0x100;
    if ((flags >> 33) & 1u)
        extra |= 0x200;
    if ((flags >> 34) & 1u)
        extra |= 0x400;
    if ((flags & kBodyFlagOwnerKindA) != 0)
        return 1u | extra;
    if ((flags & kBodyFlagOwnerKindB) != 0)
        return 2u | extra;
    if ((flags & kBodyFlagSurface) != 0)
        return (flags & (0x80u | 0x4000000u)) != 0 ? 0x810u : 0x10u;
    return current;
}

uint64_t MarkerBodyFlags(int32_t kindValue)
{
    uint64_t flags = 0;
    if (kindValue & 0x10)
        flags |= kBodyFlagOwnerKindA;
    if (kindValue & 0x20)
        flags |= kBodyFlagOwnerKindB;
    if (kindValue & 0x40)
        flags |= kBodyFlagSurface;
    return flags;
}

CollisionSet* CollisionSet::Empty()
{
    static CollisionSet empty;
    return &empty;
}

StageBody* CollisionSet::Bodies()
{
    return reinterpret_cast<StageBody*>(this + 1);
}

const StageBody* CollisionSet::Bodies() const
{
    return reinterpret_cast<const StageBody*>(this + 1);
}

static_assert(sizeof(CollisionSet) % alignof(StageBody) == 0, "bodies follow the header");

CollisionSet* CollisionSet::Allocate(qmgl::IMemoryAllocator* allocator, uint32_t count, uint32_t kind,
                                     const void* source)
{
    if (allocator == nullptr || count == 0 || count > kCountMask)
        return nullptr;
    const uint64_t bytes = sizeof(CollisionSet) + uint64_t{count} * sizeof(StageBody);
    void* block = allocator->AllocateAligned(bytes, alignof(StageBody) > 16 ? alignof(StageBody) : 16, nullptr);
    if (block == nullptr)
        return nullptr;
    CollisionSet* set = new (block) CollisionSet();
    set->m_word = count | kind;
    set->m_source = source;
    set->m_allocator = allocator;
    StageBody* bodies = set->Bodies();
    for (uint32_t i = 0; i < count; ++i)
        new (&bodies[i]) StageBody();
    return set;
}

CollisionSet* CollisionSet::CreateList(qmgl::IMemoryAllocator* allocator, const Collision::CollisionData* data,
                                       const Collision::CollisionEntry* first, const Collision::CollisionEntry* end,
                                       const CollisionSet* shared)
{
    if (first == nullptr || end <= first)
        return nullptr;
    const uint64_t count = static_cast<uint64_t>(end - first);
    if (shared != nullptr && (shared->Kind() != 0 || shared->BodyCount() != count))
        shared = nullptr;
    if (shared == nullptr && data == nullptr)
        return nullptr;
    CollisionSet* set = Allocate(allocator, static_cast<uint32_t>(std::min<uint64_t>(count, kCountMask + 1ull)), 0,
                                 first);
    if (set == nullptr)
        return nullptr;
    StageBody* bodies = set->Bodies();
    for (uint32_t i = 0; i < set->BodyCount(); ++i) {
        bodies[i].record = first + i;
        if (shared != nullptr) {
            const StageBody& from = shared->Bodies()[i];
            bodies[i].flags = from.flags;
            bodies[i].surfaceMask = from.surfaceMask;
            bodies[i].joint = from.joint;
            continue;
        }
        const uint64_t mask = data->ReadAttributes(first + i, nullptr, nullptr, false);
        bodies[i].flags = mask;
        bodies[i].surfaceMask = mask;
        // The record's number is the joint the body follows (negative: none).
        bodies[i].joint = first[i].number >= 0 ? first[i].number : -1;
    }
    return set;
}

CollisionSet* CollisionSet::CreateMarker(qmgl::IMemoryAllocator* allocator, const StageMarkerRecord* marker)
{
    if (marker == nullptr)
        return nullptr;
    CollisionSet* set = Allocate(allocator, 1, kSingleMarkerKind, marker);
    if (set != nullptr)
        set->Bodies()[0].flags = MarkerBodyFlags(static_cast<int32_t>(marker->kind));
    return set;
}

CollisionSet* CollisionSet::CreateHeightMap(qmgl::IMemoryAllocator* allocator, const StageHeightMapSource& source)
{
    if (source.resource == nullptr)
        return nullptr;
    CollisionSet* set = Allocate(allocator, 1, kHeightMapKind, source.resource);
    if (set == nullptr)
        return nullptr;
    StageBody& body = set->Bodies()[0];
    body.flags = kBodyFlagOwnerKindA;
    body.cellMasks = source.cellMasks;
    if (source.cellMasks != nullptr) {
        body.cellWidth = static_cast<uint32_t>(std::max(source.resource->CellsX(), 0));
        body.cellHeight = static_cast<uint32_t>(std::max(source.resource->CellsZ(), 0));
    }
    return set;
}

void CollisionSet::Destroy(CollisionSet* set)
{
    if (set == nullptr || set == Empty())
        return;
    set->RemoveBodies();
    StageBody* bodies = set->Bodies();
    for (uint32_t i = 0; i < set->BodyCount(); ++i)
        bodies[i].~StageBody();
    qmgl::IMemoryAllocator* allocator = set->m_allocator;
    set->~CollisionSet();
    allocator->Free(set);
}

bool CollisionSet::CreateBodies(qmgl::CCollisionWorld* world, qmgl::CCollisionSystem* system,
                                const Collision::CollisionData* data)
{
    if (IsEmpty() || world == nullptr)
        return false;
    if (system == nullptr)
        system = qmgl::CCollisionSystem::GetInstance();
    if (Kind() == 0 && data == nullptr)
        return false;
    StageBody* bodies = Bodies();
    for (uint32_t i = 0; i < BodyCount(); ++i) {
        StageBody& body = bodies[i];
        if (body.ref.object != nullptr)
            continue;
        qmgl::CCollisionObject* object = nullptr;
        if (Kind() == 0) {
            data->MakeBody(body.record, world, system, &body.ref);
        } else if (system != nullptr && Kind() == kSingleMarkerKind) {
            object = MakeMarkerShape(system, *static_cast<const StageMarkerRecord*>(m_source));
        } else if (system != nullptr && Kind() == kHeightMapKind) {
            qmgl::CCollisionHeightMap record;
            record.resource = const_cast<qmgl::CHeightMapResource*>(
                static_cast<const qmgl::CHeightMapResource*>(m_source));
            record.RefreshCache();
            // The object releases its resource when it goes; the terrain
            // keeps its own reference.
            record.resource->AddReference();
            object = system->CreateHeightMap(record);
            if (object == nullptr)
                record.resource->ReleaseReference();
        }
        if (object != nullptr) {
            Collision::BodyRef::Make(&body.ref, object, world, kIdentityRotation, kOrigin, kUnitScale, 0);
            object->ReleaseReference();
        }
        Adopt(body);
    }
    return true;
}

void CollisionSet::RemoveBodies()
{
    if (IsEmpty())
        return;
    StageBody* bodies = Bodies();
    for (uint32_t i = 0; i < BodyCount(); ++i) {
        StageBody& body = bodies[i];
        if (qmgl::CCollisionObject* object = body.ref.object) {
            // Another holder may keep the object: it must not point here.
            qmgl::CCollisionSpinLockScope scope(&object->lock);
            if (object->userData == &body)
                object->userData = nullptr;
            if (object->attributes == &body.surface)
                object->attributes = nullptr;
        }
        // Out of the groups it joined: a member holds a reference of its own.
        if (body.ref.object != nullptr && body.ref.object->world != nullptr && body.ref.object->groupBits != 0)
            body.ref.object->world->LeaveEventGroups(body.ref.object);
        body.ref.Release();
        if (body.ref.world != nullptr) {
            body.ref.world->ReleaseReference();
            body.ref.world = nullptr;
        }
    }
}

void CollisionSet::SetTransforms(const BodyTransformSource& source)
{
    // A height map stays where its data places it.
    if (IsEmpty() || Kind() == kHeightMapKind)
        return;
    StageBody* bodies = Bodies();
    for (uint32_t i = 0; i < BodyCount(); ++i) {
        StageBody& body = bodies[i];
        if (body.ref.object == nullptr)
            continue;
        Math::Matrix44 joint;
        if (body.joint >= 0 && source.jointMatrix != nullptr && source.jointMatrix(source.user, body.joint, &joint))
            body.ref.SetTransform(joint);
        else
            body.ref.SetTransform(source.world);
    }
}

bool CollisionSet::BodyMatchesMask(uint64_t mask, const CollisionSetHit& hit) const
{
    if (hit.object == nullptr || IsEmpty())
        return false;
    const StageBody* bodies = Bodies();
    for (uint32_t i = 0; i < BodyCount(); ++i) {
        const StageBody& body = bodies[i];
        if (body.ref.object != hit.object)
            continue;
        if (hit.cellX != -1 && hit.cellY != -1 && body.cellMasks != nullptr) {
            // A cell outside the grid has no mask to read: it matches nothing.
            if (hit.cellX < 0 || hit.cellY < 0 || static_cast<uint32_t>(hit.cellX) >= body.cellWidth ||
                static_cast<uint32_t>(hit.cellY) >= body.cellHeight)
                return false;
            const uint64_t cell = uint64_t{static_cast<uint32_t>(hit.cellY)} * body.cellWidth +
                                  static_cast<uint32_t>(hit.cellX);
            return (body.cellMasks[cell] & mask) != 0;
        }
        return (body.surfaceMask & mask) != 0;
    }
    return false;
}

}  // namespace Stage
