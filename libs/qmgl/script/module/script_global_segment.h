// The run-time state of one program's globals: the variable cells the code
// reads and writes (the image stays read-only), the table of natives the host
// registered for the program, and the machine's built-in natives.
//
// Native indices: 0 to 14 the built-in natives, 15 and up the registered
// ones in order, 0xFFFF none. A fixed segment takes exactly three
// allocations (the segment, its header with room for the natives, the cells);
// a growable one keeps its native array apart and grows it to 2n + 2.
// One thread at a time: the one that runs the program's contexts.
#pragma once
#include <cstdint>

#include "qmgl/script/script_builtins.h"
#include "qmgl/script/script_cell.h"
#include "qmgl/script/module/script_page_cache.h"

namespace qmgl {

class CScriptModule;
class IMemoryAllocator;

// A scope of cells: binding pushes the top-level one onto a context's scope stack.
struct S_SCRIPT_SCOPE {
    uint16_t firstCell;
    uint16_t cellCount;
    uint32_t value;
};

struct S_SCRIPT_SEGMENT_DATA {
    uint64_t nativeCount;     // registered natives
    uint64_t nativeCapacity;
    S_SCRIPT_SCOPE scope;
    void* block;              // the header itself when it shares a block with the natives
    S_SCRIPT_CELL* cells;     // 128-byte aligned, a block of its own
    uint32_t blockSize;
    uint16_t cellCount;
};

struct S_SCRIPT_SEGMENT_RECORD {
    IMemoryAllocator* allocator = nullptr;
    IMemoryAllocator* secondAllocator = nullptr;
    const CScriptModule* program = nullptr;        // required
    uint64_t nativeReserve = 0;
    S_SCRIPT_SEGMENT_DATA* borrowed = nullptr;     // a header and cells owned elsewhere
    uint16_t extraCells = 0;                       // after the program's static cells
    bool growable = false;
};

struct S_SCRIPT_SEGMENT_COPY_RECORD {
    IMemoryAllocator* allocator = nullptr;
    IMemoryAllocator* secondAllocator = nullptr;
    uint16_t extraCells = 0;
};

class CScriptGlobalSegment {
public:
    // Null without a program, when the cells would not fit a 16-bit count, or
    // when an allocation fails (nothing is left allocated).
    static CScriptGlobalSegment* Create(const S_SCRIPT_SEGMENT_RECORD& record);
    // The source's cells and registered natives (same indices) and `extra`
    // further cells; growable when the source's native table is.
    static CScriptGlobalSegment* CreateCopy(const CScriptGlobalSegment* source,
                                            const S_SCRIPT_SEGMENT_COPY_RECORD& record);
    static void Destroy(CScriptGlobalSegment* segment);

    // The new native's index, or 0xFFFF when the table cannot take it.
    uint16_t AddNative(ScriptNativeFunction function);
    // False unless index < registered count + 15; a built-in slot may be null.
    bool GetNative(uint32_t index, ScriptNativeFunction* function) const;
    // Null unless first + count <= the cell count.
    S_SCRIPT_CELL* GetCellRange(uint32_t first, uint32_t count) const;
    // 0xFFFF when the pointer is not one of the cells.
    uint16_t GetCellIndex(const S_SCRIPT_CELL* cell) const;
    bool SetCell(const S_SCRIPT_CELL& cell, uint32_t index);
    bool WriteCells(uint32_t first, uint32_t count, const S_SCRIPT_CELL* source);

    uint16_t GetCellCount() const { return m_data != nullptr ? m_data->cellCount : 0; }
    uint64_t GetNativeCount() const { return m_data != nullptr ? m_data->nativeCount : 0; }
    uint64_t GetNativeCapacity() const { return m_data != nullptr ? m_data->nativeCapacity : 0; }
    const S_SCRIPT_SEGMENT_DATA* GetData() const { return m_data; }
    bool IsBorrowed() const { return (m_flags & kBorrowed) != 0; }

private:
    static constexpr uint32_t kBorrowed = 1;

    explicit CScriptGlobalSegment(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    bool InitStorage(uint32_t cellCount, uint64_t reserve, bool growable, const S_SCRIPT_SCOPE& scope);
    bool ReserveNatives(uint64_t count);
    void Release();

    IMemoryAllocator* m_allocator;
    S_SCRIPT_SEGMENT_DATA* m_data = nullptr;
    ScriptNativeFunction* m_natives = nullptr;     // count and capacity live in m_data
    IMemoryAllocator* m_nativeAllocator = nullptr; // none: the table cannot grow
    const CScriptBuiltins* m_builtins = nullptr;
    CScriptPageCache m_pageCache;                  // never created in this system
    uint32_t m_flags = 0;
};

}  // namespace qmgl
