#include "host/gpu/shader/shader.h"

#include <cctype>
#include <new>

#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/shader/shader_container.h"

namespace host::gpu {
namespace {

bool IsOrdinaryInput(const SignatureParameterDesc& parameter)
{
    return parameter.systemValue == kSystemValueUndefined;
}

bool ValidateStreamOutput(const StreamOutputDesc& desc, const ShaderReflection& reflection)
{
    if (desc.entryCount > kMaxStreamOutputEntries || desc.strideCount > kMaxStreamOutputStreams ||
        (desc.entryCount > 0 && desc.entries == nullptr) ||
        (desc.strideCount > 0 && desc.bufferStrides == nullptr))
        return false;
    if (desc.rasterizedStream != kNoRasterizedStream && desc.rasterizedStream >= kMaxStreamOutputStreams)
        return false;
    for (uint32_t i = 0; i < desc.entryCount; ++i) {
        const StreamOutputEntry& entry = desc.entries[i];
        if (entry.stream >= kMaxStreamOutputStreams || entry.outputSlot >= kMaxStreamOutputStreams ||
            entry.componentCount == 0 || entry.startComponent + entry.componentCount > 4)
            return false;
        if (entry.semanticName == nullptr)
            continue;
        bool found = false;
        for (const SignatureParameterDesc& output : reflection.Outputs())
            found = found || (SameSemantic(output.semanticName, entry.semanticName) &&
                              output.semanticIndex == entry.semanticIndex && output.stream == entry.stream);
        if (!found)
            return false;
    }
    return true;
}

}  // namespace

bool SameSemantic(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || std::tolower(static_cast<unsigned char>(a[i])) !=
                                std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return b[i] == '\0';
}

Shader::Shader(DeviceCore& core, ShaderStage stage, const void* bytecode, size_t length,
               ShaderReflection* reflection)
    : DeviceChild(core, ObjectKind::Shader), m_stage(stage),
      m_bytecode(static_cast<const uint8_t*>(bytecode), static_cast<const uint8_t*>(bytecode) + length),
      m_hash(HashShaderBytecode(bytecode, length)), m_reflection(Ref<ShaderReflection>::Adopt(reflection))
{
}

Result Shader::Create(DeviceCore& core, ShaderStage stage, const void* bytecode, size_t length,
                      const StreamOutputDesc* streamOutput, Shader** out)
{
    *out = nullptr;
    ShaderContainer container;
    if (Failed(ShaderContainer::Parse(bytecode, length, &container)) || !container.ChecksumMatches())
        return kErrorInvalidArg;
    ShaderReflection* reflection = nullptr;
    const Result reflected = ShaderReflection::Create(bytecode, length, &reflection);
    if (Failed(reflected))
        return reflected;
    const ShaderDesc& desc = reflection->GetDesc();
    bool ok = desc.hasCode && desc.stage == stage;
    if (ok && streamOutput != nullptr)
        ok = stage == ShaderStage::Geometry && ValidateStreamOutput(*streamOutput, *reflection);
    if (!ok) {
        reflection->Release();
        return kErrorInvalidArg;
    }
    // The container is kept whole: input layouts and CPU programs need it.
    auto* shader = new (std::nothrow) Shader(core, stage, bytecode, container.GetTotalSize(), reflection);
    if (shader == nullptr) {
        reflection->Release();
        return kErrorOutOfMemory;
    }
    if (streamOutput != nullptr) {
        shader->m_hasStreamOutput = true;
        shader->m_rasterizedStream = streamOutput->rasterizedStream;
    }
    *out = shader;
    return kOk;
}

InputLayout::InputLayout(DeviceCore& core, std::vector<Element> elements)
    : DeviceChild(core, ObjectKind::InputLayout), m_elements(std::move(elements))
{
}

Result InputLayout::Create(DeviceCore& core, const InputElementDesc* elements, uint32_t count,
                           const void* bytecode, size_t length, InputLayout** out)
{
    *out = nullptr;
    if (count > kMaxInputElements || (count > 0 && elements == nullptr))
        return kErrorInvalidArg;
    ShaderReflection* raw = nullptr;
    const Result reflected = ShaderReflection::Create(bytecode, length, &raw);
    if (Failed(reflected))
        return kErrorInvalidArg;
    const Ref<ShaderReflection> reflection = Ref<ShaderReflection>::Adopt(raw);

    std::vector<Element> resolved;
    resolved.reserve(count);
    uint32_t slotEnd[kMaxVertexBufferSlots] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& desc = elements[i];
        const char* name = desc.semanticName;
        if (name == nullptr || name[0] == '\0' || desc.inputSlot >= kMaxVertexBufferSlots ||
            !HasFormatFlag(desc.format, kFormatVertex))
            return kErrorInvalidArg;
        // System values are generated, never fed from buffers.
        if ((name[0] == 'S' || name[0] == 's') && (name[1] == 'V' || name[1] == 'v') && name[2] == '_')
            return kErrorInvalidArg;
        const bool perInstance = desc.inputSlotClass == InputClassification::PerInstance;
        if (desc.inputSlotClass != InputClassification::PerVertex && !perInstance)
            return kErrorInvalidArg;
        if (!perInstance && desc.instanceDataStepRate != 0)
            return kErrorInvalidArg;
        for (const Element& earlier : resolved)
            if (earlier.semanticIndex == desc.semanticIndex && SameSemantic(earlier.semanticName, name))
                return kErrorInvalidArg;
        Element element;
        element.semanticName = name;
        element.semanticIndex = desc.semanticIndex;
        element.format = desc.format;
        element.inputSlot = desc.inputSlot;
        element.byteSize = GetFormatInfo(desc.format).bitsPerElement / 8;
        element.byteOffset =
            desc.alignedByteOffset == kAppendAlignedElement ? slotEnd[desc.inputSlot] : desc.alignedByteOffset;
        element.inputSlotClass = desc.inputSlotClass;
        element.instanceDataStepRate = desc.instanceDataStepRate;
        const uint64_t end = uint64_t{element.byteOffset} + element.byteSize;
        if (end > 2048)  // no vertex is wider
            return kErrorInvalidArg;
        slotEnd[desc.inputSlot] = static_cast<uint32_t>(end);
        resolved.push_back(std::move(element));
    }
    auto* layout = new (std::nothrow) InputLayout(core, std::move(resolved));
    if (layout == nullptr)
        return kErrorOutOfMemory;
    if (!layout->Feeds(reflection->Inputs())) {
        layout->Release();
        return kErrorInvalidArg;
    }
    *out = layout;
    return kOk;
}

bool InputLayout::Feeds(const std::vector<SignatureParameterDesc>& inputs) const
{
    for (const SignatureParameterDesc& input : inputs) {
        if (!IsOrdinaryInput(input))
            continue;
        bool fed = false;
        for (const Element& element : m_elements)
            fed = fed || (element.semanticIndex == input.semanticIndex &&
                          SameSemantic(input.semanticName, element.semanticName.c_str()));
        if (!fed)
            return false;
    }
    return true;
}

}  // namespace host::gpu
