#include "qmgl/device/shader_program.h"

#include <cstring>

#include "host/gpu/resource/resource.h"
#include "host/gpu/shader/shader.h"
#include "host/gpu/shader/shader_reflection.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/input_signature.h"

namespace qmgl {
namespace {

// Constants the engine sets itself, hidden from the shader framework.
constexpr const char* kClipPlaneName = "qsgClipPlane";
constexpr const char* kVertexExcluded[] = {kClipPlaneName};
constexpr const char* kDomainExcluded[] = {kClipPlaneName};
constexpr const char* kPixelExcluded[] = {"vATest"};
constexpr const char* kGeometryExcluded[] = {"qmglPointSize", "qmglPointScale", "qmglPointSpriteEnable",
                                             kClipPlaneName};

template <size_t N>
constexpr uint32_t CountOf(const char* const (&)[N])
{
    return static_cast<uint32_t>(N);
}

}  // namespace

uint32_t CShaderProgram::FindConstant(const char* name) const
{
    if (name == nullptr || m_reflection == nullptr)
        return 0;
    for (uint32_t index = 0; index < m_constantBufferCount; ++index) {
        const S_CONSTANT_BUFFER_RECORD& record = m_constantBuffers[index];
        const host::gpu::ShaderVariableDesc* variable = m_reflection->FindVariable(record.reflectionIndex, name);
        if (variable == nullptr)
            continue;
        const uint32_t elements = variable->type.elements > 1 ? variable->type.elements : 1;
        return PackConstantHandle(record.slot, variable->startOffset, elements);
    }
    return 0;
}

uint32_t CShaderProgram::FindConstantExcept(const char* name, const char* const* list, uint32_t count) const
{
    if (name == nullptr)
        return 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (list[index] != nullptr && std::strcmp(name, list[index]) == 0)
            return 0;
    }
    return CShaderProgram::FindConstant(name);
}

bool CShaderProgram::FindSampler(const char* name, uint32_t* bindPoint) const
{
    if (name == nullptr || m_reflection == nullptr)
        return false;
    const host::gpu::ShaderBindingDesc* binding = m_reflection->FindBinding(name);
    if (binding == nullptr || binding->type != host::gpu::ShaderInputType::Sampler)
        return false;
    if (bindPoint != nullptr)
        *bindPoint = binding->bindPoint;
    return true;
}

CGraphicsDevice* CShaderProgram::GetDevice()
{
    return CGraphicsDevice::GetProcessDevice();
}

void CShaderProgram::Destroy()
{
    CGraphicsDevice::DestroyShaderProgram(this);
}

CShaderProgram::~CShaderProgram()
{
    if (m_shader != nullptr)
        m_shader->Release();
    m_shader = nullptr;
    if (m_reflection != nullptr)
        m_reflection->Release();
    m_reflection = nullptr;
    for (uint32_t index = 0; index < m_constantBufferCount; ++index) {
        if (m_constantBuffers[index].buffer != nullptr)
            m_constantBuffers[index].buffer->Release();
        m_constantBuffers[index].buffer = nullptr;
    }
}

uint32_t CVertexProgram::FindConstant(const char* name) const
{
    return FindConstantExcept(name, kVertexExcluded, CountOf(kVertexExcluded));
}

CVertexProgram::~CVertexProgram()
{
    if (m_signature != nullptr)
        CSafeResource::Release(m_signature);
    m_signature = nullptr;
}

uint32_t CDomainProgram::FindConstant(const char* name) const
{
    return FindConstantExcept(name, kDomainExcluded, CountOf(kDomainExcluded));
}

uint32_t CGeometryProgram::FindConstant(const char* name) const
{
    return FindConstantExcept(name, kGeometryExcluded, CountOf(kGeometryExcluded));
}

uint32_t CPixelProgram::FindConstant(const char* name) const
{
    return FindConstantExcept(name, kPixelExcluded, CountOf(kPixelExcluded));
}

}  // namespace qmgl
