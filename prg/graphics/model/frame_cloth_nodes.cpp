#include "graphics/model/frame_cloth_nodes.h"

#include <new>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace Graphics {

const ClothOperator* CopyFrameClothNodes(qmgl::CModelObject* model, qmgl::IMemoryAllocator* frameAllocator)
{
    const GameModelState* state = model != nullptr ? GetGameModelState(model) : nullptr;
    if (state == nullptr || state->cloth == nullptr || state->cloth->set == nullptr || frameAllocator == nullptr)
        return nullptr;
    void* memory = frameAllocator->AllocateAligned(sizeof(ClothOperator), alignof(ClothOperator), nullptr);
    if (memory == nullptr)
        return nullptr;
    auto* nodes = ::new (memory) ClothOperator();
    if (!nodes->CopyFrom(state->cloth->set, frameAllocator, nullptr) ||
        nodes->firstCount + nodes->secondCount == 0) {
        nodes->Release();
        frameAllocator->Free(memory);
        return nullptr;
    }
    return nodes;
}

uint32_t CountDrawnClothVertices(qmgl::CModelObject* model, const ClothOperator& nodes)
{
    const GameModelState* state = model != nullptr ? GetGameModelState(model) : nullptr;
    if (state == nullptr || state->primitiveSets.parts == nullptr)
        return 0;
    uint32_t vertices = 0;
    for (uint32_t i = 0; i < state->primitiveSets.counts[0]; ++i) {
        const qmgl::S_MESH_PART& part = state->primitiveSets.parts[i];
        const auto* mesh = static_cast<const qmgl::S_G1M_MESH*>(part.record);
        if (part.drawKind != kClothMeshDrawKind || mesh == nullptr || mesh->submeshCount == 0)
            continue;
        if (const ClothNodeList* list = nodes.Find(mesh->e))
            vertices += list->count;
    }
    return vertices;
}

}  // namespace Graphics
