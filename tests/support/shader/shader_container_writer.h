// Builds compiled-shader containers for tests: the "DXBC" header with its
// checksum and chunk table, the resource definitions ("RDEF"), the input and
// output signatures ("ISGN", "OSGN" or "OSG5") and a code chunk ("SHDR" or
// "SHEX") that holds only the version token and the declarations the
// reflection reads (control points, thread group). Record layouts are those
// described beside the reader in libs/host/gpu/shader_reflection.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Program types of the code chunk's version token.
enum class ShaderKind : uint32_t { Pixel = 0, Vertex = 1, Geometry = 2, Hull = 3, Domain = 4, Compute = 5 };

struct ShaderVariableSpec {
    std::string name;
    uint32_t offset = 0;  // bytes into the buffer
    uint32_t size = 16;
    uint16_t variableClass = 1;  // 0 scalar, 1 vector, 2 matrix (rows), 3 matrix (columns), 5 struct
    uint16_t variableType = 3;   // 3 float
    uint16_t rows = 1;
    uint16_t columns = 4;
    uint16_t elements = 0;  // 0: not an array
    uint16_t members = 0;
    uint32_t flags = 2;
};

struct ShaderConstantBufferSpec {
    std::string name;
    uint32_t size = 16;
    uint32_t type = 0;  // 0 cbuffer, 1 tbuffer
    uint32_t flags = 0;
    std::vector<ShaderVariableSpec> variables;
};

struct ShaderBindingSpec {
    std::string name;
    uint32_t type = 0;  // 0 cbuffer, 1 tbuffer, 2 texture, 3 sampler, 4.. unordered kinds
    uint32_t returnType = 0;
    uint32_t dimension = 0;
    uint32_t sampleCount = 0;
    uint32_t bindPoint = 0;
    uint32_t bindCount = 1;
    uint32_t flags = 0;
};

struct ShaderSignatureSpec {
    std::string semantic;
    uint32_t index = 0;
    uint32_t systemValue = 0;    // 0 ordinary, 1 position, 64 target, ...
    uint32_t componentType = 3;  // 1 uint, 2 sint, 3 float
    uint32_t reg = 0;
    uint8_t mask = 0xF;
    uint8_t readWriteMask = 0xF;
    uint32_t stream = 0;  // written only into "OSG5"
};

class ShaderContainerWriter {
public:
    // Major version 5 and later write the longer record forms (with "RD11")
    // and a "SHEX" code chunk; earlier versions "SHDR".
    explicit ShaderContainerWriter(ShaderKind kind, uint32_t major = 4, uint32_t minor = 0);

    ShaderContainerWriter& ConstantBuffer(const ShaderConstantBufferSpec& buffer);
    ShaderContainerWriter& Binding(const ShaderBindingSpec& binding);
    ShaderContainerWriter& Input(const ShaderSignatureSpec& parameter);
    ShaderContainerWriter& Output(const ShaderSignatureSpec& parameter);
    ShaderContainerWriter& ControlPoints(uint32_t input, uint32_t output);
    ShaderContainerWriter& ThreadGroup(uint32_t x, uint32_t y, uint32_t z);
    ShaderContainerWriter& Creator(const std::string& creator);
    // Writes the outputs as "OSG5" (with their streams).
    ShaderContainerWriter& OutputStreams();
    ShaderContainerWriter& WithoutCode();
    ShaderContainerWriter& WithoutResourceDefinitions();
    ShaderContainerWriter& WithoutSignatures();
    // Appends a chunk of the caller's bytes after the standard ones.
    ShaderContainerWriter& RawChunk(const std::string& fourChars, const std::vector<uint8_t>& data);

    std::vector<uint8_t> Build() const;

    // The chunk bytes alone (without the 8-byte chunk header), for tests that
    // damage one chunk.
    std::vector<uint8_t> BuildResourceDefinitions() const;
    std::vector<uint8_t> BuildSignature(const std::vector<ShaderSignatureSpec>& parameters, bool streams) const;
    std::vector<uint8_t> BuildCode() const;

    // Writes a container from chunks, with the checksum.
    static std::vector<uint8_t> Assemble(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks);
    // Recomputes the checksum after a test changed bytes.
    static void FixChecksum(std::vector<uint8_t>* container);

    // Common variables.
    static ShaderVariableSpec Float(const std::string& name, uint32_t offset);
    static ShaderVariableSpec Float4(const std::string& name, uint32_t offset, uint16_t elements = 0);
    static ShaderVariableSpec Matrix(const std::string& name, uint32_t offset, uint16_t elements = 0);

private:
    ShaderKind m_kind;
    uint32_t m_major;
    uint32_t m_minor;
    std::string m_creator = "test writer";
    std::vector<ShaderConstantBufferSpec> m_buffers;
    std::vector<ShaderBindingSpec> m_bindings;
    std::vector<ShaderSignatureSpec> m_inputs;
    std::vector<ShaderSignatureSpec> m_outputs;
    uint32_t m_inputControlPoints = 0;
    uint32_t m_outputControlPoints = 0;
    uint32_t m_threadGroup[3] = {0, 0, 0};
    bool m_threadGroupSet = false;
    bool m_outputStreams = false;
    bool m_code = true;
    bool m_resourceDefinitions = true;
    bool m_signatures = true;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_rawChunks;
};

}  // namespace testsupport
