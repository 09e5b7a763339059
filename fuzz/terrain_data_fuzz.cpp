// Fuzzes the terrain data readers on the GPU stand-in: the first byte
// chooses the buffer creator's way (a lock of an empty buffer, or scratch
// memory from the engine context's allocator), the rest is the file. Height
// maps go through the collision system's reader. A loaded terrain must have
// a resolved tree whose children all lie inside its node area.
#include <cstdint>
#include <cstdlib>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "fuzz_gpu_rig.h"

namespace {

qmgl::CResource* ReadHeightMap(qmgl::CInputStream* stream, qmgl::IMemoryAllocator* allocator)
{
    return qmgl::CCollisionHeightMap::LoadFromStream(stream, allocator);
}

// Walks the tree; every node must be one of the table's.
void CheckTree(const qmgl::CTerrainData* terrain)
{
    const qmgl::S_TERRAIN_COUNTS& counts = terrain->Counts();
    const auto* first = reinterpret_cast<const uint8_t*>(terrain->Root());
    const uint64_t area = (uint64_t{counts.nodes} - counts.leaves) * qmgl::kTerrainInnerBytes +
                          uint64_t{counts.leaves} * qmgl::kTerrainLeafBytes;
    uint64_t visited = 0;
    const qmgl::S_TERRAIN_NODE* stack[256];
    uint32_t depth = 0;
    stack[depth++] = terrain->Root();
    while (depth > 0) {
        const qmgl::S_TERRAIN_NODE* node = stack[--depth];
        const auto* bytes = reinterpret_cast<const uint8_t*>(node);
        if (bytes < first || bytes >= first + area || ++visited > counts.nodes)
            std::abort();
        for (uint32_t i = 0; i < 4; ++i) {
            if (node->Child(i) == nullptr)
                continue;
            if (depth == 256)
                std::abort();
            stack[depth++] = node->Child(i);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    if (rig.device == nullptr || size < 1)
        return 0;
    qmgl::SetHeightMapHook(&ReadHeightMap);
    void* scratch = (data[0] & 1) != 0 ? qmgl::GetEngineContext()->GetAllocator() : nullptr;
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(data + 1, 0, size - 1))
        return 0;
    qmgl::CTerrainData* terrain =
        qmgl::LoadTerrainData(&stream, rig.device, nullptr, scratch, nullptr);
    if (terrain != nullptr) {
        CheckTree(terrain);
        terrain->ReleaseReference();
    }
    return 0;
}
