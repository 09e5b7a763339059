#include "qmgl/device/display_list/display_list_constants.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

// Opcodes per parameter-set stage (vertex, pixel, hull, domain, geometry, compute).
constexpr uint32_t kInlineOpcode[kParameterStages] = {DL_SET_CONSTANTS_VS, DL_SET_CONSTANTS_PS,
                                                      DL_SET_CONSTANTS_HS, DL_SET_CONSTANTS_DS,
                                                      DL_SET_CONSTANTS_GS, DL_SET_CONSTANTS_CS};
constexpr uint32_t kArrayOpcode[kParameterStages] = {DL_SET_CONSTANT_ARRAY_VS, DL_SET_CONSTANT_ARRAY_PS,
                                                     DL_SET_CONSTANT_ARRAY_HS, DL_SET_CONSTANT_ARRAY_DS,
                                                     DL_SET_CONSTANT_ARRAY_GS, DL_SET_CONSTANT_ARRAY_CS};
// Value words of a single value by type.
constexpr uint32_t kInlineWords[kShaderParameterTypeCount] = {0, 1, 2, 3, 4, 1, 1, 16};
// The byte-offset field of a constant handle.
constexpr uint32_t kHandleOffsetMask = 0xFFFF;

uint32_t RecordStageLocation(const S_SHADER_PARAMETER& record, uint32_t stage)
{
    return stage < 2 ? record.location[stage] : record.extraLocation[stage - 2];
}

uint16_t StageElements(const S_SHADER_PARAMETER& record, uint32_t stage)
{
    return stage < 2 ? record.programElementCount[stage] : record.extraProgramElementCount[stage - 2];
}

// Elements that may be read from the value: inline storage holds 16 bytes;
// bound memory holds the current element count.
uint32_t ReadableElements(const S_SHADER_PARAMETER& record, uint32_t elementSize)
{
    if (record.sourceMode == kSourceInline)
        return kParameterInlineBytes / elementSize;
    return record.elementCount;
}

// The handle moved on by `bytes`, or 0 when its offset field would overflow.
uint32_t AdvanceHandle(uint32_t handle, uint64_t bytes)
{
    const uint64_t offset = (handle & kHandleOffsetMask) + bytes;
    return offset > kHandleOffsetMask ? 0 : (handle & ~kHandleOffsetMask) | static_cast<uint32_t>(offset);
}

bool WriteInline(CDisplayListContext& list, uint32_t stage, uint32_t handle, const void* data, uint32_t words)
{
    uint32_t* command = list.ReserveCommand(2 + words);
    if (command == nullptr)
        return false;
    command[0] = MakeCommand(kInlineOpcode[stage], words);
    command[1] = handle;
    std::memcpy(command + 2, data, 4ull * words);
    return true;
}

bool WriteArray(CDisplayListContext& list, uint32_t stage, uint32_t handle, const uint8_t* data,
                uint32_t elementSize, uint32_t count)
{
    const uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
    uint32_t* command = list.ReserveCommand(static_cast<uint32_t>(3 + bytes / 4));
    if (command == nullptr)
        return false;
    command[0] = MakeCommand(kArrayOpcode[stage], elementSize);
    command[1] = handle;
    command[2] = count << 16;
    std::memcpy(command + 3, data, bytes);
    return true;
}

}  // namespace

bool EmitPackedConstant(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t stage)
{
    const uint32_t location = stage < kParameterStages ? RecordStageLocation(record, stage) : 0;
    const uint32_t elementSize = ShaderParameterElementSize(record.type);
    if (location == 0 || elementSize == 0)
        return false;
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    if (data == nullptr)
        return false;
    const uint32_t programElements = StageElements(record, stage);
    if (programElements == 0) {
        // A matrix single value comes from bound memory, which must hold it.
        if (record.type == kParameterMatrix && record.sourceMode == kSourceInline)
            return false;
        return WriteInline(list, stage, location, data, kInlineWords[record.type]);
    }
    uint32_t count = static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength;
    count = count < programElements ? count : programElements;
    const uint32_t readable = ReadableElements(record, elementSize);
    count = count < readable ? count : readable;
    if (count == 0)
        return false;
    return WriteArray(list, stage, location, data, elementSize, count);
}

bool EmitRegisterConstant(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t stage)
{
    if (stage < 2 || stage >= kParameterStages)
        return false;
    const uint32_t registerLocation = record.extraLocationKey[stage - 2];
    const uint32_t elementSize = ShaderParameterElementSize(record.type);
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    if (registerLocation == 0 || elementSize == 0 || data == nullptr)
        return false;
    const uint32_t programElements = StageElements(record, stage);
    if (programElements == 0) {
        if (record.type == kParameterMatrix)
            return record.sourceMode != kSourceInline && WriteInline(list, stage, registerLocation, data, 16);
        const uint32_t words = record.type >= kParameterInt ? 1 : 4;
        return WriteInline(list, stage, registerLocation, record.value, words);
    }
    const uint32_t start = record.dirtyStart;
    if (start >= programElements)
        return false;
    uint32_t count = programElements - start;
    count = count < record.dirtyLength ? count : record.dirtyLength;
    const uint32_t readable = ReadableElements(record, elementSize);
    if (start >= readable)
        return false;
    count = count < readable - start ? count : readable - start;
    if (count == 0)
        return false;
    const uint32_t stride = record.type == kParameterMatrix ? 64 : 16;
    const uint32_t destination = AdvanceHandle(registerLocation, static_cast<uint64_t>(stride) * start);
    if (destination == 0)
        return false;
    const uint8_t* first = data + static_cast<uint64_t>(elementSize) * start;
    if (record.type <= kParameterFloat3) {
        // Each element widened to a whole register: (v, v, v, v), (x, y, 0, 0), (x, y, z, 0).
        for (uint32_t n = 0; n < count; ++n) {
            float words[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(words, first + static_cast<uint64_t>(elementSize) * n, elementSize);
            if (record.type == kParameterFloat)
                words[1] = words[2] = words[3] = words[0];
            const uint32_t handle = AdvanceHandle(destination, 16ull * n);
            if (handle == 0 || !WriteInline(list, stage, handle, words, 4))
                return false;
        }
        return true;
    }
    return WriteArray(list, stage, destination, first, elementSize, count);
}

namespace {

// One parameter's commands: vertex and pixel packed writes, then hull to
// compute, packed at a location or by registers at a register location; the
// dirty range is spent.
void CommitParameter(S_SHADER_PARAMETER& record, CDisplayListContext& list)
{
    EmitPackedConstant(list, record, 0);
    EmitPackedConstant(list, record, 1);
    if (record.otherStageMask != 0) {
        for (uint32_t stage = 2; stage < kParameterStages; ++stage) {
            if (record.extraLocation[stage - 2] != 0)
                EmitPackedConstant(list, record, stage);
            else
                EmitRegisterConstant(list, record, stage);
        }
    }
    record.dirtyStart = 0;
    record.dirtyLength = 0;
}

}  // namespace

void CommitShaderParameters(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask)
{
    const int32_t parameters = set.GetParameterCount() < 64 ? set.GetParameterCount() : 64;
    for (int32_t index = 0; index < parameters && (mask >> index) != 0; ++index) {
        if ((mask >> index & 1) != 0)
            CommitParameter(set.Records()[index], list);
    }
}

void CommitSelectedShaderParameters(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask,
                                    const uint8_t* indices, uint32_t count)
{
    uint64_t remaining = mask;
    for (uint32_t n = 0; n < count && remaining != 0; ++n) {
        const int32_t index = indices[n];
        const uint64_t bit = 1ull << (index & 63);
        if (index >= set.GetParameterCount() || (remaining & bit) == 0)
            continue;
        remaining &= ~bit;
        CommitParameter(set.Records()[index], list);
    }
}

void EmitDirectRows(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t count, const void* rows)
{
    constexpr uint32_t kRowBytes = 16;
    for (uint32_t stage = 0; stage < kParameterStages; ++stage) {
        if (stage >= 2 && record.otherStageMask == 0)
            break;
        uint32_t location = RecordStageLocation(record, stage);
        if (location == 0 && stage >= 2)
            location = record.extraLocationKey[stage - 2];
        if (location == 0)
            continue;
        const uint32_t program = StageElements(record, stage);
        const uint32_t n = program < count ? program : count;
        if (n != 0)
            WriteArray(list, stage, location, static_cast<const uint8_t*>(rows), kRowBytes, n);
    }
}

CShaderProgram* CDisplayListContext::GetRecordedProgram(uint32_t stage) const
{
    switch (stage) {
    case kStageVertex: return m_vertexShader;
    case kStageHull: return m_hullShader;
    case kStageDomain: return m_domainShader;
    case kStageGeometry: return m_geometryShader;
    case kStagePixel: return m_pixelShader;
    case kStageCompute: return m_computeShader;
    default: return nullptr;
    }
}

void CDisplayListContext::ForgetRecordedProgram(const CShaderProgram* program)
{
    if (program == nullptr)
        return;
    if (m_vertexShader == program)
        m_vertexShader = nullptr;
    if (m_hullShader == program)
        m_hullShader = nullptr;
    if (m_domainShader == program)
        m_domainShader = nullptr;
    if (m_geometryShader == program)
        m_geometryShader = nullptr;
    if (m_pixelShader == program)
        m_pixelShader = nullptr;
    if (m_computeShader == program)
        m_computeShader = nullptr;
}

bool CDisplayListContext::RecordStageProgram(uint32_t stage, CShaderProgram* program)
{
    constexpr uint32_t kOpcodes[kShaderStages] = {DL_SET_VERTEX_SHADER, DL_SET_HULL_SHADER, DL_SET_DOMAIN_SHADER,
                                                  DL_SET_GEOMETRY_SHADER, DL_SET_PIXEL_SHADER, DL_SET_COMPUTE_SHADER};
    if (stage >= kShaderStages || (program != nullptr && program->GetStage() != stage) ||
        (m_stageProgramCache && GetRecordedProgram(stage) == program))
        return false;
    uint32_t* words = ReserveCommand(3);
    if (words == nullptr)
        return false;
    words[0] = kOpcodes[stage];
    StorePointer(words + 1, program);
    switch (stage) {
    case kStageVertex: m_vertexShader = static_cast<CVertexProgram*>(program); break;
    case kStageHull: m_hullShader = static_cast<CHullProgram*>(program); break;
    case kStageDomain: m_domainShader = static_cast<CDomainProgram*>(program); break;
    case kStageGeometry: m_geometryShader = static_cast<CGeometryProgram*>(program); break;
    case kStagePixel: m_pixelShader = static_cast<CPixelProgram*>(program); break;
    default: m_computeShader = static_cast<CComputeProgram*>(program); break;
    }
    return true;
}

void CommitShaderParametersForStage(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask,
                                    uint32_t stage)
{
    const int32_t parameters = set.GetParameterCount() < 64 ? set.GetParameterCount() : 64;
    for (int32_t index = 0; index < parameters && (mask >> index) != 0; ++index) {
        if ((mask >> index & 1) == 0)
            continue;
        S_SHADER_PARAMETER& record = set.Records()[index];
        EmitPackedConstant(list, record, stage);
        record.dirtyStart = 0;
        record.dirtyLength = 0;
    }
}

void ClearShaderParameterRanges(CShaderParameterSet& set, uint64_t mask)
{
    const int32_t parameters = set.GetParameterCount() < 64 ? set.GetParameterCount() : 64;
    for (int32_t index = 0; index < parameters && (mask >> index) != 0; ++index) {
        if ((mask >> index & 1) != 0) {
            set.Records()[index].dirtyStart = 0;
            set.Records()[index].dirtyLength = 0;
        }
    }
}

bool CDisplayListContext::RecordBeginPassGroup()
{
    uint32_t* words = ReserveCommand(1);
    if (words == nullptr)
        return false;
    words[0] = DL_BEGIN_PASS_GROUP;
    BeginPassGroup();
    return true;
}

bool CDisplayListContext::RecordEndPassGroup()
{
    uint32_t* words = ReserveCommand(1);
    if (words == nullptr)
        return false;
    words[0] = DL_END_PASS_GROUP;
    EndPassGroup();
    return true;
}

}  // namespace qmgl
