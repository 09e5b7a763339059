// The program handle: creation, loading and the lookups it forwards to its module.
#include <cstring>
#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/module/script_program.h"

namespace qmgl {
namespace {

// The machine the default parameters name; nothing in this system sets one.
const CScriptMachine* g_handleDefaultMachine = nullptr;

}  // namespace

S_SCRIPT_PROGRAM_PARAMETERS::S_SCRIPT_PROGRAM_PARAMETERS()
    : allocator(GetScriptAllocator()), machine(g_handleDefaultMachine)
{
}

S_SCRIPT_PROGRAM_PARAMETERS::S_SCRIPT_PROGRAM_PARAMETERS(const CScriptMachine* from)
    : allocator(GetScriptAllocator()), machine(from)
{
}

bool CScriptProgram::Initialize(CScriptProgram* program, const S_SCRIPT_PROGRAM_PARAMETERS& parameters)
{
    if (program == nullptr || program->m_body != nullptr || parameters.machine == nullptr ||
        parameters.machine->GetBody() == nullptr)
        return false;
    S_SCRIPT_MODULE_RECORD record;
    record.allocator = parameters.allocator;
    record.machine = parameters.machine->GetBody();
    record.secondAllocator = parameters.secondAllocator;
    record.linkCapacity = parameters.reserved[0];
    record.spaceMapCapacity = parameters.reserved[1];
    record.growable = parameters.growable & 1;
    program->m_body = CScriptModule::Create(record);
    return program->m_body != nullptr;
}

CScriptProgram* CScriptProgram::Create(const S_SCRIPT_PROGRAM_PARAMETERS& parameters)
{
    if (parameters.machine == nullptr)
        return nullptr;
    void* block = ScriptAllocate(parameters.allocator, sizeof(CScriptProgram));
    if (block == nullptr)
        return nullptr;
    auto* program = new (block) CScriptProgram(parameters.allocator);
    if (!Initialize(program, parameters)) {
        Destroy(program);
        return nullptr;
    }
    return program;
}

CScriptProgram* CScriptProgram::Create()
{
    return Create(S_SCRIPT_PROGRAM_PARAMETERS());
}

void CScriptProgram::Release(CScriptProgram* program)
{
    if (program != nullptr) {
        CScriptModule::Destroy(program->m_body);
        program->m_body = nullptr;
    }
}

void CScriptProgram::Destroy(CScriptProgram* program)
{
    if (program == nullptr)
        return;
    Release(program);
    IMemoryAllocator* allocator = program->m_allocator;
    program->~CScriptProgram();
    ScriptFree(allocator, program);
}

bool CScriptProgram::Load(CScriptInputStream* stream)
{
    return m_body != nullptr && stream != nullptr && m_body->Load(stream);
}

bool CScriptProgram::FindFunction(CScriptSymbol* symbol, const char* name) const
{
    return m_body != nullptr && m_body->FindFunction(name, symbol);
}

bool CScriptProgram::FindFunction(CScriptSymbol* symbol, const char* name, uint32_t hash) const
{
    return m_body != nullptr && name != nullptr &&
           m_body->FindFunction(CScriptTextView(name, std::strlen(name)), hash, symbol);
}

uint16_t CScriptProgram::GetStaticCellCount() const
{
    return m_body != nullptr && m_body->GetHeader() != nullptr ? m_body->GetStaticCellCount() : 0;
}

void CScriptProgram::GetNameList1(CScriptTextView* views) const
{
    if (m_body != nullptr)
        m_body->GetNameList1(views);
}

void CScriptProgram::GetNameList2(CScriptTextView* views) const
{
    if (m_body != nullptr)
        m_body->GetNameList2(views);
}

void CScriptProgram::GetNameList3(CScriptTextView* views) const
{
    if (m_body != nullptr)
        m_body->GetNameList3(views);
}

uint64_t CScriptProgram::GetNameList1Count() const
{
    return m_body != nullptr ? m_body->GetNameListCount(1) : 0;
}

uint64_t CScriptProgram::GetNameList2Count() const
{
    return m_body != nullptr ? m_body->GetNameListCount(2) : 0;
}

uint64_t CScriptProgram::GetNameList3Count() const
{
    return m_body != nullptr ? m_body->GetNameListCount(3) : 0;
}

void CScriptProgram::GetUnresolvedImports(const char** names) const
{
    if (m_body != nullptr)
        m_body->GetUnresolvedImports(names);
}

uint64_t CScriptProgram::GetUnresolvedImportCount() const
{
    return m_body != nullptr ? m_body->GetUnresolvedImportCount() : 0;
}

}  // namespace qmgl
