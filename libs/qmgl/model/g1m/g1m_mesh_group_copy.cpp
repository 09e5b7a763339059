// A whole copy of a mesh-group directory, optionally with more levels than
// the model has: the last group of a list stands in for the missing ones.
#include <cstdint>
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

// Where the groups of one list of the copy come from.
struct ListPlan {
    const S_G1M_MESH_GROUP* const* source = nullptr;  // the source list's groups
    uint32_t sourceCount = 0;
    uint64_t count = 0;  // groups of the copy's list
};

uint64_t Align8(uint64_t bytes)
{
    return (bytes + 7) & ~uint64_t{7};
}

uint64_t MeshBytes(const S_G1M_MESH& mesh)
{
    return Align8(sizeof(S_G1M_MESH) + uint64_t{mesh.submeshCount} * 4);
}

uint64_t GroupBytes(const S_G1M_MESH_GROUP& group)
{
    const uint64_t entries = uint64_t{group.countA} + group.countB;
    uint64_t bytes = sizeof(S_G1M_MESH_GROUP) + entries * 8;
    for (uint64_t e = 0; e < entries; ++e)
        bytes += MeshBytes(*group.Entries()[e]);
    return bytes;
}

ListPlan PlanList(const S_G1M_MESH_DIRECTORY& directory, uint32_t list, uint32_t extraLevels, bool fillMissing)
{
    uint32_t from = list;
    if (directory.listCount[list] == 0) {
        if (!fillMissing || directory.listCount[1 - list] == 0)
            return {};
        from = 1 - list;
    }
    ListPlan plan;
    plan.source = directory.firstGroup[from];
    plan.sourceCount = directory.listCount[from];
    // With n extra levels a list has at least n + 1 groups.
    plan.count = extraLevels >= plan.sourceCount ? uint64_t{extraLevels} + 1 : plan.sourceCount;
    return plan;
}

const S_G1M_MESH_GROUP& SourceGroup(const ListPlan& plan, uint64_t g)
{
    return *plan.source[g < plan.sourceCount ? g : plan.sourceCount - 1];
}

S_G1M_MESH_GROUP* CopyGroup(const S_G1M_MESH_GROUP& source, uint8_t*& cursor)
{
    const uint64_t entries = uint64_t{source.countA} + source.countB;
    auto* group = reinterpret_cast<S_G1M_MESH_GROUP*>(cursor);
    std::memcpy(group, &source, sizeof(S_G1M_MESH_GROUP));
    cursor += sizeof(S_G1M_MESH_GROUP) + entries * 8;
    for (uint64_t e = 0; e < entries; ++e) {
        const S_G1M_MESH& mesh = *source.Entries()[e];
        const uint64_t bytes = sizeof(S_G1M_MESH) + uint64_t{mesh.submeshCount} * 4;
        std::memcpy(cursor, &mesh, bytes);
        group->Entries()[e] = reinterpret_cast<S_G1M_MESH*>(cursor);
        cursor += MeshBytes(mesh);
    }
    return group;
}

}  // namespace

S_G1M_MESH_DIRECTORY* CG1MModel::CopyMeshGroups(const S_G1M_MESH_DIRECTORY* directory, IMemoryAllocator* allocator,
                                                uint32_t extraLevels, bool fillMissing)
{
    if (directory == nullptr || allocator == nullptr)
        return nullptr;
    const ListPlan plans[2] = {PlanList(*directory, 0, extraLevels, fillMissing),
                               PlanList(*directory, 1, extraLevels, fillMissing)};
    const uint64_t total = plans[0].count + plans[1].count;
    if (total > 0xFFFFFFFFull)
        return nullptr;
    uint64_t bytes = sizeof(S_G1M_MESH_DIRECTORY) + total * 8;
    for (const ListPlan& plan : plans) {
        if (plan.count == 0)
            continue;
        // Sized without walking the repeats, so a large level count costs
        // no time before its allocation fails.
        for (uint32_t g = 0; g < plan.sourceCount; ++g)
            bytes += GroupBytes(*plan.source[g]);
        const uint64_t repeats = plan.count - plan.sourceCount;
        const uint64_t last = GroupBytes(*plan.source[plan.sourceCount - 1]);
        if (repeats != 0 && last > (UINT64_MAX - bytes) / repeats)
            return nullptr;
        bytes += repeats * last;
    }
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    auto* copy = static_cast<S_G1M_MESH_DIRECTORY*>(allocator->AllocateAlignedCleared(bytes, 16, &tag));
    if (copy == nullptr)
        return nullptr;
    copy->groupCount = static_cast<uint32_t>(total);
    uint8_t* cursor = reinterpret_cast<uint8_t*>(copy) + sizeof(S_G1M_MESH_DIRECTORY) + total * 8;
    uint32_t next = 0;
    for (uint32_t list = 0; list < 2; ++list) {
        const ListPlan& plan = plans[list];
        copy->listCount[list] = static_cast<uint32_t>(plan.count);
        if (plan.count != 0)
            copy->firstGroup[list] = &copy->Groups()[next];
        for (uint64_t g = 0; g < plan.count; ++g)
            copy->Groups()[next++] = CopyGroup(SourceGroup(plan, g), cursor);
    }
    return copy;
}

}  // namespace qmgl
