#include "qmgl/collision/collision_data.h"

#include <cstring>
#include <new>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_shape_loaders.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr S_ALLOCATION_TAG kG1coImageTag{kTagCategoryCollisionData, 0};

// Record sizes of the primitive shape kinds 0-3.
constexpr uint64_t kG1coRecordSizes[4] = {80, 20, 40, 40};

template <typename T>
T G1coRead(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

Math::Vector4 G1coVector(const uint8_t* p)
{
    return Math::Vector4{G1coRead<float>(p), G1coRead<float>(p + 4), G1coRead<float>(p + 8), G1coRead<float>(p + 12)};
}

// Magic, version and record count of a header.
bool G1coHeaderAccepted(const uint8_t* header)
{
    return G1coRead<uint32_t>(header) == kCollisionDataMagic && G1coRead<uint32_t>(header + 4) >= kMinCollisionDataVersion &&
           static_cast<int8_t>(header[10]) >= 1;
}

}  // namespace

CCollisionData::CCollisionData(IMemoryAllocator* allocator, CCollisionObject** objects, uint64_t capacity)
    : m_allocator(allocator), m_objects(objects), m_capacity(capacity)
{
}

CCollisionData::~CCollisionData()
{
    for (uint64_t i = 0; i < m_count; ++i) {
        if (m_objects[i] != nullptr)
            m_objects[i]->ReleaseReference();
        m_objects[i] = nullptr;
    }
    m_allocator->Free(m_objects);
    if (m_mesh != nullptr)
        m_mesh->ReleaseReference();
    if (m_polyhedron != nullptr)
        m_polyhedron->ReleaseReference();
}

void CCollisionData::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CCollisionData();
    allocator->Free(this);
}

bool CCollisionData::LoadPrimitives(CCollisionSystem* system, const uint8_t* body, uint64_t available)
{
    if (available < m_capacity)
        return false;
    uint64_t at = m_capacity;
    for (uint64_t i = 0; i < m_capacity; ++i) {
        const auto kind = static_cast<int8_t>(body[i]);
        if (kind < 0 || kind > 3)
            continue;  // unknown kinds take no record
        if (available - at < kG1coRecordSizes[kind])
            return false;
        const uint8_t* r = body + at;
        CCollisionObject* object = nullptr;
        switch (kind) {
        case 0: {
            CCollisionBox box;
            box.Set(G1coVector(r), G1coVector(r + 16), G1coVector(r + 32), G1coVector(r + 48), G1coVector(r + 64));
            object = system->CreateBox(box);
            break;
        }
        case 1:
            object = system->CreateSphere(G1coVector(r), G1coRead<float>(r + 16));
            break;
        case 2:
            object = system->CreateCylinder(G1coVector(r), G1coVector(r + 16), G1coRead<float>(r + 32),
                                            G1coRead<float>(r + 36));
            break;
        default:
            object = system->CreateCapsule(G1coVector(r), G1coVector(r + 16), G1coRead<float>(r + 32),
                                           G1coRead<float>(r + 36));
            break;
        }
        m_objects[m_count++] = object;
        at += kG1coRecordSizes[kind];
    }
    return true;
}

CCollisionData* CCollisionData::Load(CCollisionSystem* system, const void* image, uint64_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (system == nullptr || bytes == nullptr || size < kCollisionDataHeaderSize || !G1coHeaderAccepted(bytes))
        return nullptr;
    const int64_t bodyOffset = int64_t(kCollisionDataHeaderSize) + static_cast<int8_t>(bytes[9]);
    if (bodyOffset < 0 || static_cast<uint64_t>(bodyOffset) > size)
        return nullptr;
    const uint8_t* body = bytes + bodyOffset;
    const uint64_t available = size - static_cast<uint64_t>(bodyOffset);
    const auto capacity = static_cast<uint64_t>(static_cast<int8_t>(bytes[10]));
    IMemoryAllocator* allocator = system->GetAllocator();
    void* memory = allocator->AllocateAligned(sizeof(CCollisionData), 16, &kCollisionSystemTag);
    auto* objects = static_cast<CCollisionObject**>(
        allocator->AllocateAligned(capacity * sizeof(CCollisionObject*), 16, &kCollisionSystemTag));
    if (memory == nullptr || objects == nullptr) {
        allocator->Free(memory);
        allocator->Free(objects);
        return nullptr;
    }
    auto* data = ::new (memory) CCollisionData(allocator, objects, capacity);
    data->SetReferenceCount(1);
    bool loaded;
    switch (bytes[11]) {
    case kContentMesh:
        // A refused section refuses the whole image.
        data->m_mesh = system->LoadMesh(body, available);
        loaded = data->m_mesh != nullptr;
        if (loaded)
            data->m_objects[data->m_count++] = system->CreateMeshFromResource(data->m_mesh);
        break;
    case kContentPolyhedron:
        data->m_polyhedron = system->LoadPolyhedron(body, available);
        loaded = data->m_polyhedron != nullptr;
        if (loaded)
            data->m_objects[data->m_count++] = system->CreatePolyhedronFromResource(data->m_polyhedron);
        break;
    default:
        loaded = data->LoadPrimitives(system, body, available);
        break;
    }
    if (!loaded) {
        data->ReleaseReference();
        return nullptr;
    }
    return data;
}

CCollisionData* CCollisionData::Read(CCollisionSystem* system, CInputStream* stream)
{
    uint8_t header[kCollisionDataHeaderSize];
    if (system == nullptr || stream == nullptr || stream->Read(header, 0, sizeof(header)) != sizeof(header) ||
        !G1coHeaderAccepted(header))
        return nullptr;
    // A total below the header would make the rest's size wrap.
    const uint32_t total = G1coRead<uint32_t>(header + 12);
    if (total < kCollisionDataHeaderSize)
        return nullptr;
    IMemoryAllocator* allocator = system->GetSecondaryAllocator();
    auto* image = static_cast<uint8_t*>(allocator->AllocateAligned(total, 16, &kG1coImageTag));
    if (image == nullptr)
        return nullptr;
    std::memcpy(image, header, sizeof(header));
    const uint64_t rest = total - kCollisionDataHeaderSize;
    CCollisionData* data = nullptr;
    if (stream->Read(image, kCollisionDataHeaderSize, rest) == rest)
        data = Load(system, image, total);
    allocator->Free(image);
    return data;
}

namespace collision {

CCollisionObject* CreateObjectFromBlock(CCollisionSystem* system, const void* block, uint64_t size)
{
    if (system == nullptr || block == nullptr || size < 4)
        return nullptr;
    const uint32_t magic = G1coRead<uint32_t>(static_cast<const uint8_t*>(block));
    CCollisionObject* object = nullptr;
    if (magic == kCollisionDataMagic) {
        CCollisionData* data = CCollisionData::Load(system, block, size);
        if (data == nullptr)
            return nullptr;
        // The first object can be missing (no pool slot): then no object.
        object = data->GetObject(0);
        if (object != nullptr)
            object->AddReference();
        data->ReleaseReference();
    } else if (magic == kHeightMapMagic) {
        if (CHeightMapResource* map = system->LoadHeightMap(block, size)) {
            object = system->MakeHeightMap(map);
            map->ReleaseReference();
        }
    } else if (magic == kMeshSectionMagic) {
        if (CMeshResource* mesh = system->LoadMesh(block, size)) {
            object = system->CreateMeshFromResource(mesh);
            mesh->ReleaseReference();
        }
    } else if (magic == kPolyhedronSectionMagic) {
        if (CPolyhedronResource* polyhedron = system->LoadPolyhedron(block, size)) {
            object = system->CreatePolyhedronFromResource(polyhedron);
            polyhedron->ReleaseReference();
        }
    }
    return object;
}

}  // namespace collision
}  // namespace qmgl
