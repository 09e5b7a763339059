// What a compiled shader declares: constant buffers with their variables,
// bound resources with their registers, input and output signatures, and the
// few facts the code chunk's declarations carry (stage, control points,
// thread group). Read from the container's own chunks, never by running code.
//
// Thread rules: immutable after creation; any thread may read it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/gpu/object.h"
#include "host/gpu/result.h"
#include "host/gpu/shader/shader_stage.h"

namespace host::gpu {

// Limits of the reader: a container beyond them is refused as damaged.
constexpr uint32_t kMaxReflectedConstantBuffers = 64;
constexpr uint32_t kMaxReflectedVariables = 4096;   // per constant buffer
constexpr uint32_t kMaxReflectedBindings = 512;
constexpr uint32_t kMaxSignatureParameters = 128;
constexpr uint32_t kMaxReflectedNameLength = 1024;  // bytes before the terminator
constexpr uint32_t kMaxReflectionEntrySize = 256;   // declared record sizes

enum class ShaderInputType : uint32_t {
    ConstantBuffer = 0,
    TextureBuffer = 1,
    Texture = 2,
    Sampler = 3,
    UavRwTyped = 4,
    Structured = 5,
    UavRwStructured = 6,
    ByteAddress = 7,
    UavRwByteAddress = 8,
    UavAppendStructured = 9,
    UavConsumeStructured = 10,
    UavRwStructuredWithCounter = 11,
};

enum class ConstantBufferType : uint32_t {
    ConstantBuffer = 0,
    TextureBuffer = 1,
    InterfacePointers = 2,
    ResourceBindInfo = 3,
};

enum class VariableClass : uint16_t {
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,
    MatrixColumns = 3,
    Object = 4,
    Struct = 5,
};

// System values of signature parameters (0: an ordinary semantic).
enum SystemValue : uint32_t {
    kSystemValueUndefined = 0,
    kSystemValuePosition = 1,
    kSystemValueClipDistance = 2,
    kSystemValueCullDistance = 3,
    kSystemValueVertexId = 6,
    kSystemValuePrimitiveId = 7,
    kSystemValueInstanceId = 8,
    kSystemValueIsFrontFace = 9,
    kSystemValueSampleIndex = 10,
    kSystemValueTarget = 64,
    kSystemValueDepth = 65,
    kSystemValueCoverage = 66,
};

struct ShaderTypeDesc {
    VariableClass variableClass = VariableClass::Scalar;
    uint16_t variableType = 0;  // 1 bool, 2 int, 3 float, 19 uint, ...
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t elements = 0;  // 0 for a non-array
    uint16_t members = 0;
};

struct ShaderVariableDesc {
    std::string name;
    uint32_t startOffset = 0;  // bytes from the start of the buffer
    uint32_t size = 0;
    uint32_t flags = 0;
    ShaderTypeDesc type;
};

struct ShaderConstantBufferDesc {
    std::string name;
    ConstantBufferType type = ConstantBufferType::ConstantBuffer;
    uint32_t size = 0;  // bytes
    uint32_t flags = 0;
    std::vector<ShaderVariableDesc> variables;
};

struct ShaderBindingDesc {
    std::string name;
    ShaderInputType type = ShaderInputType::ConstantBuffer;
    uint32_t returnType = 0;
    uint32_t dimension = 0;
    uint32_t sampleCount = 0;
    uint32_t bindPoint = 0;  // the register
    uint32_t bindCount = 1;
    uint32_t flags = 0;
};

struct SignatureParameterDesc {
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t systemValue = kSystemValueUndefined;
    uint32_t componentType = 0;  // 1 uint, 2 sint, 3 float
    uint32_t reg = 0;
    uint8_t mask = 0;
    uint8_t readWriteMask = 0;
    uint32_t stream = 0;
};

struct ShaderDesc {
    ShaderStage stage = ShaderStage::Vertex;
    bool hasStage = false;   // from the code chunk or the resource definitions
    bool hasCode = false;    // a code chunk is present
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    std::string creator;
    uint32_t constantBuffers = 0;
    uint32_t boundResources = 0;
    uint32_t inputParameters = 0;
    uint32_t outputParameters = 0;
    // Control points per patch the program declares; the reflection's control-
    // point count is the input count when declared, else the output count.
    uint32_t inputControlPoints = 0;
    uint32_t outputControlPoints = 0;
    uint32_t controlPoints = 0;
    uint32_t threadGroup[3] = {0, 0, 0};
};

class ShaderReflection final : public Object {
public:
    // kErrorInvalidArg for a damaged or over-limit container.
    static Result Create(const void* bytecode, size_t length, ShaderReflection** out);

    const ShaderDesc& GetDesc() const { return m_desc; }
    // Null for an index out of range.
    const ShaderConstantBufferDesc* GetConstantBuffer(uint32_t index) const;
    const ShaderConstantBufferDesc* FindConstantBuffer(std::string_view name) const;
    const ShaderVariableDesc* FindVariable(uint32_t constantBuffer, std::string_view name) const;
    const ShaderBindingDesc* GetBinding(uint32_t index) const;
    const ShaderBindingDesc* FindBinding(std::string_view name) const;
    const SignatureParameterDesc* GetInputParameter(uint32_t index) const;
    const SignatureParameterDesc* GetOutputParameter(uint32_t index) const;

    const std::vector<SignatureParameterDesc>& Inputs() const { return m_inputs; }
    const std::vector<SignatureParameterDesc>& Outputs() const { return m_outputs; }

private:
    ShaderReflection() = default;
    friend struct ReflectionReader;

    ShaderDesc m_desc;
    std::vector<ShaderConstantBufferDesc> m_buffers;
    std::vector<ShaderBindingDesc> m_bindings;
    std::vector<SignatureParameterDesc> m_inputs;
    std::vector<SignatureParameterDesc> m_outputs;
};

// The free form of ShaderReflection::Create, logged and open to failure
// injection as a system call.
Result ReflectShader(const void* bytecode, size_t length, ShaderReflection** out);

}  // namespace host::gpu
