// Finding symbols and functions by name. Every lookup runs on the module
// that owns the program header, so modules sharing one loaded program answer
// identically.
#include <cstring>

#include "qmgl/script/module/script_module.h"

namespace qmgl {

bool CScriptModule::FindSymbol(CScriptTextView name, uint32_t hash, S_SCRIPT_SYMBOL* symbol) const
{
    if (name.GetText() == nullptr && name.GetLength() != 0)
        return false;
    const CScriptModule* owner = Owner();
    const S_SCRIPT_SYMBOL* found = owner->m_index.Find(hash, name, owner->m_names.Data());
    if (found == nullptr || found == owner->m_index.End())
        return false;
    *symbol = *found;
    return true;
}

bool CScriptModule::FindSymbol(const char* name, uint32_t hash, S_SCRIPT_SYMBOL* symbol) const
{
    if (name == nullptr)
        return false;
    return FindSymbol(CScriptTextView(name, std::strlen(name)), hash, symbol);
}

bool CScriptModule::FindFunction(CScriptTextView name, uint32_t hash, CScriptSymbol* function) const
{
    S_SCRIPT_SYMBOL symbol{};
    const CScriptModule* owner = Owner();
    if (!owner->FindSymbol(name, hash, &symbol) || symbol.kind != kScriptSymbolFunction ||
        symbol.cellIndex >= owner->m_header->cellCount)
        return false;
    *function = CScriptSymbol{0, 0, symbol.cellIndex, 1};
    return true;
}

bool CScriptModule::FindFunction(const char* name, CScriptSymbol* function) const
{
    if (name == nullptr)
        return false;
    const CScriptTextView view(name, std::strlen(name));
    return FindFunction(view, HashScriptName(view), function);
}

bool CScriptModule::LookupFunction(CScriptTextView name, uint32_t hash, CScriptSymbol* function) const
{
    return FindFunction(name, hash, function);
}

bool CScriptModule::LookupFunction(const char* name, CScriptSymbol* function) const
{
    return FindFunction(name, function);
}

}  // namespace qmgl
