// The link table of a module: the execution contexts whose globals this
// program's imports resolved against, the space map that renumbers the
// spaces of a linked program into this module's numbering, and the reads and
// writes that go through a link. The table lives with the program header, so
// modules sharing one loaded program share it too.
#include <cstring>

#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/script_variable_cell.h"

namespace qmgl {
namespace {

// Bases are 16-bit: a record's spaces must start below this in the space map.
constexpr uint64_t kMaximumLinkBase = 0xFFFF;

// Grows a growable link array to twice its size plus two (at least the
// capacity the module was created with); false when the allocation fails.
template <class T>
bool GrowArray(IMemoryAllocator* allocator, T** data, uint64_t count, uint64_t* capacity)
{
    const uint64_t grown = count * 2 + 2 > *capacity ? count * 2 + 2 : *capacity;
    T* fresh = static_cast<T*>(ScriptAllocate(allocator, grown * sizeof(T)));
    if (fresh == nullptr)
        return false;
    if (count > 0)
        std::memcpy(static_cast<void*>(fresh), *data, count * sizeof(T));
    ScriptFree(allocator, *data);
    *data = fresh;
    *capacity = grown;
    return true;
}

}  // namespace

const S_SCRIPT_LINK_RECORD* CScriptModule::Link(uint16_t linkSpace) const
{
    if (linkSpace < kScriptFirstLinkSpace || uint64_t{linkSpace} - kScriptFirstLinkSpace >= m_header->linkCount)
        return nullptr;
    return &m_header->links[linkSpace - kScriptFirstLinkSpace];
}

bool CScriptModule::AppendLink(const S_SCRIPT_LINK_RECORD& record)
{
    S_SCRIPT_PROGRAM_HEADER* header = m_header;
    if (header->linkCount >= kScriptMaximumLinks)
        return false;
    // A growable table starts empty: its first append reserves the capacity.
    if ((header->linkCount == header->linkCapacity || header->links == nullptr) &&
        (header->linksGrowable == 0 ||
         !GrowArray(m_allocator, &header->links, header->linkCount, &header->linkCapacity)))
        return false;
    header->links[header->linkCount++] = record;
    return true;
}

bool CScriptModule::AppendSpace(uint16_t space)
{
    S_SCRIPT_PROGRAM_HEADER* header = m_header;
    if ((header->spaceMapCount == header->spaceMapCapacity || header->spaceMap == nullptr) &&
        (header->linksGrowable == 0 ||
         !GrowArray(m_allocator, &header->spaceMap, header->spaceMapCount, &header->spaceMapCapacity)))
        return false;
    header->spaceMap[header->spaceMapCount++] = space;
    return true;
}

uint16_t CScriptModule::GetSpaceMapEntry(uint64_t index) const
{
    return index < m_header->spaceMapCount ? m_header->spaceMap[index] : kScriptNoLinkSpace;
}

uint16_t CScriptModule::GetLinkSpace(const S_SCRIPT_LINK_RECORD& record) const
{
    for (uint64_t k = 0; k < m_header->linkCount; ++k) {
        if (m_header->links[k].context == record.context)
            return static_cast<uint16_t>(k + kScriptFirstLinkSpace);
    }
    return kScriptNoLinkSpace;
}

// Maps the spaces of `other`'s link records into this module's numbering,
// appending the records this module lacks, then does the same for the
// modules of every record it appended. A record's base is the size of the
// space map when its own spaces are appended, so that every link's
// renumbering reads its own entries however deep the links go.
bool CScriptModule::MergeLinksFrom(const CScriptModule* other)
{
    uint64_t pending = m_header->linkCount;
    const CScriptModule* source = other;
    for (;;) {
        if (source != nullptr && source->m_header != m_header) {
            const S_SCRIPT_PROGRAM_HEADER* theirs = source->m_header;
            for (uint64_t r = 0; r < theirs->linkCount; ++r) {
                const S_SCRIPT_LINK_RECORD& record = theirs->links[r];
                uint16_t space = GetLinkSpace(record);
                if (space == kScriptNoLinkSpace) {
                    space = static_cast<uint16_t>(m_header->linkCount + kScriptFirstLinkSpace);
                    if (!AppendLink(record))
                        return false;
                }
                if (!AppendSpace(space))
                    return false;
            }
        }
        if (pending >= m_header->linkCount)
            return true;
        if (m_header->spaceMapCount > kMaximumLinkBase)
            return false;
        S_SCRIPT_LINK_RECORD& next = m_header->links[pending++];
        next.base = static_cast<uint16_t>(m_header->spaceMapCount);
        source = next.context != nullptr ? next.context->GetModule() : nullptr;
    }
}

bool CScriptModule::MergeLinks(const CScriptModule* other)
{
    if (other == nullptr || other == this)
        return true;
    const uint64_t links = m_header->linkCount;
    const uint64_t spaces = m_header->spaceMapCount;
    if (MergeLinksFrom(other))
        return true;
    // A record or map entry that did not fit would leave later renumbering
    // pointing at another program's cells: undo the whole merge instead.
    m_header->linkCount = links;
    m_header->spaceMapCount = spaces;
    return false;
}

uint16_t CScriptModule::FindOrAddLink(CScriptExecutionContext* context)
{
    if (context == nullptr)
        return kScriptNoLinkSpace;
    S_SCRIPT_LINK_RECORD record{};
    record.context = context;
    const uint16_t found = GetLinkSpace(record);
    if (found != kScriptNoLinkSpace)
        return found;
    const CScriptModule* module = context->GetModule();
    if (module != nullptr && module->m_header != nullptr)
        record.code = module->m_header->code;
    record.segment = context->GetSegment();
    if (m_header->spaceMapCount > kMaximumLinkBase)
        return kScriptNoLinkSpace;
    record.base = static_cast<uint16_t>(m_header->spaceMapCount);
    const uint64_t links = m_header->linkCount;
    const uint64_t spaces = m_header->spaceMapCount;
    if (!AppendLink(record))
        return kScriptNoLinkSpace;
    if (module != this && !MergeLinksFrom(module)) {
        m_header->linkCount = links;
        m_header->spaceMapCount = spaces;
        return kScriptNoLinkSpace;
    }
    return static_cast<uint16_t>(links + kScriptFirstLinkSpace);
}

bool CScriptModule::CopyLinks(const CScriptModule* source)
{
    if (source == nullptr)
        return false;
    const S_SCRIPT_PROGRAM_HEADER* theirs = source->m_header;
    S_SCRIPT_PROGRAM_HEADER* ours = m_header;
    if (theirs == ours)
        return true;
    if (theirs->linkCount > ours->linkCapacity || ours->links == nullptr) {
        if (ours->linksGrowable == 0 || theirs->linkCount > kScriptMaximumLinks)
            return false;
        auto* links = static_cast<S_SCRIPT_LINK_RECORD*>(
            ScriptAllocate(m_allocator, (theirs->linkCount + 1) * sizeof(S_SCRIPT_LINK_RECORD)));
        if (links == nullptr)
            return false;
        ScriptFree(m_allocator, ours->links);
        ours->links = links;
        ours->linkCapacity = theirs->linkCount + 1;
    }
    if (theirs->spaceMapCount > ours->spaceMapCapacity || ours->spaceMap == nullptr) {
        if (ours->linksGrowable == 0)
            return false;
        auto* map = static_cast<uint16_t*>(ScriptAllocate(m_allocator, (theirs->spaceMapCount + 1) * sizeof(uint16_t)));
        if (map == nullptr)
            return false;
        ScriptFree(m_allocator, ours->spaceMap);
        ours->spaceMap = map;
        ours->spaceMapCapacity = theirs->spaceMapCount + 1;
    }
    if (theirs->linkCount > 0)
        std::memcpy(ours->links, theirs->links, theirs->linkCount * sizeof(S_SCRIPT_LINK_RECORD));
    if (theirs->spaceMapCount > 0)
        std::memcpy(ours->spaceMap, theirs->spaceMap, theirs->spaceMapCount * sizeof(uint16_t));
    ours->linkCount = theirs->linkCount;
    ours->spaceMapCount = theirs->spaceMapCount;
    return true;
}

bool CScriptModule::LinkImports(CScriptExecutionContext* context)
{
    S_SCRIPT_SCOPE_RECORD scope{};
    if (context == nullptr || !context->GetStaticScope(&scope) || context->GetModule() == nullptr ||
        context->GetSegment() == nullptr)
        return false;
    const uint16_t space = FindOrAddLink(context);
    if (space == kScriptNoLinkSpace)
        return false;
    const CScriptModule* names = Owner();
    const CScriptModule* target = context->GetModule();
    const uint16_t cellCount = context->GetSegment()->GetCellCount();
    m_spareImports.Clear();
    for (uint32_t i = 0; i < m_header->importCount; ++i) {
        S_SCRIPT_IMPORT_CELL& import = m_imports[i];
        if (import.nameIndex >= names->m_names.Size())
            return false;
        const S_SCRIPT_NAME& name = names->m_names[import.nameIndex];
        S_SCRIPT_SYMBOL symbol{};
        if (!target->FindSymbol(CScriptTextView(name.text, name.length), name.hash, &symbol)) {
            if (!m_spareImports.PushBack(static_cast<uint16_t>(i)))
                return false;
            continue;
        }
        const S_SCRIPT_CELL* cell = context->GetSegment()->GetCellRange(symbol.cellIndex, 1);
        if (symbol.cellIndex >= cellCount || cell == nullptr ||
            !CScriptVariableCell::MatchesImport(context, import.expectedType, *cell,
                                                MakeScriptAddress(0, symbol.cellIndex)))
            return false;
        import.value = MakeScriptAddress(space, symbol.cellIndex);
    }
    m_unresolvedImports.Swap(m_spareImports);
    return true;
}

bool CScriptModule::ResolveLinkedCell(uint32_t reference, S_SCRIPT_CELL* cell) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(ScriptAddressSpace(reference));
    const S_SCRIPT_CELL* found =
        link != nullptr && link->segment != nullptr ? link->segment->GetCellRange(ScriptAddressIndex(reference), 1)
                                                    : nullptr;
    if (found == nullptr)
        return false;
    *cell = *found;
    return true;
}

bool CScriptModule::StoreLinkedCell(const S_SCRIPT_CELL& cell, uint32_t reference)
{
    const S_SCRIPT_LINK_RECORD* link = Link(ScriptAddressSpace(reference));
    return link != nullptr && link->segment != nullptr && link->segment->SetCell(cell, ScriptAddressIndex(reference));
}

bool CScriptModule::ResolveLinkedReference(uint16_t linkSpace, uint32_t reference, S_SCRIPT_CELL* cell,
                                           uint16_t* space) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(linkSpace);
    if (link == nullptr)
        return false;
    const uint16_t theirs = ScriptAddressSpace(reference);
    const uint16_t index = ScriptAddressIndex(reference);
    const S_SCRIPT_CELL* found = nullptr;
    if (theirs == 0 || theirs == 1) {
        const CScriptGlobalSegment* segment = link->segment;
        if (theirs == 1) {
            const CScriptExecutionContext* parent = link->context != nullptr ? link->context->GetParent() : nullptr;
            segment = parent != nullptr ? parent->GetSegment() : nullptr;
        }
        found = segment != nullptr ? segment->GetCellRange(index, 1) : nullptr;
        if (found == nullptr)
            return false;
        *cell = *found;
        *space = linkSpace;
        return true;
    }
    const uint16_t ours = GetSpaceMapEntry(uint64_t{link->base} + theirs - kScriptFirstLinkSpace);
    // The cell lies in the renumbered space, so a reference inside it is
    // read in that space's numbering.
    if (ours == kScriptNoLinkSpace || !ResolveLinkedCell(MakeScriptAddress(ours, index), cell))
        return false;
    *space = ours;
    return true;
}

bool CScriptModule::ResolveImport(uint16_t importIndex, S_SCRIPT_CELL* cell, uint32_t* address) const
{
    if (importIndex >= m_header->importCount)
        return false;
    const uint32_t target = m_imports[importIndex].value;
    if (target == kScriptUnresolvedImport || !ResolveLinkedCell(target, cell))
        return false;
    *address = target;
    return true;
}

bool CScriptModule::ResolveImport(uint16_t linkSpace, uint16_t importIndex, S_SCRIPT_CELL* cell,
                                  uint32_t* address) const
{
    const CScriptModule* module = GetLinkedModule(linkSpace);
    if (module == nullptr || module->m_header == nullptr || importIndex >= module->m_header->importCount)
        return false;
    const uint32_t theirs = module->m_imports[importIndex].value;
    if (theirs == kScriptUnresolvedImport || ScriptAddressSpace(theirs) < kScriptFirstLinkSpace)
        return false;
    const uint16_t ours = GetSpaceMapEntry(uint64_t{Link(linkSpace)->base} + ScriptAddressSpace(theirs) -
                                           kScriptFirstLinkSpace);
    const uint32_t target = MakeScriptAddress(ours, ScriptAddressIndex(theirs));
    if (ours == kScriptNoLinkSpace || !ResolveLinkedCell(target, cell))
        return false;
    *address = target;
    return true;
}

bool CScriptModule::GetLinkedNative(uint16_t linkSpace, uint16_t nativeIndex, ScriptNativeFunction* function) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(linkSpace);
    return link != nullptr && link->segment != nullptr && link->segment->GetNative(nativeIndex, function);
}

const S_SCRIPT_STRING* CScriptModule::GetLinkedString(uint16_t linkSpace, uint32_t stringIndex) const
{
    const CScriptModule* module = GetLinkedModule(linkSpace);
    return module != nullptr && module->m_header != nullptr ? module->GetString(stringIndex) : nullptr;
}

bool CScriptModule::GetLinkedCodeView(uint16_t linkSpace, CScriptCodeView* view) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(linkSpace);
    if (link == nullptr)
        return false;
    *view = link->code;
    return true;
}

bool CScriptModule::GetLinkRecord(uint16_t linkSpace, S_SCRIPT_LINK_RECORD* record) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(linkSpace);
    if (link == nullptr)
        return false;
    *record = *link;
    return true;
}

CScriptExecutionContext* CScriptModule::GetLinkedContext(uint16_t linkSpace) const
{
    const S_SCRIPT_LINK_RECORD* link = Link(linkSpace);
    return link != nullptr ? link->context : nullptr;
}

CScriptModule* CScriptModule::GetLinkedModule(uint16_t linkSpace) const
{
    const CScriptExecutionContext* context = GetLinkedContext(linkSpace);
    return context != nullptr ? context->GetModule() : nullptr;
}

CScriptDebugInfo* CScriptModule::GetLinkedDebugInfo(uint16_t linkSpace) const
{
    const CScriptExecutionContext* context = GetLinkedContext(linkSpace);
    return context != nullptr ? context->GetDebugInfo() : nullptr;
}

}  // namespace qmgl
