// Fuzz target of the compiled-shader container reader and its reflection.
#include <cstddef>
#include <cstdint>

#include "host/gpu/shader/shader_container.h"
#include "host/gpu/shader/shader_reflection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace host::gpu;
    ShaderContainer container;
    if (ShaderContainer::Parse(data, size, &container) == kOk)
        (void)container.ChecksumMatches();
    ShaderReflection* reflection = nullptr;
    if (ShaderReflection::Create(data, size, &reflection) != kOk)
        return 0;
    // Walk everything the reader accepted, as the engine's lookups would.
    const ShaderDesc& desc = reflection->GetDesc();
    for (uint32_t i = 0; i < desc.constantBuffers; ++i) {
        const ShaderConstantBufferDesc* buffer = reflection->GetConstantBuffer(i);
        for (const ShaderVariableDesc& variable : buffer->variables)
            (void)reflection->FindVariable(i, variable.name);
    }
    for (uint32_t i = 0; i < desc.boundResources; ++i)
        (void)reflection->FindBinding(reflection->GetBinding(i)->name);
    for (const SignatureParameterDesc& input : reflection->Inputs())
        (void)input.semanticName.size();
    reflection->Release();
    return 0;
}
