// The match and select slots of a shader, the option mask, and the refresh
// of pass entries and state blocks.
#include <cstring>

#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/selection/shader_option_tally.h"

namespace qmgl {
namespace {

// Selects `index` through `select` when the matcher found an entry other
// than the current one.
template <class Select>
void SelectWhenNew(const CShaderFile* file, uint32_t dimension, int32_t index, uint32_t current, Select select)
{
    if (index >= 0 && static_cast<uint32_t>(index) != current &&
        static_cast<uint32_t>(index) < file->GetHeader().optionCounts[dimension])
        select(index);
}

}  // namespace

bool CShader::MatchRenderState(const S_RENDER_STATE_OPTION& key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindRenderState(key, &exact);
    SelectWhenNew(m_file, kOptionRenderState, index, m_optionIndices[0], [this](int32_t n) { SelectRenderState(n); });
    return exact;
}

bool CShader::MatchOptionMask(uint32_t key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindOptionMask(key, &exact);
    SelectWhenNew(m_file, kOptionMask, index, m_optionIndices[1], [this](int32_t n) { SelectOptionMask(n); });
    return exact;
}

bool CShader::MatchSkinning(const S_SKINNING_OPTION& key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindSkinning(key, &exact);
    SelectWhenNew(m_file, kOptionSkinning, index, m_optionIndices[2], [this](int32_t n) { SelectSkinning(n); });
    return exact;
}

bool CShader::MatchInputFormat(const S_INPUT_FORMAT_OPTION& key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindInputFormat(key, &exact);
    SelectWhenNew(m_file, kOptionInputFormat, index, m_optionIndices[3], [this](int32_t n) { SelectInputFormat(n); });
    return exact;
}

bool CShader::MatchTextureLayout(const S_TEXTURE_LAYOUT_OPTION& key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindTextureLayout(key, &exact);
    SelectWhenNew(m_file, kOptionTextureLayout, index, m_optionIndices[4],
                  [this](int32_t n) { SelectTextureLayout(n); });
    return exact;
}

bool CShader::MatchVariation(const S_VARIATION_OPTION& key)
{
    if (m_file == nullptr)
        return false;
    bool exact = false;
    const int32_t index = m_file->FindVariation(key, &exact);
    SelectWhenNew(m_file, kOptionVariation, index, m_optionIndices[5], [this](int32_t n) { SelectVariation(n); });
    return exact;
}

bool CShader::SelectEntry(uint32_t dimension, int32_t index, void* copy)
{
    const uint8_t* table = OptionTable(dimension);
    if (table == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_file->GetHeader().optionCounts[dimension])
        return false;
    m_optionIndices[dimension] = static_cast<uint32_t>(index);
    CountOptionEntrySelected(dimension);
    std::memcpy(copy, table + static_cast<uint64_t>(index) * kOptionEntrySizes[dimension], kOptionEntrySizes[dimension]);
    m_flags |= kShaderChoosePrograms | kShaderOptionsChanged;
    return true;
}

bool CShader::SelectOptionMask(int32_t index)
{
    SelectEntry(kOptionMask, index, &m_optionMask);
    return true;
}

bool CShader::SelectSkinning(int32_t index)
{
    SelectEntry(kOptionSkinning, index, &m_skinning);
    return true;
}

bool CShader::SelectInputFormat(int32_t index)
{
    SelectEntry(kOptionInputFormat, index, &m_inputFormat);
    return true;
}

int32_t CShader::GetTechniqueCount() const
{
    if (m_file == nullptr)
        return 0;
    const uint32_t count = m_file->GetHeader().optionCounts[kOptionVariation];
    return count == 0 ? 1 : static_cast<int32_t>(count);
}

bool CShader::SelectVariation(int32_t index)
{
    SelectEntry(kOptionVariation, index, &m_variation);
    return true;
}

// The render state and the texture layout also name the samplers.
bool CShader::SelectRenderState(int32_t index)
{
    if (SelectEntry(kOptionRenderState, index, &m_renderState))
        BuildSamplerNames();
    return true;
}

bool CShader::SelectTextureLayout(int32_t index)
{
    if (SelectEntry(kOptionTextureLayout, index, &m_textureLayout))
        BuildSamplerNames();
    return true;
}

bool CShader::SelectStateBlock(int32_t index)
{
    const uint8_t* table = OptionTable(kOptionStateBlock);
    const uint32_t size = m_file != nullptr ? m_file->GetHeader().stateBlockSize : 0;
    if (table == nullptr || m_currentBlock == nullptr || index < 0 ||
        static_cast<uint32_t>(index) >= m_file->GetHeader().optionCounts[kOptionStateBlock])
        return true;
    m_optionIndices[kOptionStateBlock] = static_cast<uint32_t>(index);
    const uint8_t* block = table + static_cast<uint64_t>(index) * size;
    std::memcpy(m_currentBlock, block, size);
    std::memcpy(m_pendingBlock, block, size);
    m_flags |= kShaderChoosePrograms | kShaderOptionsChanged;
    m_flags &= ~kShaderStateBlockDirty;
    if ((m_flags & kShaderRefreshOnBlock) != 0)
        RefreshProgramOptions();
    return true;
}

bool CShader::SetOptionMask(uint32_t value)
{
    if (HasSeveralOptions(kOptionMask) && ((value ^ m_optionMask) & kOptionMaskBits) != 0)
        return MatchOptionMask(value);
    return true;
}

void CShader::RefreshProgramOptions()
{
    if ((m_flags & kShaderOptionsChanged) == 0)
        return;
    FetchPassEntries();
    m_flags &= ~kShaderOptionsChanged;
}

bool CShader::RefreshStateBlock()
{
    m_flags &= ~kShaderStateBlockDirty;
    const uint8_t* table = OptionTable(kOptionStateBlock);
    if (table == nullptr || m_currentBlock == nullptr)
        return true;
    const uint32_t count = m_file->GetHeader().optionCounts[kOptionStateBlock];
    const uint32_t size = m_file->GetHeader().stateBlockSize;
    if (m_optionIndices[kOptionStateBlock] < count && IsStateBlockEqual(m_currentBlock, m_pendingBlock))
        return true;
    for (uint32_t n = 0; n < count; ++n) {
        if (IsStateBlockEqual(table + static_cast<uint64_t>(n) * size, m_pendingBlock)) {
            if (n != m_optionIndices[kOptionStateBlock])
                SelectStateBlock(static_cast<int32_t>(n));
            m_flags &= ~kShaderStateBlockDirty;
            return true;
        }
    }
    // No block has the requested state: the change is dropped.
    OnStateBlockMiss();
    std::memcpy(m_pendingBlock, m_currentBlock, size);
    return false;
}

bool CShader::RefreshStateBlockIfDirty()
{
    if ((m_flags & kShaderStateBlockDirty) == 0)
        return true;
    return RefreshStateBlock();
}

}  // namespace qmgl
