#include "host/gpu/shader/shader_reflection.h"

#include <algorithm>
#include <new>

#include "host/gpu/call_log.h"

#include "host/gpu/failure_injector.h"
#include "host/gpu/shader/shader_container.h"

// Chunk layouts (offsets inside a chunk are relative to its data):
//
// "RDEF" resource definitions
//   0  u32 constant-buffer count      4  u32 offset of the constant-buffer table
//   8  u32 binding count             12  u32 offset of the binding table
//   16 u8 minor, u8 major version    18  u16 program type (0xFFFF pixel,
//      0xFFFE vertex, "GS" 0x4753, "HS" 0x4853, "DS" 0x4453, "CS" 0x4353)
//   20 u32 flags                     24  u32 offset of the creator string
//   major 5 and later: 28 "RD11", then seven u32: header size, constant-buffer,
//   binding, variable, type and member record sizes, and one reserved word.
//   Earlier versions use the record sizes 24, 32, 24, 16.
// Constant-buffer record: name offset, variable count, variable table offset,
//   size in bytes, flags, type (0 cbuffer, 1 tbuffer, ...).
// Variable record: name offset, start offset, size, flags, type offset,
//   default-value offset (later versions append four more words).
// Type record: u16 class, type, rows, columns, elements, members, then u32
//   member offset (later versions append five more words).
// Binding record: name offset, input type, return type, dimension, sample
//   count, bind point, bind count, flags.
//
// "ISGN" / "OSGN" signatures: u32 parameter count, u32 offset of the records;
//   24-byte records: name offset, semantic index, system value, component
//   type, register, u8 mask, u8 read-write mask, u16 unused. "OSG5" records
//   are 28 bytes with the u32 output stream first.
//
// "SHDR" / "SHEX" code: u32 version token (bits 0-3 minor, 4-7 major, 16-31
//   program type: 0 pixel, 1 vertex, 2 geometry, 3 hull, 4 domain, 5 compute),
//   u32 length in tokens, then instructions: opcode in bits 0-10 of the first
//   token, length in tokens in bits 24-30 (custom data blocks, opcode 53,
//   carry their length in the second token). Only declarations are read:
//   147 input and 148 output control-point count (count in bits 11-16) and
//   155 thread group (three tokens x, y, z). Nothing is executed.

namespace host::gpu {
namespace {

constexpr uint32_t kRd11 = MakeFourCC('R', 'D', '1', '1');
constexpr uint32_t kRdefHeaderSize = 28;
constexpr uint32_t kRd11HeaderSize = 60;
constexpr uint32_t kConstantBufferRecord = 24;
constexpr uint32_t kBindingRecord = 32;
constexpr uint32_t kVariableRecord = 24;
constexpr uint32_t kTypeRecord = 16;
constexpr uint32_t kSignatureRecord = 24;
constexpr uint32_t kSignatureStreamRecord = 28;

constexpr uint32_t kOpcodeCustomData = 53;
constexpr uint32_t kOpcodeInputControlPoints = 147;
constexpr uint32_t kOpcodeOutputControlPoints = 148;
constexpr uint32_t kOpcodeThreadGroup = 155;
// More control points per patch than any program may declare.
constexpr uint32_t kMaxControlPoints = 32;

// Bounded reads inside one chunk.
class ChunkCursor {
public:
    explicit ChunkCursor(const ShaderChunk& chunk) : m_data(chunk.data), m_size(chunk.size) {}

    bool U32(uint64_t offset, uint32_t* value) const
    {
        if (offset + 4 > m_size)
            return false;
        const uint8_t* p = m_data + offset;
        *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        return true;
    }

    bool U16(uint64_t offset, uint16_t* value) const
    {
        if (offset + 2 > m_size)
            return false;
        *value = static_cast<uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
        return true;
    }

    bool U8(uint64_t offset, uint8_t* value) const
    {
        if (offset + 1 > m_size)
            return false;
        *value = m_data[offset];
        return true;
    }

    // A terminated string that lies wholly inside the chunk.
    bool String(uint64_t offset, std::string* text) const
    {
        if (offset >= m_size)
            return false;
        const uint64_t limit = std::min<uint64_t>(m_size, offset + kMaxReflectedNameLength + 1);
        for (uint64_t end = offset; end < limit; ++end) {
            if (m_data[end] == 0) {
                text->assign(reinterpret_cast<const char*>(m_data + offset), end - offset);
                return true;
            }
        }
        return false;
    }

    // True when count records of `stride` bytes fit from `offset`.
    bool Table(uint64_t offset, uint64_t count, uint64_t stride) const
    {
        return offset <= m_size && count * stride <= m_size - offset;
    }

private:
    const uint8_t* m_data;
    uint64_t m_size;
};

bool StageFromProgramType(uint32_t programType, ShaderStage* stage)
{
    switch (programType) {
    case 0: *stage = ShaderStage::Pixel; return true;
    case 1: *stage = ShaderStage::Vertex; return true;
    case 2: *stage = ShaderStage::Geometry; return true;
    case 3: *stage = ShaderStage::Hull; return true;
    case 4: *stage = ShaderStage::Domain; return true;
    case 5: *stage = ShaderStage::Compute; return true;
    default: return false;
    }
}

bool StageFromRdefType(uint32_t programType, ShaderStage* stage)
{
    switch (programType) {
    case 0xFFFF: *stage = ShaderStage::Pixel; return true;
    case 0xFFFE: *stage = ShaderStage::Vertex; return true;
    case 0x4753: *stage = ShaderStage::Geometry; return true;
    case 0x4853: *stage = ShaderStage::Hull; return true;
    case 0x4453: *stage = ShaderStage::Domain; return true;
    case 0x4353: *stage = ShaderStage::Compute; return true;
    default: return false;
    }
}

struct RecordSizes {
    uint32_t constantBuffer = kConstantBufferRecord;
    uint32_t binding = kBindingRecord;
    uint32_t variable = kVariableRecord;
    uint32_t type = kTypeRecord;
};

bool ReadType(const ChunkCursor& cursor, uint32_t offset, uint32_t recordSize, ShaderTypeDesc* type)
{
    if (!cursor.Table(offset, 1, recordSize))
        return false;
    uint16_t words[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!cursor.U16(uint64_t{offset} + 2 * i, &words[i]))
            return false;
    if (words[0] > static_cast<uint16_t>(VariableClass::Struct))
        return false;
    type->variableClass = static_cast<VariableClass>(words[0]);
    type->variableType = words[1];
    type->rows = words[2];
    type->columns = words[3];
    type->elements = words[4];
    type->members = words[5];
    return true;
}

}  // namespace

struct ReflectionReader {
    static bool ReadResourceDefinitions(const ShaderChunk& chunk, ShaderReflection* reflection);
    static bool ReadSignature(const ShaderChunk& chunk, uint32_t recordSize,
                              std::vector<SignatureParameterDesc>* parameters);
    static bool ReadCode(const ShaderChunk& chunk, ShaderDesc* desc);
};

bool ReflectionReader::ReadResourceDefinitions(const ShaderChunk& chunk, ShaderReflection* reflection)
{
    if (chunk.size < kRdefHeaderSize)
        return false;
    const ChunkCursor cursor(chunk);
    uint32_t bufferCount = 0, bufferTable = 0, bindingCount = 0, bindingTable = 0, flags = 0,
             creatorOffset = 0;
    uint8_t minor = 0, major = 0;
    uint16_t programType = 0;
    if (!cursor.U32(0, &bufferCount) || !cursor.U32(4, &bufferTable) || !cursor.U32(8, &bindingCount) ||
        !cursor.U32(12, &bindingTable) || !cursor.U8(16, &minor) || !cursor.U8(17, &major) ||
        !cursor.U16(18, &programType) || !cursor.U32(20, &flags) || !cursor.U32(24, &creatorOffset))
        return false;
    if (bufferCount > kMaxReflectedConstantBuffers || bindingCount > kMaxReflectedBindings)
        return false;

    RecordSizes sizes;
    if (major >= 5) {
        uint32_t magic = 0, headerSize = 0, memberSize = 0;
        if (!cursor.U32(28, &magic) || magic != kRd11 || !cursor.U32(32, &headerSize) ||
            !cursor.U32(36, &sizes.constantBuffer) || !cursor.U32(40, &sizes.binding) ||
            !cursor.U32(44, &sizes.variable) || !cursor.U32(48, &sizes.type) ||
            !cursor.U32(52, &memberSize))
            return false;
        if (headerSize < kRd11HeaderSize || sizes.constantBuffer < kConstantBufferRecord ||
            sizes.binding < kBindingRecord || sizes.variable < kVariableRecord ||
            sizes.type < kTypeRecord || sizes.constantBuffer > kMaxReflectionEntrySize ||
            sizes.binding > kMaxReflectionEntrySize || sizes.variable > kMaxReflectionEntrySize ||
            sizes.type > kMaxReflectionEntrySize)
            return false;
    }

    ShaderDesc& desc = reflection->m_desc;
    desc.majorVersion = major;
    desc.minorVersion = minor;
    ShaderStage stage = ShaderStage::Vertex;
    if (StageFromRdefType(programType, &stage)) {
        desc.stage = stage;
        desc.hasStage = true;
    }
    if (creatorOffset != 0 && !cursor.String(creatorOffset, &desc.creator))
        return false;

    if (bufferCount > 0 && !cursor.Table(bufferTable, bufferCount, sizes.constantBuffer))
        return false;
    reflection->m_buffers.resize(bufferCount);
    for (uint32_t i = 0; i < bufferCount; ++i) {
        const uint64_t record = bufferTable + uint64_t{i} * sizes.constantBuffer;
        ShaderConstantBufferDesc& buffer = reflection->m_buffers[i];
        uint32_t nameOffset = 0, variableCount = 0, variableTable = 0, type = 0;
        if (!cursor.U32(record, &nameOffset) || !cursor.U32(record + 4, &variableCount) ||
            !cursor.U32(record + 8, &variableTable) || !cursor.U32(record + 12, &buffer.size) ||
            !cursor.U32(record + 16, &buffer.flags) || !cursor.U32(record + 20, &type))
            return false;
        if (type > static_cast<uint32_t>(ConstantBufferType::ResourceBindInfo) ||
            variableCount > kMaxReflectedVariables || !cursor.String(nameOffset, &buffer.name))
            return false;
        buffer.type = static_cast<ConstantBufferType>(type);
        if (variableCount > 0 && !cursor.Table(variableTable, variableCount, sizes.variable))
            return false;
        buffer.variables.resize(variableCount);
        for (uint32_t v = 0; v < variableCount; ++v) {
            const uint64_t at = variableTable + uint64_t{v} * sizes.variable;
            ShaderVariableDesc& variable = buffer.variables[v];
            uint32_t variableName = 0, typeOffset = 0;
            if (!cursor.U32(at, &variableName) || !cursor.U32(at + 4, &variable.startOffset) ||
                !cursor.U32(at + 8, &variable.size) || !cursor.U32(at + 12, &variable.flags) ||
                !cursor.U32(at + 16, &typeOffset) || !cursor.String(variableName, &variable.name) ||
                !ReadType(cursor, typeOffset, sizes.type, &variable.type))
                return false;
            // A variable reaching past its buffer would let writers through
            // its handle overrun the buffer's CPU copy.
            if (uint64_t{variable.startOffset} + variable.size > buffer.size)
                return false;
        }
    }

    if (bindingCount > 0 && !cursor.Table(bindingTable, bindingCount, sizes.binding))
        return false;
    reflection->m_bindings.resize(bindingCount);
    for (uint32_t i = 0; i < bindingCount; ++i) {
        const uint64_t record = bindingTable + uint64_t{i} * sizes.binding;
        ShaderBindingDesc& binding = reflection->m_bindings[i];
        uint32_t nameOffset = 0, type = 0;
        if (!cursor.U32(record, &nameOffset) || !cursor.U32(record + 4, &type) ||
            !cursor.U32(record + 8, &binding.returnType) || !cursor.U32(record + 12, &binding.dimension) ||
            !cursor.U32(record + 16, &binding.sampleCount) || !cursor.U32(record + 20, &binding.bindPoint) ||
            !cursor.U32(record + 24, &binding.bindCount) || !cursor.U32(record + 28, &binding.flags))
            return false;
        if (type > static_cast<uint32_t>(ShaderInputType::UavRwStructuredWithCounter) ||
            !cursor.String(nameOffset, &binding.name))
            return false;
        binding.type = static_cast<ShaderInputType>(type);
    }
    return true;
}

bool ReflectionReader::ReadSignature(const ShaderChunk& chunk, uint32_t recordSize,
                                     std::vector<SignatureParameterDesc>* parameters)
{
    const ChunkCursor cursor(chunk);
    uint32_t count = 0, table = 0;
    if (!cursor.U32(0, &count) || !cursor.U32(4, &table) || count > kMaxSignatureParameters ||
        !cursor.Table(table, count, recordSize))
        return false;
    const bool streams = recordSize == kSignatureStreamRecord;
    parameters->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t at = table + uint64_t{i} * recordSize;
        SignatureParameterDesc& parameter = (*parameters)[i];
        if (streams) {
            if (!cursor.U32(at, &parameter.stream))
                return false;
            at += 4;
        }
        uint32_t nameOffset = 0;
        if (!cursor.U32(at, &nameOffset) || !cursor.U32(at + 4, &parameter.semanticIndex) ||
            !cursor.U32(at + 8, &parameter.systemValue) || !cursor.U32(at + 12, &parameter.componentType) ||
            !cursor.U32(at + 16, &parameter.reg) || !cursor.U8(at + 20, &parameter.mask) ||
            !cursor.U8(at + 21, &parameter.readWriteMask) || !cursor.String(nameOffset, &parameter.semanticName))
            return false;
    }
    return true;
}

bool ReflectionReader::ReadCode(const ShaderChunk& chunk, ShaderDesc* desc)
{
    const ChunkCursor cursor(chunk);
    uint32_t version = 0, length = 0;
    if (!cursor.U32(0, &version) || !cursor.U32(4, &length) || length < 2 ||
        uint64_t{length} * 4 > chunk.size)
        return false;
    ShaderStage stage = ShaderStage::Vertex;
    if (!StageFromProgramType(version >> 16, &stage))
        return false;
    if (desc->hasStage && desc->stage != stage)
        return false;
    desc->stage = stage;
    desc->hasStage = true;
    desc->hasCode = true;
    desc->majorVersion = (version >> 4) & 0xF;
    desc->minorVersion = version & 0xF;

    // Walk the instructions; each step advances at least one token, so the
    // walk ends within `length` steps.
    uint32_t position = 2;
    while (position < length) {
        uint32_t token = 0;
        if (!cursor.U32(uint64_t{position} * 4, &token))
            return false;
        const uint32_t opcode = token & 0x7FF;
        uint32_t size = (token >> 24) & 0x7F;
        if (opcode == kOpcodeCustomData && !cursor.U32(uint64_t{position + 1} * 4, &size))
            return false;
        if (size == 0 || size > length - position)
            return false;
        const uint32_t count = (token >> 11) & 0x3F;
        if (opcode == kOpcodeInputControlPoints || opcode == kOpcodeOutputControlPoints) {
            if (count > kMaxControlPoints)
                return false;
            (opcode == kOpcodeInputControlPoints ? desc->inputControlPoints
                                                 : desc->outputControlPoints) = count;
        } else if (opcode == kOpcodeThreadGroup) {
            if (size < 4)
                return false;
            for (uint32_t axis = 0; axis < 3; ++axis)
                if (!cursor.U32(uint64_t{position + 1 + axis} * 4, &desc->threadGroup[axis]))
                    return false;
        }
        position += size;
    }
    desc->controlPoints =
        desc->inputControlPoints != 0 ? desc->inputControlPoints : desc->outputControlPoints;
    return true;
}

Result ShaderReflection::Create(const void* bytecode, size_t length, ShaderReflection** out)
{
    *out = nullptr;
    ShaderContainer container;
    Result result = ShaderContainer::Parse(bytecode, length, &container);
    if (Failed(result))
        return result;
    auto* reflection = new (std::nothrow) ShaderReflection();
    if (reflection == nullptr)
        return kErrorOutOfMemory;

    bool ok = true;
    if (const ShaderChunk* chunk = container.Find(kChunkResourceDefinitions))
        ok = ReflectionReader::ReadResourceDefinitions(*chunk, reflection);
    if (const ShaderChunk* chunk = container.Find(kChunkInputSignature); ok && chunk != nullptr)
        ok = ReflectionReader::ReadSignature(*chunk, kSignatureRecord, &reflection->m_inputs);
    if (const ShaderChunk* chunk = container.Find(kChunkOutputSignature); ok && chunk != nullptr)
        ok = ReflectionReader::ReadSignature(*chunk, kSignatureRecord, &reflection->m_outputs);
    else if (const ShaderChunk* streams = container.Find(kChunkOutputSignatureStreams);
             ok && streams != nullptr)
        ok = ReflectionReader::ReadSignature(*streams, kSignatureStreamRecord, &reflection->m_outputs);
    const ShaderChunk* code = container.Find(kChunkCode5);
    if (code == nullptr)
        code = container.Find(kChunkCode4);
    if (ok && code != nullptr)
        ok = ReflectionReader::ReadCode(*code, &reflection->m_desc);
    if (!ok) {
        reflection->Release();
        return kErrorInvalidArg;
    }
    ShaderDesc& desc = reflection->m_desc;
    desc.constantBuffers = static_cast<uint32_t>(reflection->m_buffers.size());
    desc.boundResources = static_cast<uint32_t>(reflection->m_bindings.size());
    desc.inputParameters = static_cast<uint32_t>(reflection->m_inputs.size());
    desc.outputParameters = static_cast<uint32_t>(reflection->m_outputs.size());
    *out = reflection;
    return kOk;
}

const ShaderConstantBufferDesc* ShaderReflection::GetConstantBuffer(uint32_t index) const
{
    return index < m_buffers.size() ? &m_buffers[index] : nullptr;
}

const ShaderConstantBufferDesc* ShaderReflection::FindConstantBuffer(std::string_view name) const
{
    for (const ShaderConstantBufferDesc& buffer : m_buffers)
        if (buffer.name == name)
            return &buffer;
    return nullptr;
}

const ShaderVariableDesc* ShaderReflection::FindVariable(uint32_t constantBuffer,
                                                         std::string_view name) const
{
    const ShaderConstantBufferDesc* buffer = GetConstantBuffer(constantBuffer);
    if (buffer == nullptr)
        return nullptr;
    for (const ShaderVariableDesc& variable : buffer->variables)
        if (variable.name == name)
            return &variable;
    return nullptr;
}

const ShaderBindingDesc* ShaderReflection::GetBinding(uint32_t index) const
{
    return index < m_bindings.size() ? &m_bindings[index] : nullptr;
}

const ShaderBindingDesc* ShaderReflection::FindBinding(std::string_view name) const
{
    for (const ShaderBindingDesc& binding : m_bindings)
        if (binding.name == name)
            return &binding;
    return nullptr;
}

const SignatureParameterDesc* ShaderReflection::GetInputParameter(uint32_t index) const
{
    return index < m_inputs.size() ? &m_inputs[index] : nullptr;
}

const SignatureParameterDesc* ShaderReflection::GetOutputParameter(uint32_t index) const
{
    return index < m_outputs.size() ? &m_outputs[index] : nullptr;
}

Result ReflectShader(const void* bytecode, size_t length, ShaderReflection** out)
{
    *out = nullptr;
    CallRecord record;
    record.call = Call::ReflectShader;
    record.args[0] = static_cast<uint32_t>(length);
    const Result injected = record.result = SystemFailures().Check(Call::ReflectShader);
    SystemLog().Append(record);
    if (Failed(injected))
        return injected;
    return ShaderReflection::Create(bytecode, length, out);
}

}  // namespace host::gpu
