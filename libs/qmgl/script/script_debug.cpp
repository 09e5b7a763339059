#include "qmgl/script/script_debug.h"

#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_debug_info.h"

namespace qmgl {

CScriptDebug* CScriptDebug::Create(const S_SCRIPT_DEBUG_RECORD& record)
{
    if (record.stream == nullptr)
        return nullptr;
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptDebug));
    if (block == nullptr)
        return nullptr;
    auto* debug = new (block) CScriptDebug(record.allocator);
    if (!debug->Initialize(record)) {
        Destroy(debug);
        return nullptr;
    }
    return debug;
}

CScriptDebug* CScriptDebug::Create(IMemoryAllocator* allocator, CScriptInputStream* stream)
{
    return Create(S_SCRIPT_DEBUG_RECORD{allocator, stream});
}

void CScriptDebug::Destroy(CScriptDebug* debug)
{
    if (debug == nullptr)
        return;
    debug->Release();
    IMemoryAllocator* allocator = debug->m_allocator;
    debug->~CScriptDebug();
    ScriptFree(allocator, debug);
}

bool CScriptDebug::Initialize(const S_SCRIPT_DEBUG_RECORD& record)
{
    Release();
    if (record.stream == nullptr)
        return false;
    m_info = CScriptDebugInfo::Create(S_SCRIPT_DEBUG_RECORD{m_allocator, record.stream});
    return m_info != nullptr;
}

void CScriptDebug::Release()
{
    if (m_info != nullptr)
        m_info->Destroy();
    m_info = nullptr;
}

}  // namespace qmgl
