#include "qmgl/shader/cluster/cluster_cull_shader.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/cluster/cluster_cull_buffers.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"

namespace qmgl {

namespace {

constexpr uint8_t kCullStages = 1u << 5;  // compute
const S_SHADER_PARAMETER_DESC kCullParameters[kCullRowCount] = {
    {"nCullPass", kCullStages, kParameterInt, 0},
    {"vCullPlanes", kCullStages, kParameterFloat4, kCullPlaneCount},
    {"nCullTarget", kCullStages, kParameterInt, 2},
    {"nCullHeaders", kCullStages, kParameterInt, 0},
    {"mCullInvProj", kCullStages, kParameterMatrix, 0},
    {"fCullSlices", kCullStages, kParameterFloat, kCullMaxSlices + 1},
    {"fCullLargest", kCullStages, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_TABLE kCullTable = {nullptr, 0, kCullRowCount, kCullParameters};

constexpr uint32_t kCullFilePassesForSinglePass = 3;  // a file of three passes may run pass 2 alone
constexpr int32_t kCullSinglePass = 2;
constexpr int32_t kCullHeadersPlain = 2;   // list headers per cluster
constexpr int32_t kCullHeadersSpot = 3;    // with the spot lists
constexpr uint32_t kCullGroupColumns = 32;  // pass 2 groups: 32 tiles across, 2 down
constexpr uint32_t kCullGroupRows = 2;
constexpr uint32_t kCullSlots = 5;  // resource slots 0-4 and output slots 0-1 of a pass

// The buffers of one pass: the role bound at each resource and output slot (-1: none).
struct S_CULL_PASS_SLOTS {
    int32_t resources[kCullSlots];
    int32_t outputs[2];
};

void RecordComputeOutput(CGraphicsDevice* device, uint32_t slot, const CGpuBuffer* buffer)
{
    uint32_t* words = device->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_COMPUTE_UAV, slot);
    StorePointer(words + 1, buffer != nullptr ? buffer->GetUnorderedView() : nullptr);
}

const S_CAMERA& CullViewCamera(const CRenderContext& context)
{
    const S_LIGHT_VIEW* view = context.GetLightView();
    return view != nullptr && view->camera != nullptr ? *view->camera : context.GetDefaultCamera();
}

Math::Vector4 MatrixColumn(const Math::Matrix44& m, uint32_t column)
{
    const float* f = &m.r[0].x;
    return {f[column], f[4 + column], f[8 + column], f[12 + column]};
}

Math::Vector4 NormalisedPlane(float x, float y, float z, float w)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0f))
        return {x, y, z, w};
    return {x / length, y / length, z / length, w / length};
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetClusterCullParameterTable()
{
    return &kCullTable;
}

void CClusterCullShader::Destroy()
{
    for (CGpuBuffer*& buffer : m_buffers) {
        if (buffer != nullptr)
            buffer->ReleaseReference();
        buffer = nullptr;
    }
    CShader::Destroy();
}

bool CClusterCullShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_passCount = 0;
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        set->SetArrayPointer(kCullRowPlanes, m_planes, sizeof(m_planes));
        set->SetArrayPointer(kCullRowSliceTable, m_sliceTable, sizeof(m_sliceTable));
        set->SetValuePointer(kCullRowInverseProjection, &m_inverseProjection, sizeof(m_inverseProjection));
        const int32_t zero = 0;
        set->SetConstant(kCullRowPassSwitch, kParameterInt, 1, &zero);
        const float largest = FLT_MAX;
        set->SetFloatVector(kCullRowLargest, kParameterFloat, &largest);
    }
    if (m_buffers[kCullCounter] == nullptr)
        m_buffers[kCullCounter] = CreateCullCounterBuffer(GetDevice());
    return m_buffers[kCullCounter] != nullptr;
}

bool CClusterCullShader::IsStateBlockEqual(const void* a, const void* b) const
{
    if (!CShader::IsStateBlockEqual(a, b))
        return false;
    for (uint32_t i = 0; i < kCullOptionWords; ++i)
        if (ReadStateBlockWord(*this, a, i) != ReadStateBlockWord(*this, b, i))
            return false;
    return true;
}

int32_t CClusterCullShader::RowInt(int32_t row, uint32_t element) const
{
    const CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return 0;
    int32_t value = 0;
    std::memcpy(&value, CShaderParameterSet::ValueData(set->Records()[row]) + 4 * element, sizeof(value));
    return value;
}

int32_t CClusterCullShader::ChoosePasses(int32_t table[2]) const
{
    const uint32_t filePasses = GetFile() != nullptr ? GetFile()->GetHeader().passCount : 0;
    if (filePasses != kCullFilePassesForSinglePass || RowInt(kCullRowPassSwitch, 0) != 0) {
        table[0] = 0;
        table[1] = 1;
        return 2;
    }
    table[0] = kCullSinglePass;
    return 1;
}

int32_t CClusterCullShader::GetPassCount() const
{
    int32_t table[2];
    return ChoosePasses(table);
}

int32_t CClusterCullShader::BeginPasses()
{
    m_passCount = ChoosePasses(m_passTable);
    CShader::BeginPasses();
    return m_passCount;
}

void CClusterCullShader::EndPasses()
{
    m_passCount = 0;
    CShader::EndPasses();
}

bool CClusterCullShader::BeginComputePass(void* argument, int32_t pass)
{
    return pass >= 0 && pass < m_passCount && CShader::BeginComputePass(argument, m_passTable[pass]);
}

bool CClusterCullShader::BeginPass(int32_t pass)
{
    return pass >= 0 && pass < m_passCount && CShader::BeginPass(m_passTable[pass]);
}

void CClusterCullShader::EndPass()
{
    const int32_t pass = GetCurrentPass();
    CShader::EndPass();
    BindPassBuffers(pass, false);
}

void CClusterCullShader::EndComputePass()
{
    const int32_t pass = GetCurrentPass();
    CShader::EndComputePass();
    BindPassBuffers(pass, false);
}

void CClusterCullShader::CommitPass(void* argument)
{
    WritePassParameters();
    CShader::CommitPass(argument);
}

void CClusterCullShader::ApplyParameters()
{
    BindPassBuffers(GetCurrentPass(), true);
    WritePassParameters();
    CShader::ApplyParameters();
}

int32_t CClusterCullShader::GetOption(uint32_t index) const
{
    return GetStateWord(*this, true, index);
}

void CClusterCullShader::SetOption(uint32_t index, int32_t value)
{
    if (SetPendingStateWord(*this, index, value))
        m_reapplyOptions = true;
}

bool CClusterCullShader::SetSliceTable(const float* table, int32_t count)
{
    // The member holds near plus 64 ends: a longer table would run past it.
    if (table == nullptr || count < 1 || count > kCullMaxSlices)
        return false;
    std::memcpy(m_sliceTable, table, sizeof(float) * static_cast<uint32_t>(count + 1));
    if (CShaderParameterSet* set = GetOwnSet())
        set->MarkDirtyRange(kCullRowSliceTable, 0, static_cast<uint32_t>(count + 1));
    const uint32_t blockBytes = GetFile() != nullptr ? GetFile()->GetHeader().stateBlockSize : 0;
    if (blockBytes > 4 * kCullOptionSliceCount && count != GetOption(kCullOptionSliceCount))
        SetOption(kCullOptionSliceCount, count);
    return true;
}

void CClusterCullShader::SetTargetSize(int32_t width, int32_t height)
{
    const int32_t size[2] = {width, height};
    if (CShaderParameterSet* set = GetOwnSet())
        set->SetConstant(kCullRowTargetSize, kParameterInt, 2, size);
}

void CClusterCullShader::SetPassSwitch(int32_t value)
{
    if (CShaderParameterSet* set = GetOwnSet())
        set->SetConstant(kCullRowPassSwitch, kParameterInt, 1, &value);
}

void CClusterCullShader::SetBuffer(uint32_t role, CGpuBuffer* buffer)
{
    if (role >= kCullBufferCount || role == kCullCounter)
        return;
    if (buffer != nullptr)
        buffer->AddReference();
    if (m_buffers[role] != nullptr)
        m_buffers[role]->ReleaseReference();
    m_buffers[role] = buffer;
}

void CClusterCullShader::TileCounts(int32_t* across, int32_t* down) const
{
    const int32_t tile = GetOption(kCullOptionTileSize);
    if (tile < 1) {
        *across = *down = 0;
        return;
    }
    *across = (RowInt(kCullRowTargetSize, 0) + tile - 1) / tile;
    *down = (RowInt(kCullRowTargetSize, 1) + tile - 1) / tile;
}

void CClusterCullShader::GetDispatchSize(int32_t pass, uint32_t size[3]) const
{
    size[0] = size[1] = size[2] = 0;
    if (pass == 0) {
        size[0] = size[1] = size[2] = 1;
        return;
    }
    int32_t across = 0;
    int32_t down = 0;
    TileCounts(&across, &down);
    const int32_t slices = GetOption(kCullOptionSliceCount);
    // A tile size of 0 would divide by zero: such a pass dispatches nothing.
    if ((pass != 1 && pass != 2) || across <= 0 || down <= 0 || slices <= 0)
        return;
    const uint32_t tx = static_cast<uint32_t>(across);
    const uint32_t ty = static_cast<uint32_t>(down);
    size[0] = pass == 1 ? tx : (tx + kCullGroupColumns - 1) / kCullGroupColumns;
    size[1] = pass == 1 ? ty : (ty + kCullGroupRows - 1) / kCullGroupRows;
    size[2] = static_cast<uint32_t>(slices);
}

void CClusterCullShader::BuildFrustumPlanes()
{
    const CRenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    const S_CAMERA& camera = CullViewCamera(*context);
    int32_t slices = GetOption(kCullOptionSliceCount);
    slices = slices < 1 ? 1 : (slices > kCullMaxSlices ? kCullMaxSlices : slices);
    const float lastSlice = m_sliceTable[slices];
    // A table not set yet (or ending before the near plane) keeps the camera's far distance.
    const float farDistance =
        lastSlice > camera.nearPlane && lastSlice < camera.farPlane ? lastSlice : camera.farPlane;
    const float m11 = 1.0f / std::tan(camera.fieldOfView * 0.5f);
    Math::Matrix44 projection{};
    projection.r[0].x = m11 / camera.aspect;
    projection.r[1].y = m11;
    projection.r[2].z = farDistance / (camera.nearPlane - farDistance);
    projection.r[2].w = -1.0f;
    projection.r[3].z = projection.r[2].z * camera.nearPlane;
    const Math::Matrix44 m = Math::MatrixMultiply(camera.rolledView, projection);
    const Math::Vector4 c0 = MatrixColumn(m, 0);
    const Math::Vector4 c1 = MatrixColumn(m, 1);
    const Math::Vector4 c2 = MatrixColumn(m, 2);
    const Math::Vector4 c3 = MatrixColumn(m, 3);
    m_planes[0] = NormalisedPlane(-(c3.x + c0.x), -(c3.y + c0.y), -(c3.z + c0.z), -(c3.w + c0.w));
    m_planes[1] = NormalisedPlane(c0.x - c3.x, c0.y - c3.y, c0.z - c3.z, c0.w - c3.w);
    m_planes[2] = NormalisedPlane(-(c3.x + c1.x), -(c3.y + c1.y), -(c3.z + c1.z), -(c3.w + c1.w));
    m_planes[3] = NormalisedPlane(c1.x - c3.x, c1.y - c3.y, c1.z - c3.z, c1.w - c3.w);
    m_planes[4] = NormalisedPlane(-c2.x, -c2.y, -c2.z, -c2.w);
    m_planes[5] = NormalisedPlane(c2.x - c3.x, c2.y - c3.y, c2.z - c3.z, c2.w - c3.w);
    if (CShaderParameterSet* set = GetOwnSet())
        set->MarkDirtyRange(kCullRowPlanes, 0, kCullPlaneCount);
}

void CClusterCullShader::WritePassParameters()
{
    if (m_reapplyOptions) {
        m_reapplyOptions = false;
        RefreshStateBlockIfDirty();
        RefreshProgramOptions();
    }
    CShaderParameterSet* set = GetOwnSet();
    const CRenderContext* context = GetRenderContext();
    if (set == nullptr || context == nullptr)
        return;
    const int32_t pass = GetCurrentPass();
    if (pass == 1) {
        Math::Vector4 determinant;
        m_inverseProjection = Math::MatrixInverse(&determinant, CullViewCamera(*context).projection);
        set->MarkDirtyRange(kCullRowInverseProjection, 0, 1);
        return;
    }
    if (pass != 0)
        return;
    if (GetOption(kCullOptionFrustum) != 0)
        BuildFrustumPlanes();
    int32_t across = 0;
    int32_t down = 0;
    TileCounts(&across, &down);
    const int32_t perCluster = GetOption(kCullOptionSpotLists) != 0 ? kCullHeadersSpot : kCullHeadersPlain;
    const int32_t headers = down * across * perCluster * GetOption(kCullOptionSliceCount);
    set->SetConstant(kCullRowHeaderCount, kParameterInt, 1, &headers);
}

void CClusterCullShader::BindPassBuffers(int32_t pass, bool bind)
{
    CGraphicsDevice* device = GetDevice();
    if (device == nullptr || pass < 0 || pass > kCullSinglePass)
        return;
    S_CULL_PASS_SLOTS slots = {{-1, -1, -1, -1, -1}, {-1, -1}};
    const bool frustum = GetOption(kCullOptionFrustum) != 0;
    const bool input2 = GetOption(kCullOptionInput2) != 0;
    const bool input3 = GetOption(kCullOptionInput3) != 0;
    const bool input4 = GetOption(kCullOptionInput4) != 0;
    auto when = [](bool on, ClusterCullBuffer role) { return on ? static_cast<int32_t>(role) : -1; };
    if (pass == 0) {
        if (frustum) {
            slots.resources[0] = kCullInput0;
            slots.resources[2] = when(input2, kCullInput2);
            slots.resources[4] = when(input4, kCullInput4);
            slots.outputs[0] = kCullIntermediate;
        }
        slots.outputs[1] = kCullCounter;
    } else if (pass == 1) {
        if (frustum) {
            slots.resources[1] = kCullIntermediate;
        } else {
            slots.resources[2] = when(input2, kCullInput2);
            slots.resources[4] = when(input4, kCullInput4);
        }
        slots.resources[3] = when(input3, kCullInput3);
        slots.resources[0] = kCullInput0;
        slots.outputs[0] = kCullOutputList;
        slots.outputs[1] = kCullCounter;
    } else {
        slots.outputs[0] = kCullOutputList;
    }
    for (uint32_t slot = 0; slot < kCullSlots; ++slot)
        if (slots.resources[slot] >= 0)
            device->SetStageBufferView(kStageCompute, slot, bind ? m_buffers[slots.resources[slot]] : nullptr);
    for (uint32_t slot = 0; slot < 2; ++slot)
        if (slots.outputs[slot] >= 0)
            RecordComputeOutput(device, slot, bind ? m_buffers[slots.outputs[slot]] : nullptr);
}

}  // namespace qmgl
