// Material parameters of a sub-mesh.
#include "graphics/model/submesh_parameters.h"

#include <algorithm>
#include <atomic>

#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint32_t kParameterValue = 0;
constexpr uint32_t kParameterInstanceValue = 2;
constexpr uint32_t kSkippedKey = 0xFFFF;
constexpr uint32_t kPackedKey = 0x4000;

// The values set so far; the render thread counts, the run's figures read
// them once it has ended.
std::atomic<uint64_t> g_materialValuesSet{0};

bool SetParameterEntry(qmgl::CShader* shader, const qmgl::S_G1M_SHADER_PARAM& entry, const qmgl::S_DRAW_ITEM& record)
{
    const uint32_t kind = entry.c & 0xFFFF;
    const uint32_t key = entry.c >> 16;
    if (key == kSkippedKey || (kind != kParameterValue && kind != kParameterInstanceValue))
        return false;
    const void* value = entry.data;
    uint64_t bytes = entry.data != nullptr ? entry.dataSize : 0;
    if (kind == kParameterInstanceValue && record.instanceValues != nullptr) {
        value = record.instanceValues;
        bytes = record.instanceValueBytes;
    }
    const uint64_t need = uint64_t{qmgl::ShaderParameterElementSize(entry.type)} * std::max<uint32_t>(entry.elementCount, 1);
    if (value == nullptr || need == 0 || need > bytes)
        return false;
    if (key >= kPackedKey && shader->SetParameter(key, entry.type, entry.elementCount, value, entry.name))
        return true;
    if (shader->SetOwnParameter(key, entry.type, entry.elementCount, value, entry.name))
        return true;
    return key < kPackedKey && shader->SetParameter(key, entry.type, entry.elementCount, value, entry.name);
}

}  // namespace

bool SubmeshParametersFit(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh)
{
    const qmgl::S_G1M_PARAM_LIST_TABLE* lists = model != nullptr ? model->GetParamLists() : nullptr;
    return lists == nullptr || (submesh.paramListIndex < lists->count && (*lists)[submesh.paramListIndex] != nullptr);
}

bool ApplyParameterEntry(qmgl::CShader* shader, const qmgl::S_G1M_SHADER_PARAM& entry, const qmgl::S_DRAW_ITEM& record)
{
    if (!SetParameterEntry(shader, entry, record))
        return false;
    g_materialValuesSet.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint64_t GetMaterialValuesSet()
{
    return g_materialValuesSet.load(std::memory_order_relaxed);
}

void ApplySubmeshParameters(qmgl::CShader* shader, const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh,
                            const qmgl::S_DRAW_ITEM& record)
{
    const qmgl::S_G1M_PARAM_LIST_TABLE* lists = model != nullptr ? model->GetParamLists() : nullptr;
    if (shader == nullptr || lists == nullptr || submesh.paramListIndex >= lists->count)
        return;
    const qmgl::S_G1M_PARAM_LIST* list = (*lists)[submesh.paramListIndex];
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
        ApplyParameterEntry(shader, (*list)[i], record);
}

}  // namespace Graphics
