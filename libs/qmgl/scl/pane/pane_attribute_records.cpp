#include "qmgl/scl/pane/pane_attribute_records.h"

#include <cstring>

#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

namespace {

constexpr uint32_t kDefaultSecondColour = 0xFFFFFFFFu;

}  // namespace

SRenderState* SRenderState::Init(SRenderState* record)
{
    *record = SRenderState{};
    return record;
}

void SRenderState::ToNodeForm(S_NODE_RENDER_STATE* out) const
{
    std::memset(out, 0, sizeof(*out));
    out->blendWord = blendWord;
    out->compare = compare;
    out->byte5 = byte5;
    out->alpha = alpha;
}

SShaderParameters* SShaderParameters::Init(SShaderParameters* record)
{
    record->colours[0] = 0;
    record->colours[1] = kDefaultSecondColour;
    record->value = 1.0f;
    record->secondValue = 1.0f;
    return record;
}

void SShaderParameters::Copy(SShaderParameters* destination, const SShaderParameters& source)
{
    *destination = source;
}

void SParameterTriple::Copy(SParameterTriple* destination, const SParameterTriple& source)
{
    std::memset(destination, 0, sizeof(*destination));
    destination->words[0] = source.words[0];
    destination->words[1] = source.words[1];
    destination->byte = source.byte;
}

SBorderRecord* SBorderRecord::Init(SBorderRecord* record)
{
    record->top = kDefaultBorder;
    record->bottom = kDefaultBorder;
    record->left = kDefaultBorder;
    record->right = kDefaultBorder;
    record->slicingMode = 0;
    return record;
}

void SBindingValue::Copy(SBindingValue* destination, const SBindingValue& source)
{
    destination->tag = source.tag;
    destination->words[0] = source.words[0];
    destination->words[1] = source.words[1];
    if (source.tag == 0) {
        destination->words[2] = source.words[2];
        destination->words[3] = source.words[3];
        destination->words[4] = source.words[4];
    }
}

}  // namespace qmgl::scl
