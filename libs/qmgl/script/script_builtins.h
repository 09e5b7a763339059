// The machine body: the table of the fifteen built-in native functions every
// execution context reaches through its machine. Native indices 0 to 14 name
// these slots; registered natives of a global segment count from 15.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptContext;
class IMemoryAllocator;

// A native function: the number of results it pushed, or 0xFFFF on failure.
using ScriptNativeFunction = uint16_t (*)(CScriptContext* context);

// Built-in native slots of a machine.
constexpr uint32_t kScriptBuiltinCount = 15;
// The native index that names no native.
constexpr uint16_t kScriptNoNative = 0xFFFF;

class CScriptBuiltins {
public:
    // The table from `allocator` (script tag), slots zeroed; null on failure.
    static CScriptBuiltins* Create(IMemoryAllocator* allocator);
    // Frees the table through its allocator.
    void Destroy();

    // False for index 15 and above (negative ones included); the slot may be null.
    bool Get(ScriptNativeFunction* function, int32_t index) const;
    // Ignored for index 15 and above.
    void SetSlot(int32_t index, ScriptNativeFunction function);

private:
    IMemoryAllocator* m_allocator = nullptr;
    ScriptNativeFunction m_natives[kScriptBuiltinCount] = {};
};

}  // namespace qmgl
