#include "qmgl/script/script_machine.h"

#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_builtins.h"

namespace qmgl {

S_SCRIPT_MACHINE_PARAMETERS::S_SCRIPT_MACHINE_PARAMETERS() : allocator(GetScriptAllocator()) {}

CScriptMachine* CScriptMachine::Create(const S_SCRIPT_MACHINE_PARAMETERS& parameters)
{
    void* block = ScriptAllocate(parameters.allocator, sizeof(CScriptMachine));
    if (block == nullptr)
        return nullptr;
    auto* machine = new (block) CScriptMachine(parameters.allocator);
    machine->m_body = CScriptBuiltins::Create(parameters.allocator);
    if (machine->m_body == nullptr) {
        Destroy(machine);
        return nullptr;
    }
    return machine;
}

CScriptMachine* CScriptMachine::Create()
{
    return Create(S_SCRIPT_MACHINE_PARAMETERS());
}

bool CScriptMachine::Initialize(CScriptMachine* machine, IMemoryAllocator* const& allocator)
{
    if (machine == nullptr)
        return false;
    Release(machine);
    machine->m_body = CScriptBuiltins::Create(allocator);
    return machine->m_body != nullptr;
}

void CScriptMachine::Release(CScriptMachine* machine)
{
    if (machine != nullptr && machine->m_body != nullptr) {
        machine->m_body->Destroy();
        machine->m_body = nullptr;
    }
}

void CScriptMachine::Destroy(CScriptMachine* machine)
{
    if (machine == nullptr)
        return;
    Release(machine);
    IMemoryAllocator* allocator = machine->m_allocator;
    machine->~CScriptMachine();
    ScriptFree(allocator, machine);
}

}  // namespace qmgl
