// The shader object: construction, Initialize, the profile checks, and
// destruction.
#include "qmgl/shader/shader.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_resource_slots.h"

namespace qmgl {
namespace {

// Low bytes of the accepted profile codes; the stage shows in bits 16-20.
constexpr uint32_t kProfilePixel = 0x10000, kProfileHull = 0x20000, kProfileDomain = 0x40000,
                   kProfileGeometry = 0x80000, kProfileCompute = 0x100000;
constexpr uint32_t kProfileLow[3] = {0x3A, 0x3B, 0x41};
// Hull and domain programs exist only in the newest profile.
constexpr uint32_t kProfileNewest = 0x41;

bool IsAnyOf(uint32_t code, uint32_t stageBits)
{
    for (uint32_t low : kProfileLow) {
        if (code == (stageBits | low))
            return true;
    }
    return false;
}

// A stage without programs counts as code 0.
bool ProfilesAccepted(const CShaderFile& file)
{
    const S_SHADER_FILE_HEADER& header = file.GetHeader();
    auto code = [&](uint32_t stage, uint32_t value) { return file.GetProgramCount(stage) != 0 ? value : 0u; };
    const uint32_t vertex = code(0, header.vertexProfile);
    const uint32_t pixel = code(1, header.pixelProfile);
    const uint32_t hull = code(2, header.hullProfile);
    const uint32_t domain = code(3, header.domainProfile);
    const uint32_t geometry = code(4, header.geometryProfile);
    const uint32_t compute = code(5, header.computeProfile);
    if (vertex != 0 && !IsAnyOf(vertex, 0))
        return false;
    if (file.GetProgramCount(2) != 0 && (!IsAnyOf(pixel, kProfilePixel) || hull != (kProfileHull | kProfileNewest)))
        return false;
    if (domain != 0 && domain != (kProfileDomain | kProfileNewest))
        return false;
    if (geometry != 0 && !IsAnyOf(geometry, kProfileGeometry))
        return false;
    if (compute != 0 && !IsAnyOf(compute, kProfileCompute))
        return false;
    return vertex != 0 || compute != 0;
}

}  // namespace

CShader::CShader()
{
    m_referenceCount = 1;
    m_flags = kShaderAssignTextures | kShaderTextureSetChanged | kShaderBindingsRebuilt | kShaderSendTexIdx;
}

bool CShader::Initialize(CGraphicsDevice* device, IMemoryAllocator* allocator, CShaderFile* file, void* ownSetMemory,
                         const S_SHADER_PARAMETER_TABLE* ownTable, uint32_t sharedCount,
                         CShaderParameterSet* const* sharedSets, S_PROGRAM_BINDING_TABLE** const programs[6],
                         void* stateBlocks, CRenderContext* context)
{
    if (device == nullptr || allocator == nullptr)
        return false;
    CSafeResource::AddRef(device);
    m_device = device;
    m_allocator = allocator;
    m_file = file;
    if (file != nullptr)
        file->AddReference();
    if (context != nullptr) {
        CSafeResource::AddRef(context);
        m_context = context;
    } else {
        m_context = CRenderContext::Create(device, allocator);
        if (m_context == nullptr)
            return false;
    }
    if (ownTable != nullptr && ownSetMemory != nullptr) {
        m_ownSet = new (ownSetMemory) CShaderParameterSet;
        m_ownSet->Init(ownTable);
    }
    if (sharedCount > kShaderSharedSets)
        return false;
    for (uint32_t n = 0; n < kShaderSharedSets; ++n) {
        m_shared[n] = n < sharedCount && sharedSets != nullptr ? sharedSets[n] : nullptr;
        if (m_shared[n] != nullptr)
            m_shared[n]->AddReference();
    }
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
        m_programs[stage] = programs != nullptr ? programs[stage] : nullptr;
        const uint32_t count = file != nullptr ? file->GetProgramCount(stage) : 0;
        if (count != 0 && m_programs[stage] == nullptr)
            return false;
        for (uint32_t n = 0; n < count; ++n)
            m_programs[stage][n] = nullptr;
    }
    if (file != nullptr && !ProfilesAccepted(*file))
        return false;

    for (uint32_t slot = 0; slot < kShaderSamplerNames; ++slot) {
        m_resourceSlots[slot] = UnassignedResourceSlot();
        m_samplerNames[slot] = nullptr;
    }
    m_optionPresence = 0;
    m_currentBlock = m_pendingBlock = nullptr;
    if (file != nullptr) {
        const S_SHADER_FILE_HEADER& header = file->GetHeader();
        void* copies[6] = {&m_renderState, &m_optionMask, &m_skinning, &m_inputFormat, &m_textureLayout, &m_variation};
        for (uint32_t d = 0; d < kShaderOptionCount; ++d) {
            const uint32_t count = header.optionCounts[d];
            if (count == 0)
                continue;
            // A table that does not fit the image is refused here, once.
            const uint8_t* table = file->GetOptionTable(d);
            if (table == nullptr)
                return false;
            m_optionPresence |= (count > 1 ? 3u : 1u) << (2 * d);
            if (d < kOptionStateBlock) {
                std::memcpy(copies[d], table, kOptionEntrySizes[d]);
            } else if (header.stateBlockSize != 0) {
                if (stateBlocks == nullptr)
                    return false;
                m_currentBlock = static_cast<uint8_t*>(stateBlocks);
                m_pendingBlock = m_currentBlock + header.stateBlockSize;
                std::memcpy(m_currentBlock, table, header.stateBlockSize);
                std::memcpy(m_pendingBlock, table, header.stateBlockSize);
            }
        }
        const uint32_t zero[kShaderOptionCount] = {};
        m_passEntries = file->GetProgram(zero);
        m_bindingList = nullptr;
        if (m_passEntries != nullptr && m_passEntries[0].bindingList != 0)
            m_bindingList = file->GetImage() + m_passEntries[0].bindingList;
        BuildSamplerNames();
    } else {
        m_firstShadowSampler = -1;
        m_samplerCount = kShaderTextureSlots;
    }
    m_flags |= kShaderChoosePrograms | kShaderOptionsChanged;
    for (uint32_t& index : m_optionIndices)
        index = 0;
    m_currentPass = -1;
    m_textureSet.elementCount = 0;
    m_textureSet.stageCount = 0;
    m_textureSet.specialMap = -1;
    ReleaseBoundTextures();
    if (!InitParameters())
        return false;
    InitBindingTable(&m_bindingTable);
    RegisterBindings(&m_bindingTable);
    m_flags |= kShaderBindingsRebuilt;
    return true;
}

CShader::~CShader()
{
    if (m_context != nullptr)
        m_context->ForgetStagePrograms();
    if (m_file != nullptr) {
        CShader::ReleasePrograms();
        m_file->ReleaseReference();
        m_file = nullptr;
    }
    if (m_ownSet != nullptr && m_context != nullptr && m_context->GetCurrentShader() == this)
        m_context->BindShader(nullptr, nullptr, 0);
    for (CShaderParameterSet*& set : m_shared) {
        if (set != nullptr)
            set->Release();
        set = nullptr;
    }
    ReleaseBoundTextures();
    if (m_context != nullptr)
        CSafeResource::Release(m_context);
    m_context = nullptr;
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    m_device = nullptr;
}

void CShader::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    // A class with another base in front of its shader part starts before
    // `this`: the block is freed from the start of the whole object.
    void* block = dynamic_cast<void*>(this);
    this->~CShader();
    if (allocator != nullptr)
        allocator->Free(block);
}

void CShader::ReleasePrograms()
{
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
        S_PROGRAM_BINDING_TABLE** tables = m_programs[stage];
        const uint32_t count = m_file != nullptr ? m_file->GetProgramCount(stage) : 0;
        for (uint32_t n = 0; tables != nullptr && n < count; ++n) {
            S_PROGRAM_BINDING_TABLE* table = tables[n];
            if (table == nullptr)
                continue;
            auto* program = reinterpret_cast<CShaderProgram*>(static_cast<uintptr_t>(table->programId));
            if (program != nullptr)
                program->ReleaseReference();
            m_allocator->Free(table);
            tables[n] = nullptr;
        }
    }
}

void CShader::ReleaseBoundTextures()
{
    if (m_boundTextures == nullptr)
        return;
    m_boundTextures->ReleaseReference();
    m_boundTextures = nullptr;
    m_flags |= kShaderAssignTextures | kShaderTextureSetChanged | kShaderBindingsRebuilt;
}

const char* CShader::GetName() const { return m_file != nullptr ? m_file->GetName() : ""; }

int32_t CShader::GetPassCount() const
{
    return m_file != nullptr ? static_cast<int32_t>(m_file->GetHeader().passCount) : 0;
}

int32_t CShader::GetFilePassCount() const
{
    return m_file != nullptr ? static_cast<int32_t>(m_file->GetHeader().passCount) : 0;
}

S_PROGRAM_BINDING_TABLE* CShader::GetProgramTable(uint32_t stage, uint32_t index) const
{
    if (stage >= kShaderProgramStages || m_programs[stage] == nullptr || m_file == nullptr ||
        index >= m_file->GetProgramCount(stage))
        return nullptr;
    return m_programs[stage][index];
}

const S_TEXTURE* CShader::GetResourceSlot(uint32_t slot) const
{
    return IsSlotAssigned(slot) ? m_resourceSlots[slot] : nullptr;
}

bool CShader::IsSlotAssigned(uint32_t slot) const
{
    return slot < kShaderSamplerNames && m_resourceSlots[slot] != UnassignedResourceSlot();
}

const uint8_t* CShader::OptionTable(uint32_t dimension) const
{
    return m_file != nullptr ? m_file->GetOptionTable(dimension) : nullptr;
}

void CShader::CountDroppedStateChange(bool kept)
{
    if (!kept)
        ++m_droppedStateChanges;
}

}  // namespace qmgl
