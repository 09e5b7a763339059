#include "qmgl/postfx/post_effect_vertex_program.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/post_effect_tags.h"

namespace qmgl {
namespace {

// Offset vectors of kinds 0-8; kinds 2 and 5 behave the same.
constexpr uint32_t kOffsetVectors[kPostEffectSharedKinds] = {0, 2, 4, 8, 3, 4, 5, 6, 7};

// Inline four-word constant write at a location of the vertex stage.
void RecordVector(CGraphicsDevice* device, uint32_t location, const float values[4])
{
    uint32_t* words = device->ReserveCommand(6);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_CONSTANTS_VS, 4);
    words[1] = location;
    std::memcpy(words + 2, values, 16);
}

}  // namespace

uint32_t CPostEffectVertexProgram::OffsetVectorCount(int32_t kind)
{
    return kind >= 0 && kind < kPostEffectSharedKinds ? kOffsetVectors[kind] : 0;
}

CPostEffectVertexProgram* CPostEffectVertexProgram::Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                           int32_t kind, const void* bytecode, uint64_t size)
{
    if (allocator == nullptr || device == nullptr ||
        !((kind >= 0 && kind < kPostEffectSharedKinds) || kind == kPostEffectOwnProgramKind))
        return nullptr;
    void* memory = allocator->AllocateCleared(sizeof(CPostEffectVertexProgram), &kPostEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* program = new (memory) CPostEffectVertexProgram(allocator, kind);
    program->SetReferenceCount(1);
    program->m_shader = device->CreateVertexShader(bytecode, static_cast<size_t>(size));
    if (program->m_shader == nullptr) {
        program->ReleaseReference();
        return nullptr;
    }
    program->ResolveLocations();
    program->m_posOffsetLocation = program->m_shader->FindConstant("g_vPosOffset");
    program->m_texParamLocation = program->m_shader->FindConstant("g_vTexParam");
    return program;
}

void CPostEffectVertexProgram::Destroy()
{
    if (m_shader != nullptr)
        m_shader->ReleaseReference();
    SetQuad(nullptr, nullptr);
    IMemoryAllocator* owner = m_owner;
    this->~CPostEffectVertexProgram();
    owner->Free(this);
}

void CPostEffectVertexProgram::SetQuad(CVertexBuffer* buffer, CVertexFormat* format)
{
    if (buffer != nullptr)
        buffer->AddReference();
    if (m_quadBuffer != nullptr)
        m_quadBuffer->ReleaseReference();
    m_quadBuffer = buffer;
    if (format != nullptr)
        CSafeResource::AddRef(format);
    if (m_vertexFormat != nullptr)
        CSafeResource::Release(m_vertexFormat);
    m_vertexFormat = format;
}

void CPostEffectVertexProgram::Bind(CGraphicsDevice* device) const
{
    device->RecordStageProgram(kStageVertex, m_shader);
    device->BindVertexFormat(m_vertexFormat);
    device->BindVertexBuffer(0, m_quadBuffer, kPostEffectQuadStride, 0);
}

void CPostEffectVertexProgram::SetOffsets(const float* vectors, uint32_t count)
{
    const uint32_t capacity = OffsetVectorCount(m_kind);
    if (capacity == 0 || vectors == nullptr || count > capacity)
        return;
    std::memcpy(m_offsets, vectors, 16ull * count);
}

void CPostEffectVertexProgram::Apply(CGraphicsDevice* device) const
{
    if (m_posOffsetLocation != 0) {
        const CRenderTarget* target = device->GetRenderTarget(0);
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (target != nullptr && target->GetWidth() > 0 && target->GetHeight() > 0) {
            values[0] = m_posOffset[0] / static_cast<float>(target->GetWidth());
            values[1] = m_posOffset[1] / static_cast<float>(target->GetHeight());
        }
        RecordVector(device, m_posOffsetLocation, values);
    }
    if (m_texParamLocation != 0)
        RecordVector(device, m_texParamLocation, m_texParam);
    const uint32_t vectors = OffsetVectorCount(m_kind);
    if (vectors != 0 && m_offsetsLocation != 0)
        RecordConstantArray(device, DL_SET_CONSTANT_ARRAY_VS, m_offsetsLocation, 16, vectors, m_offsets);
}

bool CPostEffectVertexProgram::ResolveLocations()
{
    if (OffsetVectorCount(m_kind) != 0 && m_shader != nullptr)
        m_offsetsLocation = m_shader->FindConstant("g_vUVOffsetSampling");
    return true;
}

void CPostEffectVertexProgram::SetTexParam(float scaleU, float scaleV, float offsetU, float offsetV)
{
    m_texParam[0] = scaleU;
    m_texParam[1] = scaleV;
    m_texParam[2] = offsetU;
    m_texParam[3] = offsetV;
}

}  // namespace qmgl
