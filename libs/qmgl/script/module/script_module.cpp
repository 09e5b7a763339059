#include "qmgl/script/module/script_module.h"

#include <cstring>
#include <new>

#include "qmgl/script/module/script_input_stream.h"

namespace qmgl {
namespace {

// Alignment of the header block and of the import and string storage.
constexpr uint64_t kStorageAlignment = 16;
// Space-map entries a module can hold; keeps the header block's size in 32 bits.
constexpr uint64_t kMaximumSpaceMap = 0x1000000;

uint64_t RoundedStorage(uint64_t size)
{
    return (size + kStorageAlignment - 1) / kStorageAlignment * kStorageAlignment;
}

}  // namespace

CScriptModule::CScriptModule(const S_SCRIPT_MODULE_RECORD& record)
    : m_allocator(record.allocator),
      m_symbols(record.secondAllocator != nullptr ? record.secondAllocator : record.allocator),
      m_names(m_symbols.GetAllocator()),
      m_index(m_symbols.GetAllocator()),
      m_unresolvedImports(m_symbols.GetAllocator()),
      m_spareImports(m_symbols.GetAllocator()),
      m_fixups(m_symbols.GetAllocator())
{
    for (CScriptVector<uint16_t>& list : m_lists)
        list.SetAllocator(m_symbols.GetAllocator());
}

CScriptModule::~CScriptModule()
{
    m_pageCache.Release();
    ScriptFree(m_allocator, m_scratch);
    if ((m_flags & 1) == 0) {
        if (m_header != nullptr && m_header->linksGrowable != 0) {
            ScriptFree(m_allocator, m_header->links);
            ScriptFree(m_allocator, m_header->spaceMap);
        }
        ScriptFree(m_allocator, m_imports);
        ScriptFree(m_allocator, m_strings);
        ScriptFree(m_allocator, m_header);
    }
}

CScriptModule* CScriptModule::Create(const S_SCRIPT_MODULE_RECORD& record)
{
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptModule));
    if (block == nullptr)
        return nullptr;
    auto* module = new (block) CScriptModule(record);
    if (!module->SetUp(record)) {
        Destroy(module);
        return nullptr;
    }
    return module;
}

void CScriptModule::Destroy(CScriptModule* module)
{
    if (module == nullptr)
        return;
    IMemoryAllocator* allocator = module->m_allocator;
    module->~CScriptModule();
    ScriptFree(allocator, module);
}

bool CScriptModule::SetUp(const S_SCRIPT_MODULE_RECORD& record)
{
    if (record.machine == nullptr)
        return false;
    m_machine = record.machine;
    if (record.sharedHeader != nullptr) {
        m_flags |= 1;
        m_header = record.sharedHeader;
        m_imports = record.sharedImports;
        m_strings = record.sharedStrings;
    } else {
        // Fixed: one block holding the header, room for the link records and
        // the space map (rounded to 4 bytes); growable: the header alone, the
        // link arrays grow apart from it.
        const bool growable = (record.growable & 1) != 0;
        if (record.linkCapacity > kScriptMaximumLinks || record.spaceMapCapacity > kMaximumSpaceMap)
            return false;
        const uint64_t headerSize = RoundedStorage(sizeof(S_SCRIPT_PROGRAM_HEADER));
        const uint64_t linkBytes = growable ? 0 : record.linkCapacity * sizeof(S_SCRIPT_LINK_RECORD);
        const uint64_t mapBytes = growable ? 0 : (record.spaceMapCapacity * sizeof(uint16_t) + 3) / 4 * 4;
        const uint64_t size = RoundedStorage(headerSize + linkBytes + mapBytes);
        auto* block = static_cast<uint8_t*>(ScriptAllocateAligned(m_allocator, size, kStorageAlignment));
        if (block == nullptr)
            return false;
        m_header = reinterpret_cast<S_SCRIPT_PROGRAM_HEADER*>(block);
        *m_header = S_SCRIPT_PROGRAM_HEADER{};
        m_header->owner = this;
        m_header->linkCapacity = record.linkCapacity;
        m_header->spaceMapCapacity = record.spaceMapCapacity;
        m_header->blockSize = static_cast<uint32_t>(size);
        m_header->linksGrowable = growable ? 1 : 0;
        if (!growable) {
            m_header->links = reinterpret_cast<S_SCRIPT_LINK_RECORD*>(block + headerSize);
            m_header->spaceMap = reinterpret_cast<uint16_t*>(block + headerSize + linkBytes);
        }
    }
    m_scratch = static_cast<char*>(ScriptAllocate(m_allocator, kScriptScratchSize));
    m_scratchLength = 0;
    return m_scratch != nullptr;
}

const CScriptModule* CScriptModule::Owner() const
{
    const CScriptModule* module = this;
    while (module->m_header != nullptr && module->m_header->owner != nullptr &&
           module->m_header->owner != module)
        module = module->m_header->owner;
    return module;
}

const CScriptVector<uint16_t>* CScriptModule::List(int list) const
{
    return list >= 1 && list <= 3 ? &m_lists[list - 1] : nullptr;
}

uint64_t CScriptModule::GetNameListCount(int list) const
{
    const CScriptVector<uint16_t>* entries = List(list);
    return entries != nullptr ? entries->Size() : 0;
}

void CScriptModule::GetNameList(int list, CScriptTextView* views) const
{
    const CScriptVector<uint16_t>* entries = List(list);
    if (entries == nullptr)
        return;
    for (uint64_t i = 0; i < entries->Size(); ++i) {
        // Load has checked every list entry against the name count.
        const S_SCRIPT_NAME& name = m_names[(*entries)[i]];
        views[i] = CScriptTextView(name.text, name.length);
    }
}

void CScriptModule::GetUnresolvedImports(const char** names) const
{
    for (uint64_t i = 0; i < m_unresolvedImports.Size(); ++i) {
        const uint16_t nameIndex = m_imports[m_unresolvedImports[i]].nameIndex;
        names[i] = nameIndex < m_names.Size() ? m_names[nameIndex].text : nullptr;
    }
}

const S_SCRIPT_STRING* CScriptModule::GetString(uint32_t index) const
{
    return index < m_header->stringCount ? &m_strings[index] : nullptr;
}

const char* CScriptModule::GetStringText(uint32_t index) const
{
    const S_SCRIPT_STRING* string = GetString(index);
    return string != nullptr ? string->text : nullptr;
}

bool CScriptModule::GetSymbol(uint32_t position, S_SCRIPT_SYMBOL* symbol) const
{
    if (position >= m_symbols.Size())
        return false;
    *symbol = m_symbols[position];
    return true;
}

bool CScriptModule::GetName(uint32_t index, CScriptTextView* name) const
{
    if (index >= m_names.Size())
        return false;
    *name = CScriptTextView(m_names[index].text, m_names[index].length);
    return true;
}

uint32_t CScriptModule::GetNameHash(uint32_t index) const
{
    return index < m_names.Size() ? m_names[index].hash : 0;
}

const char* CScriptModule::ReadShortString(CScriptInputStream* stream)
{
    uint16_t length = 0;
    if (!stream->ReadU16(&length) || length >= kScriptScratchSize || !stream->Read(m_scratch, length))
        return nullptr;
    m_scratch[length] = '\0';
    m_scratchLength = length;
    return m_scratch;
}

const uint8_t* CScriptModule::GetStaticCellBytes() const
{
    if (m_header->cells.data == nullptr)
        return nullptr;
    return m_header->cells.data + m_header->cells.first;
}

bool CScriptModule::GetStaticCell(uint32_t index, S_SCRIPT_CELL* cell) const
{
    const uint8_t* cells = GetStaticCellBytes();
    if (cells == nullptr || index >= m_header->cellCount)
        return false;
    std::memcpy(cell, cells + uint64_t{index} * sizeof(S_SCRIPT_CELL), sizeof(S_SCRIPT_CELL));
    return true;
}

}  // namespace qmgl
