// The shader's four shared parameter-set slots after creation, marking
// every set's constants for sending again, and the switch bit that derived
// shaders read back.
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

CShaderParameterSet* CShader::FindSharedSet(const S_SHADER_PARAMETER_TABLE* table) const
{
    if (table == nullptr)
        return nullptr;
    for (CShaderParameterSet* set : m_shared) {
        if (set == nullptr)
            continue;
        for (const S_SHADER_PARAMETER_TABLE* t = set->m_table; t != nullptr; t = t->next) {
            if (t == table)
                return set;
        }
    }
    return nullptr;
}

bool CShader::AttachSharedSet(CShaderParameterSet* set)
{
    if (set == nullptr)
        return false;
    for (CShaderParameterSet*& slot : m_shared) {
        if (slot == nullptr) {
            set->AddReference();
            slot = set;
            return true;
        }
    }
    return false;
}

void CShader::ReplaceSharedSet(uint32_t slot, CShaderParameterSet* set)
{
    if (slot >= kShaderSharedSets)
        return;
    // The new reference comes first: replacing a set by itself must not free it.
    if (set != nullptr)
        set->AddReference();
    CShaderParameterSet* old = m_shared[slot];
    m_shared[slot] = set;
    if (old != nullptr)
        old->Release();
}

void CShader::MarkAllConstantBuffersDirty()
{
    if (m_ownSet != nullptr)
        m_ownSet->MarkAllDirty();
    for (CShaderParameterSet* set : m_shared) {
        if (set != nullptr)
            set->MarkAllDirty();
    }
}

void SetShaderSwitch(CShader* shader, int32_t value)
{
    if (shader == nullptr)
        return;
    const uint32_t flags = shader->GetFlags();
    shader->SetFlags((value & 1) != 0 ? flags | kShaderSwitch13 : flags & ~kShaderSwitch13);
}

}  // namespace qmgl
