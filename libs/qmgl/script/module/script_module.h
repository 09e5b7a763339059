// The loaded form of one compiled behaviour-script program. The module keeps
// pointers into the image instead of copies (names, strings, code), so the
// image stays in memory, unchanged, until the module is destroyed.
//
// Image layout, all numbers little-endian, sections back to back:
//   stamp        u8 length L (<= 128), L bytes of text
//   names        u16 count; per name: u16 length n, u32 name hash, n bytes, 0
//   symbols      u16 count; per symbol: u16 name index, u16 cell index, u16 kind
//   imports      u16 count; per import: u16 name index, u16 expected cell type
//   name lists   three times: u16 count, count x u16 name index
//   fix-ups      u16 count; per fix-up: u16 native index, u16 cell index
//   strings      u16 count; per string: u16 length n, n bytes, 0
//   code size    u32 S
//   alignment    one byte when the offset from the stream's start is odd
//   code block   S bytes: u16 53 (ENTER), u16 N, N static cells of 8 bytes,
//                then 16-bit code units
// Positions in the code (entries, jumps, the code views) count from the
// first byte of the buffer, not from the code block.
//
// A module is created, loaded once and used on one thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/script/script_builtins.h"
#include "qmgl/script/script_vector.h"
#include "qmgl/script/script_cell.h"
#include "qmgl/script/module/script_code_view.h"
#include "qmgl/script/module/script_name_index.h"
#include "qmgl/script/module/script_page_cache.h"
#include "qmgl/script/module/script_text_view.h"

namespace qmgl {

class CScriptBuiltins;
class CScriptByteBuffer;
class CScriptDebugInfo;
class CScriptExecutionContext;
class CScriptGlobalSegment;
class CScriptInputStream;
class CScriptModule;

// The first word of every code block: the opcode of ENTER.
constexpr uint16_t kScriptEnterOpcode = 53;
// The value of an import cell until a link resolves it.
constexpr uint32_t kScriptUnresolvedImport = 0xFFFFFFFFu;
// Capacity of a module's scratch buffer.
constexpr uint32_t kScriptScratchSize = 256;
// The first space number that names a link record; 0 and 1 are the own and
// the parent context's.
constexpr uint16_t kScriptFirstLinkSpace = 2;
// The answer of the link operations that give out a space number when there is none.
constexpr uint16_t kScriptNoLinkSpace = 0xFFFF;
// Link records a module can hold: spaces 2 to 0xFFFE, 0xFFFF means none.
constexpr uint64_t kScriptMaximumLinks = 0xFFFD;

struct S_SCRIPT_IMPORT_CELL {
    uint32_t value;  // kScriptUnresolvedImport, or the reference {u16 space, u16 cell}
    uint16_t nameIndex;
    uint16_t expectedType;
};
static_assert(sizeof(S_SCRIPT_IMPORT_CELL) == 8);

struct S_SCRIPT_STRING {
    const char* text;  // zero-terminated in the image
    uint16_t length;
};
static_assert(sizeof(S_SCRIPT_STRING) == 16);

struct S_SCRIPT_FIXUP {
    uint32_t nativeIndex;
    uint16_t cellIndex;
};

// One per linked execution context; the record at position k is space k + 2.
struct S_SCRIPT_LINK_RECORD {
    CScriptCodeView code;  // the linked context's module's code, copied when linked
    CScriptExecutionContext* context;
    CScriptGlobalSegment* segment;  // the linked context's own globals
    uint16_t base;  // where this link's spaces start in the space map
};

// One per loaded program, shared by every module created on top of it.
struct S_SCRIPT_PROGRAM_HEADER {
    CScriptModule* owner;  // the module that loaded the program; lookups run on it
    CScriptCodeView cells;
    CScriptCodeView code;
    const uint8_t* imageStart;
    uint32_t codeSize;
    uint64_t importStorageSize;
    uint64_t stringStorageSize;
    uint16_t cellCount;  // N, the static cells
    uint16_t importCount;
    uint16_t stringCount;
    uint64_t linkCapacity;
    uint64_t spaceMapCapacity;
    uint32_t blockSize;
    // The link table and the space map: in the header's block for a fixed
    // module (never growing), separate arrays for a growable one.
    S_SCRIPT_LINK_RECORD* links;
    uint64_t linkCount;
    uint16_t* spaceMap;
    uint64_t spaceMapCount;
    uint8_t linksGrowable;
};

struct S_SCRIPT_MODULE_RECORD {
    IMemoryAllocator* allocator = nullptr;
    const CScriptBuiltins* machine = nullptr;         // required
    IMemoryAllocator* secondAllocator = nullptr;      // none: the first
    uint64_t linkCapacity = 0;
    uint64_t spaceMapCapacity = 0;
    // All three set only for a module created on top of another's loaded program.
    S_SCRIPT_PROGRAM_HEADER* sharedHeader = nullptr;
    S_SCRIPT_IMPORT_CELL* sharedImports = nullptr;
    S_SCRIPT_STRING* sharedStrings = nullptr;
    uint8_t growable = 0;  // bit 0
};

class CScriptModule {
public:
    // A new empty module; null when the record has no machine or an
    // allocation fails (nothing is left allocated).
    static CScriptModule* Create(const S_SCRIPT_MODULE_RECORD& record);
    // Releases what the module owns (not the shared parts), then the module.
    static void Destroy(CScriptModule* module);

    // Reads the whole program from a stream standing at the image start;
    // false for any malformed or truncated image. The code block is taken as
    // a view, not consumed: the stream ends just after the alignment byte.
    bool Load(CScriptInputStream* stream);

    // Lookups run on the owner of the program header. False when absent,
    // when the name is null, or (for functions) unless the symbol has kind 1
    // and a cell below N; the function handle names its cell in space 0.
    bool FindSymbol(CScriptTextView name, uint32_t hash, S_SCRIPT_SYMBOL* symbol) const;
    bool FindSymbol(const char* name, uint32_t hash, S_SCRIPT_SYMBOL* symbol) const;
    bool FindFunction(CScriptTextView name, uint32_t hash, CScriptSymbol* function) const;
    bool FindFunction(const char* name, CScriptSymbol* function) const;
    bool LookupFunction(CScriptTextView name, uint32_t hash, CScriptSymbol* function) const;
    bool LookupFunction(const char* name, CScriptSymbol* function) const;

    uint64_t GetNameListCount(int list) const;
    // One view per entry of list 1, 2 or 3, in list order.
    void GetNameList(int list, CScriptTextView* views) const;
    void GetNameList1(CScriptTextView* views) const { GetNameList(1, views); }
    void GetNameList2(CScriptTextView* views) const { GetNameList(2, views); }
    void GetNameList3(CScriptTextView* views) const { GetNameList(3, views); }
    uint64_t GetUnresolvedImportCount() const { return m_unresolvedImports.Size(); }
    // The zero-terminated name of each unresolved import.
    void GetUnresolvedImports(const char** names) const;
    // Null when the index is not below the string count.
    const S_SCRIPT_STRING* GetString(uint32_t index) const;
    const char* GetStringText(uint32_t index) const;
    bool GetSymbol(uint32_t position, S_SCRIPT_SYMBOL* symbol) const;
    uint64_t GetSymbolCount() const { return m_symbols.Size(); }
    bool GetName(uint32_t index, CScriptTextView* name) const;
    uint32_t GetNameHash(uint32_t index) const;
    char* GetScratchBuffer() const { return m_scratch; }
    // Reads a u16 length and that many bytes into the scratch buffer and
    // terminates it; null when the length is not below 256 or the read is short.
    const char* ReadShortString(CScriptInputStream* stream);
    // Writes the native fix-ups into `segment`: cell = first + cell index,
    // which must be below `cellLimit` and the segment's cell count. Stops at
    // the first one out of range (false); earlier cells stay written.
    bool ApplyFixups(CScriptGlobalSegment* segment, uint16_t firstCell, uint32_t cellLimit) const;

    // Linking imports against other running programs. A linked execution
    // context must outlive every module linked to it (and its segment and
    // module must stay): link records are only ever appended and keep raw
    // pointers, nothing tracks their lifetime.
    //
    // Resolves every import by name (with the name's stored hash) against
    // the program bound to `context`; an import the other program lacks is
    // left on the unresolved list. False when `context` is not bound, no link
    // record can be made, or a found symbol fails its cell or type check (the
    // imports written before that stay, the unresolved list is unchanged).
    bool LinkImports(CScriptExecutionContext* context);
    // The space of `context`'s link record, adding it (and the links of its
    // module) when absent; kScriptNoLinkSpace when the tables cannot take them,
    // in which case they are left as they were.
    uint16_t FindOrAddLink(CScriptExecutionContext* context);
    // Adds the link records of `other` that this module lacks and maps
    // `other`'s spaces into this module's numbering. All or nothing: false
    // (tables unchanged) when a record or map entry does not fit.
    bool MergeLinks(const CScriptModule* other);
    // The space of the record with the same context; kScriptNoLinkSpace when absent.
    uint16_t GetLinkSpace(const S_SCRIPT_LINK_RECORD& record) const;
    // Makes the link table and the space map equal to the source's.
    bool CopyLinks(const CScriptModule* source);
    uint64_t GetLinkCount() const { return m_header->linkCount; }
    uint64_t GetSpaceMapSize() const { return m_header->spaceMapCount; }
    // Entry i of the space map; kScriptNoLinkSpace beyond it.
    uint16_t GetSpaceMapEntry(uint64_t index) const;

    // Every operation below taking a link space fails (false, null) for
    // spaces below 2 and spaces not below 2 + the link count.
    bool ResolveLinkedCell(uint32_t reference, S_SCRIPT_CELL* cell) const;
    bool StoreLinkedCell(const S_SCRIPT_CELL& cell, uint32_t reference);
    // A reference found in link `linkSpace`'s program: {0, i} that link's
    // cell, {1, i} its context's parent's, {s >= 2, i} renumbered through the
    // space map. `space` receives the space the cell lies in, in this
    // module's numbering (the link space itself for 0 and 1).
    bool ResolveLinkedReference(uint16_t linkSpace, uint32_t reference, S_SCRIPT_CELL* cell, uint16_t* space) const;
    // The target of an own import, or of import `importIndex` of the link's
    // program (renumbered); false when out of range or unresolved.
    bool ResolveImport(uint16_t importIndex, S_SCRIPT_CELL* cell, uint32_t* address) const;
    bool ResolveImport(uint16_t linkSpace, uint16_t importIndex, S_SCRIPT_CELL* cell, uint32_t* address) const;
    bool GetLinkedNative(uint16_t linkSpace, uint16_t nativeIndex, ScriptNativeFunction* function) const;
    const S_SCRIPT_STRING* GetLinkedString(uint16_t linkSpace, uint32_t stringIndex) const;
    bool GetLinkedCodeView(uint16_t linkSpace, CScriptCodeView* view) const;
    bool GetLinkRecord(uint16_t linkSpace, S_SCRIPT_LINK_RECORD* record) const;
    CScriptExecutionContext* GetLinkedContext(uint16_t linkSpace) const;
    CScriptModule* GetLinkedModule(uint16_t linkSpace) const;
    CScriptDebugInfo* GetLinkedDebugInfo(uint16_t linkSpace) const;

    const S_SCRIPT_PROGRAM_HEADER* GetHeader() const { return m_header; }
    const S_SCRIPT_IMPORT_CELL* GetImports() const { return m_imports; }
    const CScriptBuiltins* GetMachine() const { return m_machine; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    uint16_t GetStaticCellCount() const { return m_header->cellCount; }
    // The N static cells as they lie in the image (2-byte aligned only, so
    // they are copied out, never read in place); null before a load.
    const uint8_t* GetStaticCellBytes() const;
    bool GetStaticCell(uint32_t index, S_SCRIPT_CELL* cell) const;
    uint64_t GetFixupCount() const { return m_fixups.Size(); }
    const S_SCRIPT_FIXUP* GetFixups() const { return m_fixups.Data(); }

private:
    explicit CScriptModule(const S_SCRIPT_MODULE_RECORD& record);
    ~CScriptModule();
    bool SetUp(const S_SCRIPT_MODULE_RECORD& record);
    const CScriptModule* Owner() const;
    const CScriptVector<uint16_t>* List(int list) const;
    const S_SCRIPT_LINK_RECORD* Link(uint16_t linkSpace) const;
    bool AppendLink(const S_SCRIPT_LINK_RECORD& record);
    bool AppendSpace(uint16_t space);
    bool MergeLinksFrom(const CScriptModule* other);

    bool LoadNames(CScriptInputStream* stream, uint64_t start);
    bool LoadSymbols(CScriptInputStream* stream);
    bool LoadImports(CScriptInputStream* stream);
    bool LoadNameList(CScriptInputStream* stream, CScriptVector<uint16_t>* list);
    bool LoadFixups(CScriptInputStream* stream);
    bool LoadStrings(CScriptInputStream* stream, uint64_t start);
    bool LoadCode(CScriptInputStream* stream, uint64_t start);

    IMemoryAllocator* m_allocator;
    S_SCRIPT_PROGRAM_HEADER* m_header = nullptr;
    S_SCRIPT_IMPORT_CELL* m_imports = nullptr;
    S_SCRIPT_STRING* m_strings = nullptr;
    CScriptVector<S_SCRIPT_SYMBOL> m_symbols;
    CScriptVector<S_SCRIPT_NAME> m_names;
    CScriptNameIndex m_index;
    char* m_scratch = nullptr;
    uint32_t m_scratchLength = 0;
    CScriptVector<uint16_t> m_lists[3];
    CScriptVector<uint16_t> m_unresolvedImports;
    CScriptVector<uint16_t> m_spareImports;
    CScriptVector<S_SCRIPT_FIXUP> m_fixups;
    const CScriptByteBuffer* m_source = nullptr;
    const CScriptBuiltins* m_machine = nullptr;
    uint8_t m_flags = 0;  // bit 0: the program header is shared
    CScriptPageCache m_pageCache;  // never created in this system; released with the module
};

}  // namespace qmgl
