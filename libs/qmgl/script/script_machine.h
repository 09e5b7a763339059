// The public handles of the script runtime are thin records {allocator,
// body}: every operation forwards to the body. Creation follows one
// protocol: allocate the handle from the record's allocator (script tag),
// build the body, and on failure free the handle again and answer null.
// The host builds machine, program, segment and context in that order and
// tears them down in reverse; everything runs on the thread that owns them.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptBuiltins;
class IMemoryAllocator;

struct S_SCRIPT_MACHINE_PARAMETERS {
    IMemoryAllocator* allocator;  // the script allocator unless given
    S_SCRIPT_MACHINE_PARAMETERS();
    explicit S_SCRIPT_MACHINE_PARAMETERS(IMemoryAllocator* from) : allocator(from) {}
};

// A machine: the table of built-in natives its programs and contexts share.
class CScriptMachine {
public:
    explicit CScriptMachine(IMemoryAllocator* allocator) : m_allocator(allocator) {}

    static CScriptMachine* Create(const S_SCRIPT_MACHINE_PARAMETERS& parameters);
    // With the script allocator, which must be installed.
    static CScriptMachine* Create();
    // Builds a body into an existing handle; true when built.
    static bool Initialize(CScriptMachine* machine, IMemoryAllocator* const& allocator);
    // Destroys the body; the handle stays.
    static void Release(CScriptMachine* machine);
    // Destroys the body, then frees the handle through its allocator.
    static void Destroy(CScriptMachine* machine);

    CScriptBuiltins* GetBody() const { return m_body; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    IMemoryAllocator* m_allocator;
    CScriptBuiltins* m_body = nullptr;
};

}  // namespace qmgl
