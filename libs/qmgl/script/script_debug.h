// The public handle of a program's debug information: it reads and holds
// one CScriptDebugInfo, which the public context handle attaches to a
// context. The stream's bytes must outlive the handle (the texts point into
// them), and the handle must outlive every context it is attached to.
// One thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptDebugInfo;
class CScriptInputStream;
class IMemoryAllocator;
struct S_SCRIPT_DEBUG_RECORD;

class CScriptDebug {
public:
    // A handle holding the information read from the stream; null when the
    // stream is absent or reading fails (the handle is freed again).
    static CScriptDebug* Create(const S_SCRIPT_DEBUG_RECORD& record);
    static CScriptDebug* Create(IMemoryAllocator* allocator, CScriptInputStream* stream);
    // Destroys the object and frees the handle.
    static void Destroy(CScriptDebug* debug);

    explicit CScriptDebug(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    // Reads a new object with the handle's allocator, replacing the old one;
    // false when the stream is absent or reading fails (the handle then holds none).
    bool Initialize(const S_SCRIPT_DEBUG_RECORD& record);
    // Destroys the object; the handle stays.
    void Release();
    CScriptDebugInfo* Get() const { return m_info; }

private:
    IMemoryAllocator* m_allocator;
    CScriptDebugInfo* m_info = nullptr;
};

}  // namespace qmgl
