// The option tables of a loaded file and their matchers. The loader checks
// only the state blocks' extent (the other entry sizes belong to the
// matchers): every table is checked here before it is read.
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_options.h"

namespace qmgl {

const uint8_t* CShaderFile::GetOptionTable(uint32_t dimension) const
{
    if (dimension >= kShaderOptionDimensions)
        return nullptr;
    const uint64_t count = m_header.optionCounts[dimension];
    const uint64_t offset = m_header.optionTables[dimension];
    const uint64_t entry = dimension == kOptionStateBlock ? m_header.stateBlockSize : kOptionEntrySizes[dimension];
    if (count == 0 || offset < kShaderFileHeaderSize || offset > m_imageSize || count * entry > m_imageSize - offset)
        return nullptr;
    return GetImage() + offset;
}

namespace {

template <class Key, class Matcher>
int32_t FindIn(const CShaderFile& file, uint32_t dimension, const Key& key, bool* exact, Matcher matcher)
{
    *exact = false;
    const uint8_t* table = file.GetOptionTable(dimension);
    return table != nullptr ? matcher(table, file.GetHeader().optionCounts[dimension], key, exact) : -1;
}

}  // namespace

int32_t CShaderFile::FindRenderState(const S_RENDER_STATE_OPTION& key, bool* exact) const
{
    return FindIn(*this, kOptionRenderState, key, exact, MatchRenderState);
}
int32_t CShaderFile::FindOptionMask(uint32_t key, bool* exact) const
{
    return FindIn(*this, kOptionMask, key, exact, MatchOptionMask);
}
int32_t CShaderFile::FindSkinning(const S_SKINNING_OPTION& key, bool* exact) const
{
    return FindIn(*this, kOptionSkinning, key, exact, MatchSkinning);
}
int32_t CShaderFile::FindInputFormat(const S_INPUT_FORMAT_OPTION& key, bool* exact) const
{
    return FindIn(*this, kOptionInputFormat, key, exact, MatchInputFormat);
}
int32_t CShaderFile::FindTextureLayout(const S_TEXTURE_LAYOUT_OPTION& key, bool* exact) const
{
    return FindIn(*this, kOptionTextureLayout, key, exact, MatchTextureLayout);
}
int32_t CShaderFile::FindVariation(const S_VARIATION_OPTION& key, bool* exact) const
{
    return FindIn(*this, kOptionVariation, key, exact, MatchVariation);
}

}  // namespace qmgl
