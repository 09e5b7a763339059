// Stage shader objects from compiled bytecode, and the input signatures that
// vertex shaders share.
#include <cstring>
#include <new>

#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/shader/shader.h"
#include "host/gpu/shader/shader_reflection.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/device_lookup.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/input_signature.h"

namespace qmgl {
namespace {

constexpr uint64_t kProgramAlignment = 16;
// Constant shadows grow in steps of this many bytes.
constexpr uint32_t kShadowGranularity = 1024;

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The register of a constant buffer: its binding of the same name.
bool FindConstantBufferSlot(const host::gpu::ShaderReflection& reflection, const std::string& name, uint32_t* slot)
{
    for (uint32_t index = 0; const host::gpu::ShaderBindingDesc* binding = reflection.GetBinding(index); ++index) {
        if (binding->type == host::gpu::ShaderInputType::ConstantBuffer && binding->name == name) {
            *slot = binding->bindPoint;
            return true;
        }
    }
    return false;
}

uint32_t ClipPlaneCount(uint32_t handle)
{
    const uint32_t count = ConstantHandleCount(handle);
    return count < kMaxClipPlanes ? count : kMaxClipPlanes;
}

}  // namespace

template <class Program>
Program* CGraphicsDevice::CreateShaderProgram(uint32_t stage, host::gpu::Shader* shader, const void* bytecode,
                                              size_t length, uint64_t callerArea, uint8_t** callerAreaOut)
{
    host::gpu::ShaderReflection* reflection = nullptr;
    const int32_t reflected = host::gpu::ReflectShader(bytecode, length, &reflection);
    if (reflected < 0 || length > UINT32_MAX) {
        shader->Release();
        if (reflection != nullptr)
            reflection->Release();
        ReportError(reflected < 0 ? reflected : host::gpu::kErrorInvalidArg);
        return nullptr;
    }
    uint32_t count = 0;
    for (uint32_t index = 0; const auto* buffer = reflection->GetConstantBuffer(index); ++index)
        count += buffer->type == host::gpu::ConstantBufferType::ConstantBuffer ? 1 : 0;

    const uint64_t recordsOffset = AlignUp(sizeof(Program), kProgramAlignment);
    const uint64_t callerOffset = AlignUp(recordsOffset + sizeof(S_CONSTANT_BUFFER_RECORD) * count, kProgramAlignment);
    void* block = m_deviceAllocator->AllocateAlignedCleared(callerOffset + callerArea, kProgramAlignment, &kDeviceTag);
    if (block == nullptr) {
        shader->Release();
        reflection->Release();
        return nullptr;
    }
    auto* program = new (block) Program;
    program->m_shader = shader;
    program->m_reflection = reflection;
    program->m_bytecodeSize = static_cast<uint32_t>(length);
    program->m_constantBufferCount = count;
    program->m_constantBuffers = reinterpret_cast<S_CONSTANT_BUFFER_RECORD*>(static_cast<uint8_t*>(block) + recordsOffset);
    program->m_allocator = m_deviceAllocator;
    auto fail = [&]() -> Program* {
        program->~Program();
        m_deviceAllocator->Free(block);
        return nullptr;
    };

    uint32_t record = 0;
    for (uint32_t index = 0; const auto* buffer = reflection->GetConstantBuffer(index); ++index) {
        if (buffer->type != host::gpu::ConstantBufferType::ConstantBuffer)
            continue;
        S_CONSTANT_BUFFER_RECORD& out = program->m_constantBuffers[record++];
        out.reflectionIndex = index;
        out.size = static_cast<uint32_t>(AlignUp(buffer->size, 16));
        // The slot indexes the per-stage tables: a register outside them is refused.
        if (!FindConstantBufferSlot(*reflection, buffer->name, &out.slot) || out.slot >= kConstantBufferSlots) {
            ReportError(host::gpu::kErrorInvalidArg);
            return fail();
        }
        host::gpu::BufferDesc desc;
        desc.byteWidth = out.size;
        desc.usage = host::gpu::Usage::Dynamic;
        desc.bindFlags = host::gpu::kBindConstantBuffer;
        desc.cpuAccessFlags = host::gpu::kCpuAccessWrite;
        const int32_t created = m_hostDevice->CreateBuffer(desc, nullptr, &out.buffer);
        if (created < 0) {
            ReportError(created);
            return fail();
        }
        if (m_constantBufferSizes[stage][out.slot] < out.size &&
            !GrowConstantBufferSlot(stage, out.slot, static_cast<uint32_t>(AlignUp(out.size, kShadowGranularity))))
            return fail();
    }
    program->SetReferenceCount(1);
    AddVideoMemory(kVideoMemoryShaders, static_cast<int64_t>(length));
    if (callerAreaOut != nullptr)
        *callerAreaOut = callerArea > 0 ? static_cast<uint8_t*>(block) + callerOffset : nullptr;
    return program;
}

template <class Program>
Program* CGraphicsDevice::CreateStageShader(uint32_t stage, const void* bytecode, size_t length, uint64_t callerArea,
                                            uint8_t** callerAreaOut)
{
    if (m_hostDevice == nullptr || m_deviceAllocator == nullptr || bytecode == nullptr)
        return nullptr;
    host::gpu::Shader* shader = nullptr;
    const int32_t result =
        m_hostDevice->CreateShader(static_cast<host::gpu::ShaderStage>(stage), bytecode, length, &shader);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return CreateShaderProgram<Program>(stage, shader, bytecode, length, callerArea, callerAreaOut);
}

void CGraphicsDevice::DestroyShaderProgram(CShaderProgram* program)
{
    if (program == nullptr)
        return;
    if (CGraphicsDevice* device = GetProcessDevice()) {
        device->AddVideoMemory(kVideoMemoryShaders, -static_cast<int64_t>(program->m_bytecodeSize));
        device->ForgetRecordedProgram(program);
    }
    IMemoryAllocator* allocator = program->m_allocator;
    program->~CShaderProgram();
    if (allocator != nullptr)
        allocator->Free(program);
}

CInputSignature* CGraphicsDevice::AcquireInputSignature(const host::gpu::ShaderReflection& reflection)
{
    // Lock order: the reference-count lock before the device lock, as the
    // device's shutdown takes them.
    EnterReferenceCountLock();
    m_deviceLock->Enter();
    for (CInputSignature* signature = m_inputSignatures; signature != nullptr; signature = signature->next) {
        if (signature->IsSameSignature(reflection)) {
            CSafeResource::AddRef(signature);
            m_deviceLock->Leave();
            LeaveReferenceCountLock();
            return signature;
        }
    }
    const auto count = static_cast<uint32_t>(reflection.Inputs().size());
    void* block = m_deviceAllocator->AllocateAlignedCleared(CInputSignature::GetSize(count), 16, &kDeviceTag);
    CInputSignature* signature = CInputSignature::Make(block, reflection, m_deviceAllocator);
    if (signature == nullptr)
        m_deviceAllocator->Free(block);
    if (signature != nullptr) {
        signature->SetReferenceCount(1);
        signature->next = m_inputSignatures;
        m_inputSignatures = signature;
    }
    m_deviceLock->Leave();
    LeaveReferenceCountLock();
    return signature;
}

CVertexProgram* CGraphicsDevice::CreateVertexShader(const void* bytecode, size_t length)
{
    uint8_t* copy = nullptr;
    auto* program = CreateStageShader<CVertexProgram>(kStageVertex, bytecode, length, length, &copy);
    if (program == nullptr)
        return nullptr;
    std::memcpy(copy, bytecode, length);
    program->m_bytecode = copy;
    program->m_bytecodeLength = length;
    program->m_signature = AcquireInputSignature(*program->m_reflection);
    if (program->m_signature == nullptr) {
        program->ReleaseReference();
        return nullptr;
    }
    program->m_clipPlaneHandle = program->CShaderProgram::FindConstant("qsgClipPlane");
    program->m_clipPlaneCount = ClipPlaneCount(program->m_clipPlaneHandle);
    return program;
}

CHullProgram* CGraphicsDevice::CreateHullShader(const void* bytecode, size_t length)
{
    auto* program = CreateStageShader<CHullProgram>(kStageHull, bytecode, length, 0, nullptr);
    if (program != nullptr)
        program->m_controlPoints = program->m_reflection->GetDesc().controlPoints;
    return program;
}

CDomainProgram* CGraphicsDevice::CreateDomainShader(const void* bytecode, size_t length)
{
    auto* program = CreateStageShader<CDomainProgram>(kStageDomain, bytecode, length, 0, nullptr);
    if (program != nullptr) {
        program->m_clipPlaneHandle = program->CShaderProgram::FindConstant("qsgClipPlane");
        program->m_clipPlaneCount = ClipPlaneCount(program->m_clipPlaneHandle);
    }
    return program;
}

void CGraphicsDevice::ResolveGeometryNames(CGeometryProgram* program)
{
    if (program != nullptr) {
        program->m_pointSizeHandle = program->CShaderProgram::FindConstant("qmglPointSize");
        program->m_pointScaleHandle = program->CShaderProgram::FindConstant("qmglPointScale");
        program->m_pointSpriteHandle = program->CShaderProgram::FindConstant("qmglPointSpriteEnable");
        program->m_clipPlaneHandle = program->CShaderProgram::FindConstant("qsgClipPlane");
        program->m_clipPlaneCount = ClipPlaneCount(program->m_clipPlaneHandle);
    }
}

CGeometryProgram* CGraphicsDevice::CreateGeometryShader(const void* bytecode, size_t length)
{
    auto* program = CreateStageShader<CGeometryProgram>(kStageGeometry, bytecode, length, 0, nullptr);
    ResolveGeometryNames(program);
    return program;
}

CGeometryProgram* CGraphicsDevice::CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length,
                                                                        const S_STREAM_OUTPUT_ELEMENT* elements,
                                                                        uint32_t count, const uint32_t* strides,
                                                                        uint32_t strideCount)
{
    if (m_hostDevice == nullptr || m_deviceAllocator == nullptr || bytecode == nullptr ||
        (elements == nullptr && count > 0) || count > host::gpu::kMaxStreamOutputEntries ||
        (strides == nullptr && strideCount > 0) || strideCount > host::gpu::kMaxStreamOutputStreams)
        return nullptr;
    host::gpu::StreamOutputEntry entries[host::gpu::kMaxStreamOutputEntries];
    host::gpu::StreamOutputDesc desc;
    desc.rasterizedStream = host::gpu::kNoRasterizedStream;
    for (uint32_t n = 0; n < count; ++n) {
        const S_STREAM_OUTPUT_ELEMENT& element = elements[n];
        // The name table has 14 entries: any other code names nothing.
        if (element.semantic >= kSemanticCount)
            return nullptr;
        entries[n].stream = element.stream;
        entries[n].semanticName = GetSemanticName(element.semantic, true);
        entries[n].semanticIndex = element.semanticIndex;
        entries[n].startComponent = element.startComponent;
        entries[n].componentCount = element.componentCount;
        entries[n].outputSlot = element.outputSlot;
        if (element.semantic == 0)
            desc.rasterizedStream = element.stream;
    }
    desc.entries = entries;
    desc.entryCount = count;
    desc.bufferStrides = strides;
    desc.strideCount = strideCount;
    host::gpu::Shader* shader = nullptr;
    const int32_t result = m_hostDevice->CreateGeometryShaderWithStreamOutput(bytecode, length, desc, &shader);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    auto* program = CreateShaderProgram<CGeometryProgram>(kStageGeometry, shader, bytecode, length, 0, nullptr);
    ResolveGeometryNames(program);
    return program;
}

CPixelProgram* CGraphicsDevice::CreatePixelShader(const void* bytecode, size_t length)
{
    auto* program = CreateStageShader<CPixelProgram>(kStagePixel, bytecode, length, 0, nullptr);
    if (program != nullptr)
        program->m_alphaTestHandle = program->CShaderProgram::FindConstant("vATest");
    return program;
}

CComputeProgram* CGraphicsDevice::CreateComputeShader(const void* bytecode, size_t length)
{
    return CreateStageShader<CComputeProgram>(kStageCompute, bytecode, length, 0, nullptr);
}

}  // namespace qmgl
