// Fuzzes the stage collision data reader: any image parses, every entry it
// finds lies inside the image, and every entry's name, attributes, run end
// and body are read without leaving it (names are summed byte by byte, so
// a name outside the image shows up under the sanitizers). Bodies made are
// released again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "character/collision/collision_body.h"
#include "character/collision/collision_data.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace {

volatile uint64_t g_stageCollisionSink;

struct StageCollisionRig {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CCollisionSystem* system = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
};

StageCollisionRig& StageCollisionTheRig()
{
    static StageCollisionRig rig = [] {
        static uint8_t block[16 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (context == nullptr)
            std::abort();
        StageCollisionRig made;
        made.allocator = context->GetAllocator();
        made.system = qmgl::CCollisionSystem::Create(nullptr, 4, nullptr, 64, 0, nullptr);
        if (made.system == nullptr)
            std::abort();
        qmgl::S_COLLISION_WORLD_DESC desc;
        made.world = made.system->CreateWorld(0, &desc);
        if (made.world == nullptr)
            std::abort();
        return made;
    }();
    return rig;
}

void Count(void* user, uint64_t mask)
{
    *static_cast<uint64_t*>(user) += 1 + (mask & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StageCollisionRig& rig = StageCollisionTheRig();
    // A copy of exactly the input's size, aligned as a loaded file would be.
    std::vector<uint32_t> words((size + 3) / 4);
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < size; ++i)
        image[i] = data[i];
    const Collision::CollisionData parsed(size > 0 ? image : nullptr, size, rig.allocator);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < parsed.entryCount; ++i) {
        const Collision::CollisionEntry* entry = &parsed.entries[i];
        if (reinterpret_cast<const uint8_t*>(entry) < image ||
            reinterpret_cast<const uint8_t*>(entry + 1) > image + size)
            std::abort();
        uint32_t length = 0;
        const char* name = parsed.GetEntryName(entry, &length);
        for (uint32_t k = 0; name != nullptr && k < length; ++k)
            sum += static_cast<uint8_t>(name[k]);
        uint64_t faces = 0;
        sum += parsed.ReadAttributes(entry, Count, &faces, true);
        if (faces > 2 * uint64_t{Collision::CollisionData::GetFaceCount(entry)})
            std::abort();
        sum += parsed.ReadAttributes(entry, nullptr, nullptr, false);
        sum += static_cast<uint64_t>(parsed.FindRunEnd(entry) - entry);
        Collision::BodyRef body;
        parsed.MakeBody(entry, rig.world, rig.system, &body);
        body.Release();
    }
    g_stageCollisionSink = sum;
    return 0;
}
