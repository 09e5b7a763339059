// The vertex input format and the skinning configuration of a draw: the
// option entries they select and the constants they set.
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

bool CShader::SetInputFormat(uint32_t value, const float* colours)
{
    if (!HasOption(kOptionInputFormat))
        return true;
    bool result = true;
    const S_INPUT_FORMAT_OPTION& current = m_inputFormat;
    if (value != current.value && HasSeveralOptions(kOptionInputFormat)) {
        // A value that only drops bits keeps the entry, as long as bit 1 of
        // every group without an allowance agrees.
        bool keep = (value & ~current.value) == 0;
        for (uint32_t n = 0; n < 4 && keep; ++n) {
            if ((current.flags >> n & 1) == 0)
                keep = (value >> (4 * n + 1) & 1) == (current.value >> (4 * n + 1) & 1);
        }
        if (!keep)
            result = MatchInputFormat(S_INPUT_FORMAT_OPTION{0, value});
    }
    m_context->SetInputFormatConstants(value, colours);
    return result;
}

bool CShader::UpdateInputVariant(uint32_t weightsPerVertex, uint32_t matrixCount, uint32_t flags, uint32_t third)
{
    if (!HasOption(kOptionSkinning))
        return true;
    const uint32_t f = flags & 0xE0;
    const uint32_t a = weightsPerVertex;
    uint32_t b = matrixCount;
    const uint32_t c = third;
    bool result = true;
    const S_SKINNING_OPTION& e = m_skinning;
    if (HasSeveralOptions(kOptionSkinning)) {
        const bool fits = ((e.flags & 4) != 0 || (e.counts[1] != 0) == (b != 0)) && (e.counts[1] >= b || b <= 1) &&
                          e.counts[2] >= c && (e.counts[2] == 0 || c != 0) && ((e.flags & 1) != 0 || a == e.counts[0]) &&
                          ((f & 0x20) != 0 || (e.flags & 0x20) == 0) && ((e.flags ^ f) & 0xC0) == 0;
        if (!fits && !MatchSkinning(S_SKINNING_OPTION{f, {a, b, c}})) {
            result = false;
            b = b < m_skinning.counts[1] ? b : m_skinning.counts[1];
        }
    } else {
        b = b < e.counts[1] ? b : e.counts[1];
    }
    m_context->SetSkinningMode(a);
    // Three rows per matrix, twice with flag bit 7; the storage holds 1536.
    uint64_t rows = 3ull * (b != 0 ? b : static_cast<uint64_t>(a) + 1);
    if ((f & 0x80) != 0)
        rows *= 2;
    m_context->SetWorldRowCount(rows < kL2WRows ? static_cast<uint32_t>(rows) : kL2WRows);
    const float matrices = b != 0 ? 1.0f : 0.0f;
    m_context->GetSet(kSetSelectable)->SetFloatVector(kMatIdx, kParameterFloat, &matrices);
    return result;
}

}  // namespace qmgl
