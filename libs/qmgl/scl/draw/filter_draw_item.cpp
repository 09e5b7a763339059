#include "qmgl/scl/draw/filter_draw_item.h"

#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

namespace {

// Type 0: the four constants.
constexpr float kConstantDefaults[4] = {0.166f, 0.0833f, 0.75f, 39.0f};
// Type 3: level, lower and upper spread, passes and their strength.
constexpr float kSpreadLevel = 100.0f;
constexpr float kSpreadLower = 50.0f;
constexpr float kSpreadUpper = 500.0f;
constexpr int32_t kSpreadPasses = 3;
constexpr float kSpreadStrength = 25.0f;

}  // namespace

S_FILTER_PARAMETERS S_FILTER_PARAMETERS::Defaults(int32_t type)
{
    S_FILTER_PARAMETERS parameters{};
    parameters.spread = S_FILTER_SPREAD_PARAMETERS{};
    if (type == kFilterConstants) {
        for (int i = 0; i < 4; ++i)
            parameters.constants[i] = kConstantDefaults[i];
    } else if (type == kFilterSpread) {
        parameters.spread.level = kSpreadLevel;
        parameters.spread.lowerSpread = kSpreadLower;
        parameters.spread.upperSpread = kSpreadUpper;
        parameters.spread.passCount = kSpreadPasses;
        parameters.spread.passStrength = kSpreadStrength;
    }
    return parameters;
}

// ---- the pane-bound item ----

const Math::Matrix44* CPaneFilterItem::GetWorldMatrix() const { return m_pane->GetWorldMatrix(); }

void CPaneFilterItem::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    // The default blend, alpha 255 and blending on.
    SRenderState{}.ToNodeForm(out);
    out->blendOff = 0;
    out->alpha = 0xFF;
}

void CPaneFilterItem::GetFilterRecord(S_FILTER_RECORD* out) const
{
    out->rect = m_state->rect;
    out->capture = m_state->capture;
    out->parameters = m_state->parameters;
}

IDrawItem* CPaneFilterItem::WriteSnapshot(void* memory) const { return CFilterItemSnapshot::Write(memory, *this); }

uint32_t CPaneFilterItem::GetSnapshotSize() const { return CFilterItemSnapshot::GetSize(); }

// ---- the snapshot ----

CFilterItemSnapshot::CFilterItemSnapshot(const IFilterDrawItem& source, Math::Matrix44* matrix) : m_matrix(matrix)
{
    CopyItemMatrix(m_matrix, source);
    m_alpha = source.GetAlphaScale();
    m_maskNumber = source.GetMaskNumber();
    m_masked = source.IsMasked() ? 1 : 0;
    m_type = source.GetFilterType();
    source.GetRenderState(&m_renderState);
    // The type's defaults first, for a source that fills only part of the block.
    m_record = S_FILTER_RECORD{};
    m_record.type = m_type;
    m_record.parameters = S_FILTER_PARAMETERS::Defaults(m_type);
    source.GetFilterRecord(&m_record);
}

uint32_t CFilterItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CFilterItemSnapshot)) + sizeof(Math::Matrix44);
}

CFilterItemSnapshot* CFilterItemSnapshot::Write(void* memory, const IFilterDrawItem& source)
{
    if (memory == nullptr)
        return nullptr;
    auto* matrix = reinterpret_cast<Math::Matrix44*>(static_cast<uint8_t*>(memory) +
                                                     AlignSnapshotSize(sizeof(CFilterItemSnapshot)));
    return new (memory) CFilterItemSnapshot(source, matrix);
}

void CFilterItemSnapshot::GetFilterRecord(S_FILTER_RECORD* out) const
{
    const int32_t type = out->type;
    *out = m_record;
    out->type = type;
}

}  // namespace qmgl::scl
