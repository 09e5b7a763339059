// Binding a loaded model's mesh entries to the draw context's named slots.
#include "qmgl/model/draw/draw_context.h"

#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_draw_state.h"
#include "qmgl/model/draw/shader_name_registry.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
namespace {

// Vertex streams a layout may bind, and the widest stride the stream
// command's 8-bit field carries.
constexpr uint32_t kMaxDrawStreams = 32;
constexpr uint32_t kMaxStreamStride = 255;
constexpr uint16_t kEntryKindNoParameters = 3;

template <class Table>
uint32_t BindingTableCount(const Table* table)
{
    return table != nullptr ? table->count : 0;
}

S_G1M_MESH_GROUP* BindingMeshGroup(const S_G1M_MESH_DIRECTORY* directory, uint32_t list, uint32_t group)
{
    if (directory == nullptr || list > 1 || group >= directory->listCount[list] ||
        directory->firstGroup[list] == nullptr)
        return nullptr;
    return directory->firstGroup[list][group];
}

}  // namespace

// The draw routines index the model's tables with the submesh's numbers;
// they are checked here once so that drawing can trust them.
bool CDrawContext::ValidateEntry(const CG1MModel* model, const void* entryRecord) const
{
    const auto* entry = static_cast<const S_G1M_MESH*>(entryRecord);
    const S_G1M_SUBMESH_TABLE* submeshes = model->GetSubmeshes();
    const S_G1M_LAYOUT_TABLE* layouts = model->GetVertexLayouts();
    const S_G1M_BUFFER_TABLE* buffers = model->GetVertexBuffers();
    for (uint32_t i = 0; i < entry->submeshCount; ++i) {
        const uint32_t index = entry->Submeshes()[i];
        if (index >= BindingTableCount(submeshes) || (*submeshes)[index] == nullptr)
            return false;
        const S_G1M_SUBMESH& submesh = *(*submeshes)[index];
        if (submesh.layoutIndex >= BindingTableCount(layouts) || (*layouts)[submesh.layoutIndex] == nullptr)
            return false;
        if (submesh.indexBufferIndex >= BindingTableCount(model->GetIndexBuffers()) ||
            submesh.paramListIndex >= BindingTableCount(model->GetParamLists()) ||
            (submesh.materialIndex >= BindingTableCount(model->GetMaterials()) &&
             submesh.materialIndex != kNoMaterialIndex))
            return false;
        if ((submesh.flags & 1) != 0 && submesh.inputFormatIndex >= BindingTableCount(model->GetInputFormats()))
            return false;
        const S_G1M_LAYOUT& layout = *(*layouts)[submesh.layoutIndex];
        if (layout.streamCount > kMaxDrawStreams)
            return false;
        for (uint32_t s = 0; s < layout.streamCount; ++s) {
            const uint32_t buffer = layout.BufferIndices()[s];
            if (buffer >= BindingTableCount(buffers) || (*buffers)[buffer].stride > kMaxStreamStride)
                return false;
        }
    }
    return true;
}

bool CDrawContext::BindModelShaders(CG1MModel* model, bool bindList1)
{
    if (model == nullptr)
        return false;
    // The entries live in the model's own block; binding records their slots.
    auto* directory = const_cast<S_G1M_MESH_DIRECTORY*>(model->GetMeshGroups());
    if (directory == nullptr)
        return true;
    bool result = true;
    for (uint32_t list = 0; list < 2; ++list) {
        for (uint32_t g = 0; g < directory->listCount[list]; ++g) {
            S_G1M_MESH_GROUP* group = BindingMeshGroup(directory, list, g);
            if (group == nullptr)
                continue;
            const uint32_t entries = group->countA + group->countB;
            for (uint32_t e = 0; e < entries; ++e) {
                S_G1M_MESH* entry = group->Entries()[e];
                if (entry == nullptr)
                    continue;
                int32_t slot = FindShaderSlot(entry->nameHash);
                if (slot < 0 && m_missingShader != nullptr) {
                    m_missingShader(entry->nameHash, list, m_missingShaderUser);
                    slot = FindShaderSlot(entry->nameHash);
                }
                entry->shaderSlot = static_cast<int16_t>(slot);
                if (slot < 0) {
                    ShaderNameRegistry::Find(entry->nameHash);  // the name only tells a reader which one
                    result = false;
                    continue;
                }
                CShader* shader = m_table1[slot];
                if (shader == nullptr) {
                    result = false;
                    continue;
                }
                if (!ValidateEntry(model, entry)) {
                    entry->shaderSlot = -1;
                    result = false;
                    continue;
                }
                if (list == 1 && (!bindList1 || entry->kind == kEntryKindNoParameters))
                    continue;
                for (uint32_t i = 0; i < entry->submeshCount; ++i) {
                    const S_G1M_SUBMESH& submesh = *(*model->GetSubmeshes())[entry->Submeshes()[i]];
                    S_G1M_PARAM_LIST* parameters = (*model->GetParamLists())[submesh.paramListIndex];
                    shader->BindParameterList(reinterpret_cast<S_SHADER_PARAMETER_LIST*>(parameters));
                }
            }
        }
    }
    return result;
}

CShader* CDrawContext::GetEntryShader(const CG1MModel* model, uint32_t list, uint32_t group, uint32_t row,
                                      uint32_t column, int32_t slotOffset) const
{
    if (model == nullptr)
        return nullptr;
    const S_G1M_MESH_GROUP* g = BindingMeshGroup(model->GetMeshGroups(), list, group);
    if (g == nullptr)
        return nullptr;
    const uint64_t index = static_cast<uint64_t>(column) + static_cast<uint64_t>(row) * g->countA;
    if (index >= static_cast<uint64_t>(g->countA) + g->countB || g->Entries()[index] == nullptr)
        return nullptr;
    const int16_t entrySlot = g->Entries()[index]->shaderSlot;
    if (entrySlot < 0)
        return nullptr;  // never bound
    const int64_t slot = static_cast<int64_t>(entrySlot) + slotOffset;
    return slot >= 0 && slot < kDrawContextSlots ? m_table1[slot] : nullptr;
}

}  // namespace qmgl
