// The mesh parts of a game model's two sets, from its mesh groups.
#include "graphics/model/model_primitive_sets.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"

namespace Graphics {
namespace {

constexpr uint32_t kPrimitiveSetCount = 2;  // the main set and the second-pass set

// The model data reported as drawing nothing, each with the live models of
// it: a model made many times (every ghost of a kind, every room's props)
// says so once, and once the last of them is gone its entry goes too, so
// that other model data loaded at the same address later is told again.
struct ReportedModelData {
    const qmgl::CG1MModel* data;
    uint32_t models;
};
std::mutex g_reportedLock;
std::vector<ReportedModelData> g_reported;

void ReportEmptyMainSet(const qmgl::CModelObject* model, ModelPrimitiveSets* sets)
{
    const qmgl::CG1MModel* data = model->modelData;
    sets->reportedData = data;
    {
        std::lock_guard<std::mutex> lock(g_reportedLock);
        auto it = std::find_if(g_reported.begin(), g_reported.end(),
                               [data](const ReportedModelData& r) { return r.data == data; });
        if (it != g_reported.end()) {
            ++it->models;
            return;
        }
        g_reported.push_back({data, 1});
    }
    const qmgl::S_G1M_MESH_DIRECTORY* groups = data != nullptr ? data->GetMeshGroups() : nullptr;
    qmgl::DebugPrint("graphics: a model has no mesh parts to draw (%u mesh groups, model index %d)\n",
                     groups != nullptr ? groups->groupCount : 0u, model->skeletonIndex);
}

void ForgetEmptyMainSet(const void* data)
{
    std::lock_guard<std::mutex> lock(g_reportedLock);
    auto it = std::find_if(g_reported.begin(), g_reported.end(),
                           [data](const ReportedModelData& r) { return r.data == data; });
    if (it != g_reported.end() && --it->models == 0)
        g_reported.erase(it);
}

// Entry `i` of a group as a part; its first A entries draw in the first range.
CustomPrimitive PartOf(const qmgl::S_G1M_MESH_GROUP& group, uint32_t i)
{
    const qmgl::S_G1M_MESH* mesh = group.Entries()[i];
    CustomPrimitive part;
    part.slotOffset = mesh->shaderSlot;
    part.drawKind = static_cast<uint8_t>(mesh->kind);
    part.secondRange = i >= group.countA ? 1 : 0;
    part.record = mesh;
    // The entry's byte c is the cull mode the part draws with; a value that
    // names no device mode leaves the list's default.
    part.cull = mesh->c >= qmgl::kDrawCullNone && mesh->c <= qmgl::kDrawCullFront ? mesh->c : 0;
    part.paletteOffset = mesh->paletteOffset;
    return part;
}

uint32_t EntryCount(const qmgl::S_G1M_MESH_GROUP* group)
{
    if (group == nullptr)
        return 0;
    uint32_t count = 0;
    for (uint64_t i = 0; i < static_cast<uint64_t>(group->countA) + group->countB; ++i)
        count += group->Entries()[i] != nullptr ? 1 : 0;
    return count;
}

}  // namespace

bool BuildModelPrimitiveSets(qmgl::CModelObject* model, const ModelControlTable& control,
                             qmgl::IMemoryAllocator* allocator, const qmgl::S_ALLOCATION_TAG* tag,
                             ModelPrimitiveSets* sets)
{
    ReleaseModelPrimitiveSets(sets);
    if (model == nullptr || allocator == nullptr)
        return false;
    const qmgl::S_G1M_MESH_GROUP* groups[kPrimitiveSetCount];
    uint64_t total = 0;
    for (uint32_t set = 0; set < kPrimitiveSetCount; ++set) {
        groups[set] = control.getModelRecord(model, static_cast<int32_t>(set));
        sets->counts[set] = EntryCount(groups[set]);
        total += sets->counts[set];
    }
    sets->column = model->skeletonIndex;
    if (sets->counts[0] == 0 && model->modelData != nullptr)
        ReportEmptyMainSet(model, sets);
    if (total == 0)
        return true;
    void* block = allocator->AllocateAligned(sizeof(CustomPrimitive) * total, alignof(CustomPrimitive), tag);
    if (block == nullptr) {
        ReleaseModelPrimitiveSets(sets);
        return false;
    }
    sets->parts = static_cast<CustomPrimitive*>(block);
    sets->allocator = allocator;
    CustomPrimitive* out = sets->parts;
    for (uint32_t set = 0; set < kPrimitiveSetCount; ++set) {
        const qmgl::S_G1M_MESH_GROUP* group = groups[set];
        for (uint64_t i = 0; group != nullptr && i < static_cast<uint64_t>(group->countA) + group->countB; ++i) {
            if (group->Entries()[i] != nullptr)
                new (out++) CustomPrimitive(PartOf(*group, static_cast<uint32_t>(i)));
        }
    }
    return true;
}

void ReleaseModelPrimitiveSets(ModelPrimitiveSets* sets)
{
    if (sets == nullptr)
        return;
    if (sets->allocator != nullptr)
        sets->allocator->Free(sets->parts);
    if (sets->reportedData != nullptr)
        ForgetEmptyMainSet(sets->reportedData);
    *sets = ModelPrimitiveSets{};
}

CustomPrimitiveSet GetModelPrimitiveSet(const qmgl::CModelObject* model, uint8_t kind, uint8_t index)
{
    const GameModelState* state = GetGameModelState(const_cast<qmgl::CModelObject*>(model));
    if (state == nullptr || kind >= kPrimitiveSetCount)
        return {};
    const ModelPrimitiveSets& sets = state->primitiveSets;
    if (sets.parts == nullptr || sets.column < 0 || (sets.column & 0xFF) != index)
        return {};
    const uint32_t first = kind == 0 ? 0 : sets.counts[0];
    return CustomPrimitiveSet{sets.parts + first, sets.counts[kind]};
}

}  // namespace Graphics
