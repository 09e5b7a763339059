// The public segment handle: holds one global segment body by value inside
// its host. Created for one program; creating into a handle that already
// holds a body fails and leaves that body alone.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptGlobalSegment;
class CScriptProgram;
class IMemoryAllocator;

struct S_SCRIPT_SEGMENT_PARAMETERS {
    IMemoryAllocator* allocator;
    IMemoryAllocator* secondAllocator = nullptr;
    const CScriptProgram* program;
    uint64_t nativeReserve = 0;  // registered natives to reserve room for
    uint16_t extraCells = 0;     // cells after the program's static cells
    uint8_t growable = 0;        // bit 0
    // The script allocator and no program / the given program.
    S_SCRIPT_SEGMENT_PARAMETERS();
    explicit S_SCRIPT_SEGMENT_PARAMETERS(const CScriptProgram* from);
};

struct S_SCRIPT_SEGMENT_COPY_PARAMETERS {
    IMemoryAllocator* allocator;
    IMemoryAllocator* secondAllocator = nullptr;
    uint16_t extraCells = 0;
};

class CScriptSegment {
public:
    CScriptSegment() = default;
    CScriptSegment(const CScriptSegment&) = delete;
    CScriptSegment& operator=(const CScriptSegment&) = delete;

    // False when the handle holds a body, no program is named or building fails.
    static bool Create(CScriptSegment* segment, const S_SCRIPT_SEGMENT_PARAMETERS& parameters);
    // The source's natives and cell values plus the extra cells.
    static bool CreateCopy(const CScriptSegment* source, CScriptSegment* result,
                           const S_SCRIPT_SEGMENT_COPY_PARAMETERS& parameters);
    static void Release(CScriptSegment* segment);

    CScriptGlobalSegment* GetBody() const { return m_body; }

private:
    CScriptGlobalSegment* m_body = nullptr;
};

}  // namespace qmgl
