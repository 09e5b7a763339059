#include "support/shader/shader_container_writer.h"

#include "support/byte_writer.h"

namespace testsupport {
namespace {

uint16_t RdefProgramType(ShaderKind kind)
{
    switch (kind) {
    case ShaderKind::Pixel: return 0xFFFF;
    case ShaderKind::Vertex: return 0xFFFE;
    case ShaderKind::Geometry: return 0x4753;
    case ShaderKind::Hull: return 0x4853;
    case ShaderKind::Domain: return 0x4453;
    case ShaderKind::Compute: return 0x4353;
    }
    return 0;
}

// Strings gathered behind the records, each at a known offset.
class ShaderStringTable {
public:
    uint32_t Add(const std::string& text)
    {
        const auto offset = static_cast<uint32_t>(m_bytes.size());
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return offset;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr uint32_t kOpcodeRet = 62;
constexpr uint32_t kOpcodeInputControlPoints = 147;
constexpr uint32_t kOpcodeOutputControlPoints = 148;
constexpr uint32_t kOpcodeThreadGroup = 155;

}  // namespace

ShaderContainerWriter::ShaderContainerWriter(ShaderKind kind, uint32_t major, uint32_t minor)
    : m_kind(kind), m_major(major), m_minor(minor)
{
}

ShaderContainerWriter& ShaderContainerWriter::ConstantBuffer(const ShaderConstantBufferSpec& buffer)
{
    m_buffers.push_back(buffer);
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::Binding(const ShaderBindingSpec& binding)
{
    m_bindings.push_back(binding);
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::Input(const ShaderSignatureSpec& parameter)
{
    m_inputs.push_back(parameter);
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::Output(const ShaderSignatureSpec& parameter)
{
    m_outputs.push_back(parameter);
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::ControlPoints(uint32_t input, uint32_t output)
{
    m_inputControlPoints = input;
    m_outputControlPoints = output;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::ThreadGroup(uint32_t x, uint32_t y, uint32_t z)
{
    m_threadGroup[0] = x;
    m_threadGroup[1] = y;
    m_threadGroup[2] = z;
    m_threadGroupSet = true;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::Creator(const std::string& creator)
{
    m_creator = creator;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::OutputStreams()
{
    m_outputStreams = true;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::WithoutCode()
{
    m_code = false;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::WithoutResourceDefinitions()
{
    m_resourceDefinitions = false;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::WithoutSignatures()
{
    m_signatures = false;
    return *this;
}

ShaderContainerWriter& ShaderContainerWriter::RawChunk(const std::string& fourChars, const std::vector<uint8_t>& data)
{
    m_rawChunks.emplace_back(fourChars, data);
    return *this;
}

std::vector<uint8_t> ShaderContainerWriter::BuildResourceDefinitions() const
{
    const bool long_ = m_major >= 5;
    const uint32_t headerSize = long_ ? 60 : 28;
    const uint32_t bufferStride = 24;
    const uint32_t bindingStride = 32;
    const uint32_t variableStride = long_ ? 40 : 24;
    const uint32_t typeStride = long_ ? 36 : 16;

    uint32_t variableCount = 0;
    for (const ShaderConstantBufferSpec& buffer : m_buffers)
        variableCount += static_cast<uint32_t>(buffer.variables.size());
    const uint32_t bufferTable = headerSize;
    const uint32_t bindingTable = bufferTable + static_cast<uint32_t>(m_buffers.size()) * bufferStride;
    const uint32_t variableTable = bindingTable + static_cast<uint32_t>(m_bindings.size()) * bindingStride;
    const uint32_t typeTable = variableTable + variableCount * variableStride;
    const uint32_t stringBase = typeTable + variableCount * typeStride;

    ShaderStringTable strings;
    const uint32_t creator = stringBase + strings.Add(m_creator);
    ByteWriter out;
    out.U32(static_cast<uint32_t>(m_buffers.size())).U32(m_buffers.empty() ? 0 : bufferTable);
    out.U32(static_cast<uint32_t>(m_bindings.size())).U32(m_bindings.empty() ? 0 : bindingTable);
    out.U8(static_cast<uint8_t>(m_minor)).U8(static_cast<uint8_t>(m_major)).U16(RdefProgramType(m_kind));
    out.U32(0).U32(creator);
    if (long_)
        out.Chars("RD11").U32(headerSize).U32(bufferStride).U32(bindingStride).U32(variableStride)
            .U32(typeStride).U32(12).U32(0);

    uint32_t nextVariable = 0;
    for (const ShaderConstantBufferSpec& buffer : m_buffers) {
        out.U32(stringBase + strings.Add(buffer.name)).U32(static_cast<uint32_t>(buffer.variables.size()));
        out.U32(buffer.variables.empty() ? 0 : variableTable + nextVariable * variableStride);
        out.U32(buffer.size).U32(buffer.flags).U32(buffer.type);
        nextVariable += static_cast<uint32_t>(buffer.variables.size());
    }
    for (const ShaderBindingSpec& binding : m_bindings) {
        out.U32(stringBase + strings.Add(binding.name)).U32(binding.type).U32(binding.returnType);
        out.U32(binding.dimension).U32(binding.sampleCount).U32(binding.bindPoint).U32(binding.bindCount);
        out.U32(binding.flags);
    }
    uint32_t typeIndex = 0;
    for (const ShaderConstantBufferSpec& buffer : m_buffers) {
        for (const ShaderVariableSpec& variable : buffer.variables) {
            out.U32(stringBase + strings.Add(variable.name)).U32(variable.offset).U32(variable.size);
            out.U32(variable.flags).U32(typeTable + typeIndex * typeStride).U32(0);
            if (long_)
                out.U32(0xFFFFFFFFu).U32(0).U32(0xFFFFFFFFu).U32(0);
            ++typeIndex;
        }
    }
    for (const ShaderConstantBufferSpec& buffer : m_buffers) {
        for (const ShaderVariableSpec& variable : buffer.variables) {
            out.U16(variable.variableClass).U16(variable.variableType).U16(variable.rows).U16(variable.columns);
            out.U16(variable.elements).U16(variable.members).U32(0);
            if (long_)
                out.U32(0).U32(0).U32(0).U32(0).U32(0);
        }
    }
    out.Bytes(strings.Bytes().data(), strings.Bytes().size());
    out.Align(4);
    return out.Take();
}

std::vector<uint8_t> ShaderContainerWriter::BuildSignature(const std::vector<ShaderSignatureSpec>& parameters,
                                                           bool streams) const
{
    const uint32_t stride = streams ? 28 : 24;
    const uint32_t stringBase = 8 + static_cast<uint32_t>(parameters.size()) * stride;
    ShaderStringTable strings;
    ByteWriter out;
    out.U32(static_cast<uint32_t>(parameters.size())).U32(8);
    for (const ShaderSignatureSpec& parameter : parameters) {
        if (streams)
            out.U32(parameter.stream);
        out.U32(stringBase + strings.Add(parameter.semantic)).U32(parameter.index).U32(parameter.systemValue);
        out.U32(parameter.componentType).U32(parameter.reg).U8(parameter.mask).U8(parameter.readWriteMask).U16(0);
    }
    out.Bytes(strings.Bytes().data(), strings.Bytes().size());
    out.Align(4);
    return out.Take();
}

std::vector<uint8_t> ShaderContainerWriter::BuildCode() const
{
    std::vector<uint32_t> tokens;
    tokens.push_back(static_cast<uint32_t>(m_kind) << 16 | (m_major & 0xF) << 4 | (m_minor & 0xF));
    tokens.push_back(0);  // length, patched below
    if (m_inputControlPoints != 0)
        tokens.push_back(kOpcodeInputControlPoints | m_inputControlPoints << 11 | 1u << 24);
    if (m_outputControlPoints != 0)
        tokens.push_back(kOpcodeOutputControlPoints | m_outputControlPoints << 11 | 1u << 24);
    if (m_threadGroupSet) {
        tokens.push_back(kOpcodeThreadGroup | 4u << 24);
        tokens.insert(tokens.end(), m_threadGroup, m_threadGroup + 3);
    }
    tokens.push_back(kOpcodeRet | 1u << 24);
    tokens[1] = static_cast<uint32_t>(tokens.size());
    ByteWriter out;
    for (uint32_t token : tokens)
        out.U32(token);
    return out.Take();
}

std::vector<uint8_t> ShaderContainerWriter::Build() const
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    if (m_resourceDefinitions)
        chunks.emplace_back("RDEF", BuildResourceDefinitions());
    if (m_signatures) {
        chunks.emplace_back("ISGN", BuildSignature(m_inputs, false));
        chunks.emplace_back(m_outputStreams ? "OSG5" : "OSGN", BuildSignature(m_outputs, m_outputStreams));
    }
    if (m_code)
        chunks.emplace_back(m_major >= 5 ? "SHEX" : "SHDR", BuildCode());
    chunks.insert(chunks.end(), m_rawChunks.begin(), m_rawChunks.end());
    return Assemble(chunks);
}

std::vector<uint8_t> ShaderContainerWriter::Assemble(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks)
{
    ByteWriter out;
    out.Chars("DXBC").Fill(16).U32(1);
    const size_t totalSize = out.Placeholder32();
    out.U32(static_cast<uint32_t>(chunks.size()));
    std::vector<size_t> offsets;
    for (size_t i = 0; i < chunks.size(); ++i)
        offsets.push_back(out.Placeholder32());
    for (size_t i = 0; i < chunks.size(); ++i) {
        out.Align(4);
        out.PatchHere(offsets[i]);
        out.Chars(chunks[i].first).U32(static_cast<uint32_t>(chunks[i].second.size()));
        out.Bytes(chunks[i].second.data(), chunks[i].second.size());
    }
    out.Align(4);
    out.PatchHere(totalSize);
    std::vector<uint8_t> container = out.Take();
    FixChecksum(&container);
    return container;
}

void ShaderContainerWriter::FixChecksum(std::vector<uint8_t>* container)
{
    // Two FNV-1a lanes over bytes 20.. end, one forwards and one backwards.
    std::vector<uint8_t>& bytes = *container;
    if (bytes.size() < 20)
        return;
    uint64_t forward = 0xCBF29CE484222325ull;
    uint64_t backward = 0xCBF29CE484222325ull;
    const size_t size = bytes.size();
    for (size_t i = 20; i < size; ++i) {
        forward = (forward ^ bytes[i]) * 0x100000001B3ull;
        backward = (backward ^ bytes[size - 1 - (i - 20)]) * 0x100000001B3ull;
    }
    for (int i = 0; i < 8; ++i) {
        bytes[4 + i] = static_cast<uint8_t>(forward >> (8 * i));
        bytes[12 + i] = static_cast<uint8_t>(backward >> (8 * i));
    }
}

ShaderVariableSpec ShaderContainerWriter::Float(const std::string& name, uint32_t offset)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 4;
    variable.variableClass = 0;
    variable.columns = 1;
    return variable;
}

ShaderVariableSpec ShaderContainerWriter::Float4(const std::string& name, uint32_t offset, uint16_t elements)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 16 * (elements == 0 ? 1u : elements);
    variable.elements = elements;
    return variable;
}

ShaderVariableSpec ShaderContainerWriter::Matrix(const std::string& name, uint32_t offset, uint16_t elements)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 64 * (elements == 0 ? 1u : elements);
    variable.variableClass = 2;
    variable.rows = 4;
    variable.elements = elements;
    return variable;
}

}  // namespace testsupport
