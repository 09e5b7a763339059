// Fuzzes the collision system's readers of whole blocks: the input is tried
// as a G1CO collision data image (from memory and from a stream), as a
// "_BVH" and a "_PLH" section through the system's loaders and stream
// readers, and through the block dispatch. Every accepted image's objects
// answer their bounds, and everything made is released again.
#include <cstdint>
#include <cstdlib>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_data.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"

namespace {

qmgl::CCollisionSystem* CollisionDataSystem()
{
    static qmgl::CCollisionSystem* const system = [] {
        static uint8_t block[16 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        if (qmgl::CEngineContext::Create(block, sizeof(block), &params) == nullptr)
            std::abort();
        qmgl::CCollisionSystem* made = qmgl::CCollisionSystem::Create(nullptr, 4, nullptr, 64, 0, nullptr);
        if (made == nullptr)
            std::abort();
        made->SetComputeMeshPlanes(1);
        return made;
    }();
    return system;
}

void CollisionDataTouch(qmgl::CCollisionData* data)
{
    if (data == nullptr)
        return;
    for (uint64_t i = 0; i < data->GetObjectCount(); ++i) {
        if (qmgl::CCollisionObject* object = data->GetObject(i)) {
            qmgl::CCollisionAabb bounds;
            object->GetWorldBounds(&bounds);
        }
    }
    data->ReleaseReference();
}

template <typename T>
void Drop(T* resource)
{
    if (resource != nullptr)
        resource->ReleaseReference();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CCollisionSystem* system = CollisionDataSystem();
    CollisionDataTouch(qmgl::CCollisionData::Load(system, data, size));
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    CollisionDataTouch(qmgl::CCollisionData::Read(system, &stream));

    Drop(system->LoadMesh(data, size));
    Drop(system->LoadPolyhedron(data, size));
    stream.Open(data, 0, size);
    Drop(system->ReadMesh(&stream));
    stream.Open(data, 0, size);
    Drop(system->ReadPolyhedron(&stream));
    Drop(qmgl::collision::CreateObjectFromBlock(system, data, size));
    if (system->GetPool().CountUsed() != 0)
        std::abort();  // an object outlived everything that held it
    return 0;
}
