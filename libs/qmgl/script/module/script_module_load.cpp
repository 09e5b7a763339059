// Reading a program image into a module. Every count, index and size is
// checked against what the image holds before it is used: a malformed image
// fails Load, it never makes the module point outside the image or a table.
#include <cstring>

#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/module/script_program.h"

namespace qmgl {
namespace {

constexpr uint64_t kLoadStorageAlignment = 16;

uint64_t LoadRoundedStorage(uint64_t size)
{
    return (size + kLoadStorageAlignment - 1) / kLoadStorageAlignment * kLoadStorageAlignment;
}

// Skips the terminator byte of a name or a string. Its text is handed out as
// zero-terminated, so a byte other than 0 rejects the image.
bool ReadTerminator(CScriptInputStream* stream)
{
    uint8_t terminator = 1;
    return stream->ReadU8(&terminator) && terminator == 0;
}

}  // namespace

bool CScriptModule::Load(CScriptInputStream* stream)
{
    if (stream == nullptr)
        return false;
    m_source = stream->GetBuffer();
    if (m_source == nullptr || m_source->GetData() == nullptr)
        return false;
    const uint64_t start = stream->GetPosition();
    return CScriptProgram::CheckVersionStamp(m_allocator, stream) && LoadNames(stream, start) &&
           LoadSymbols(stream) && LoadImports(stream) && LoadNameList(stream, &m_lists[0]) &&
           LoadNameList(stream, &m_lists[1]) && LoadNameList(stream, &m_lists[2]) &&
           LoadFixups(stream) && LoadStrings(stream, start) && LoadCode(stream, start);
}

bool CScriptModule::LoadNames(CScriptInputStream* stream, uint64_t /*start*/)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    m_names.Clear();
    if (!m_names.Reserve(count))
        return false;
    const uint8_t* image = m_source->GetData();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        uint32_t hash = 0;
        if (!stream->ReadU16(&length) || !stream->ReadU32(&hash))
            return false;
        const uint64_t position = stream->GetPosition();
        if (!stream->Skip(length) || !ReadTerminator(stream))
            return false;
        m_names.PushBack(S_SCRIPT_NAME{reinterpret_cast<const char*>(image + position), length, hash});
    }
    return true;
}

bool CScriptModule::LoadSymbols(CScriptInputStream* stream)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    m_symbols.Clear();
    if (!m_symbols.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameIndex = 0;
        uint16_t cellIndex = 0;
        uint16_t kind = 0;
        if (!stream->ReadU16(&nameIndex) || !stream->ReadU16(&cellIndex) || !stream->ReadU16(&kind))
            return false;
        // An index outside the name table would send lookups outside it.
        if (nameIndex >= m_names.Size())
            return false;
        m_symbols.PushBack(S_SCRIPT_SYMBOL{kind, cellIndex, nameIndex});
    }
    return m_index.Build(m_symbols.Data(), m_symbols.Size(), m_names.Data(), m_names.Size());
}

bool CScriptModule::LoadImports(CScriptInputStream* stream)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    m_header->importCount = count;
    const uint64_t size = LoadRoundedStorage(uint64_t{count} * sizeof(S_SCRIPT_IMPORT_CELL));
    ScriptFree(m_allocator, m_imports);
    m_imports = static_cast<S_SCRIPT_IMPORT_CELL*>(ScriptAllocateAligned(m_allocator, size, kLoadStorageAlignment));
    if (m_imports == nullptr) {
        m_header->importCount = 0;
        return false;
    }
    m_header->importStorageSize = size;
    m_unresolvedImports.Clear();
    m_spareImports.Clear();
    if (!m_unresolvedImports.Reserve(count) || !m_spareImports.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameIndex = 0;
        uint16_t expectedType = 0;
        if (!stream->ReadU16(&nameIndex) || !stream->ReadU16(&expectedType) || nameIndex >= m_names.Size()) {
            m_header->importCount = static_cast<uint16_t>(i);
            return false;
        }
        m_imports[i] = S_SCRIPT_IMPORT_CELL{kScriptUnresolvedImport, nameIndex, expectedType};
        m_unresolvedImports.PushBack(static_cast<uint16_t>(i));
    }
    return true;
}

bool CScriptModule::LoadNameList(CScriptInputStream* stream, CScriptVector<uint16_t>* list)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    list->Clear();
    if (!list->Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameIndex = 0;
        if (!stream->ReadU16(&nameIndex) || nameIndex >= m_names.Size())
            return false;
        list->PushBack(nameIndex);
    }
    return true;
}

bool CScriptModule::LoadFixups(CScriptInputStream* stream)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    m_fixups.Clear();
    if (!m_fixups.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nativeIndex = 0;
        uint16_t cellIndex = 0;
        if (!stream->ReadU16(&nativeIndex) || !stream->ReadU16(&cellIndex))
            return false;
        m_fixups.PushBack(S_SCRIPT_FIXUP{nativeIndex, cellIndex});
    }
    return true;
}

bool CScriptModule::LoadStrings(CScriptInputStream* stream, uint64_t /*start*/)
{
    uint16_t count = 0;
    if (!stream->ReadU16(&count))
        return false;
    const uint64_t size = LoadRoundedStorage(uint64_t{count} * sizeof(S_SCRIPT_STRING));
    ScriptFree(m_allocator, m_strings);
    m_header->stringCount = 0;
    m_strings = static_cast<S_SCRIPT_STRING*>(ScriptAllocateAligned(m_allocator, size, kLoadStorageAlignment));
    if (m_strings == nullptr)
        return false;
    m_header->stringStorageSize = size;
    const uint8_t* image = m_source->GetData();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        if (!stream->ReadU16(&length))
            return false;
        const uint64_t position = stream->GetPosition();
        if (!stream->Skip(length) || !ReadTerminator(stream))
            return false;
        m_strings[i] = S_SCRIPT_STRING{reinterpret_cast<const char*>(image + position), length};
        m_header->stringCount = static_cast<uint16_t>(i + 1);
    }
    return true;
}

bool CScriptModule::LoadCode(CScriptInputStream* stream, uint64_t start)
{
    uint32_t codeSize = 0;
    if (!stream->ReadU32(&codeSize))
        return false;
    m_header->codeSize = codeSize;
    uint8_t alignment = 0;
    if (((stream->GetPosition() - start) & 1) != 0 && !stream->ReadU8(&alignment))
        return false;

    // The code block is a view of the image: it must lie wholly inside the
    // buffer, and its positions must fit the views' 32-bit fields.
    const uint64_t codeStart = stream->GetPosition();
    const uint64_t codeEnd = codeStart + codeSize;
    if (codeSize < 4 || codeEnd > m_source->GetSize() || codeEnd > UINT32_MAX)
        return false;
    const uint8_t* image = m_source->GetData();
    uint16_t enter = 0;
    uint16_t cellCount = 0;
    std::memcpy(&enter, image + codeStart, 2);
    std::memcpy(&cellCount, image + codeStart + 2, 2);
    // The static cells must fit in the block too.
    if (enter != kScriptEnterOpcode || 4 + uint64_t{cellCount} * sizeof(S_SCRIPT_CELL) > codeSize)
        return false;

    const uint32_t cellsFirst = static_cast<uint32_t>(codeStart + 4);
    const uint32_t codeFirst = cellsFirst + uint32_t{cellCount} * sizeof(S_SCRIPT_CELL);
    m_header->imageStart = image;
    m_header->cellCount = cellCount;
    m_header->cells.Init(image, cellsFirst, codeFirst);
    m_header->code.Init(image, codeFirst, static_cast<uint32_t>(codeEnd));
    return true;
}

}  // namespace qmgl
