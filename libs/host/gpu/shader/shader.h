// Shader objects of the six stages, created from compiled containers, and
// input layouts, which join vertex-buffer elements to a vertex shader's input
// signature. Shader code is kept and never executed; see cpu_program.h for
// the engine's own programs.
//
// Thread rules: immutable after creation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/gpu/device_child.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/ref.h"
#include "host/gpu/shader/shader_reflection.h"
#include "host/gpu/shader/shader_stage.h"

namespace host::gpu {

constexpr uint32_t kNoRasterizedStream = 0xFFFFFFFFu;
constexpr uint32_t kMaxStreamOutputStreams = 4;
constexpr uint32_t kMaxStreamOutputEntries = 64;  // declaration entries per shader

struct StreamOutputEntry {
    uint32_t stream = 0;
    const char* semanticName = nullptr;  // null: a gap of componentCount components
    uint32_t semanticIndex = 0;
    uint8_t startComponent = 0;
    uint8_t componentCount = 4;
    uint8_t outputSlot = 0;
};

struct StreamOutputDesc {
    const StreamOutputEntry* entries = nullptr;
    uint32_t entryCount = 0;
    const uint32_t* bufferStrides = nullptr;
    uint32_t strideCount = 0;
    uint32_t rasterizedStream = 0;
};

class Shader final : public DeviceChild {
public:
    // Refuses a damaged container, a wrong checksum, a missing code chunk or
    // code of another stage. `streamOutput` only for geometry shaders.
    static Result Create(DeviceCore& core, ShaderStage stage, const void* bytecode, size_t length,
                         const StreamOutputDesc* streamOutput, Shader** out);

    ShaderStage GetStage() const { return m_stage; }
    const uint8_t* GetBytecode() const { return m_bytecode.data(); }
    size_t GetBytecodeLength() const { return m_bytecode.size(); }
    uint64_t GetBytecodeHash() const { return m_hash; }
    const ShaderReflection& Reflection() const { return *m_reflection; }
    bool HasStreamOutput() const { return m_hasStreamOutput; }
    uint32_t GetRasterizedStream() const { return m_rasterizedStream; }

private:
    Shader(DeviceCore& core, ShaderStage stage, const void* bytecode, size_t length,
           ShaderReflection* reflection);

    ShaderStage m_stage;
    std::vector<uint8_t> m_bytecode;
    uint64_t m_hash;
    Ref<ShaderReflection> m_reflection;
    bool m_hasStreamOutput = false;
    uint32_t m_rasterizedStream = 0;
};

enum class InputClassification : uint32_t { PerVertex = 0, PerInstance = 1 };

// "Right behind the previous element of the same slot".
constexpr uint32_t kAppendAlignedElement = 0xFFFFFFFFu;
constexpr uint32_t kMaxInputElements = 32;
constexpr uint32_t kMaxVertexBufferSlots = 32;

struct InputElementDesc {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t inputSlot = 0;
    uint32_t alignedByteOffset = kAppendAlignedElement;
    InputClassification inputSlotClass = InputClassification::PerVertex;
    uint32_t instanceDataStepRate = 0;
};

class InputLayout final : public DeviceChild {
public:
    struct Element {
        std::string semanticName;
        uint32_t semanticIndex = 0;
        Format format = Format::Unknown;
        uint32_t inputSlot = 0;
        uint32_t byteOffset = 0;  // resolved
        uint32_t byteSize = 0;
        InputClassification inputSlotClass = InputClassification::PerVertex;
        uint32_t instanceDataStepRate = 0;
    };

    // Every ordinary input of the shader's signature needs an element with its
    // semantic (names compare without case); extra elements are allowed.
    static Result Create(DeviceCore& core, const InputElementDesc* elements, uint32_t count,
                         const void* bytecode, size_t length, InputLayout** out);

    const std::vector<Element>& Elements() const { return m_elements; }
    // True when the layout feeds every ordinary input of the signature.
    bool Feeds(const std::vector<SignatureParameterDesc>& inputs) const;

private:
    InputLayout(DeviceCore& core, std::vector<Element> elements);
    std::vector<Element> m_elements;
};

// Semantic names compare without case.
bool SameSemantic(const std::string& a, const char* b);

}  // namespace host::gpu
