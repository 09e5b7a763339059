// The three ways a host names a script variable: a symbol (its cell index in
// space 0), a zero-terminated name whose hash is computed, or a name with a
// hash the caller computed before. A null name names nothing.
#pragma once
#include <cstdint>

#include "qmgl/script/script_cell.h"

namespace qmgl {

class CScriptVariableKey {
public:
    enum EForm : uint8_t { kBySymbol, kByName, kByNameAndHash };

    CScriptVariableKey(const CScriptSymbol& symbol) : m_cellIndex(symbol.cellIndex), m_form(kBySymbol) {}
    CScriptVariableKey(const char* name) : m_name(name), m_form(kByName) {}
    CScriptVariableKey(const char* name, uint32_t hash) : m_name(name), m_hash(hash), m_form(kByNameAndHash) {}

    EForm GetForm() const { return m_form; }
    const char* GetName() const { return m_name; }
    uint32_t GetHash() const { return m_hash; }
    uint16_t GetCellIndex() const { return m_cellIndex; }

private:
    const char* m_name = nullptr;
    uint32_t m_hash = 0;
    uint16_t m_cellIndex = 0;
    EForm m_form;
};

}  // namespace qmgl
