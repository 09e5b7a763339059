// The light arrays a shader indexes with fixed offsets: each kind gets
// exactly as many slots as the shader's limit, filled from the view's lights
// first, then the additional lights, then neutral values.
#include <cmath>
#include <cstring>

#include "qmgl/shader/render_context.h"

namespace qmgl {
namespace {

// Rows of float4 per light record: directional, point, spot, hemisphere.
constexpr uint32_t kRowsOfKind[kLightKinds] = {2, 4, 6, 3};
// The light-block parameters of the arrays, "litDir" first.
constexpr int32_t kFirstLightArrayParameter = 3;
// Which arrays each kind has slots in (bit a = array a), for the clamp.
constexpr uint32_t kArraysOfKind[kLightKinds] = {
    1u << 0 | 1u << 2 | 1u << 6,                             // directional: dir, col, occ
    1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6,         // point: pos, col, amb, att, occ
    0x7Fu,                                                   // spot: every array
    1u << 0 | 1u << 2 | 1u << 3,                             // hemisphere: dir, col, amb
};
// Four scales per "litOcc" row.
constexpr uint32_t kScalesPerRow = 4;

struct KindSlots {
    uint32_t base;        // view lights used
    uint32_t total;       // view plus additional lights used
    const Math::Vector4* view;
    const Math::Vector4* additional;
    const float* scales;  // view lights' scales, or null
};

// The record row `row` of slot i, or null for a fill slot.
const Math::Vector4* SlotRow(const KindSlots& kind, uint32_t kindIndex, uint32_t slot, uint32_t row)
{
    if (slot < kind.base)
        return kind.view + slot * kRowsOfKind[kindIndex] + row;
    if (slot < kind.total)
        return kind.additional + (slot - kind.base) * kRowsOfKind[kindIndex] + row;
    return nullptr;
}

Math::Vector4 TransformRow(const Math::Vector4& v, const Math::Matrix44& m, bool withTranslation)
{
    const float w = withTranslation ? v.w : 0.0f;
    Math::Vector4 out;
    out.x = v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + w * m.r[3].x;
    out.y = v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + w * m.r[3].y;
    out.z = v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + w * m.r[3].z;
    out.w = withTranslation ? v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + w * m.r[3].w : v.w;
    return out;
}

// Cuts the limits, kind by kind in order, to what every array they share
// still holds, so that no array passes its declared capacity.
void ClampLimits(const uint32_t in[kLightKinds], uint32_t out[kLightKinds])
{
    uint32_t room[kLightConstantArrays];
    for (uint32_t a = 0; a < kLightConstantArrays; ++a)
        room[a] = kLightConstantCapacity[a];
    room[6] *= kScalesPerRow;  // "litOcc" counts scalars
    for (uint32_t k = 0; k < kLightKinds; ++k) {
        uint32_t limit = in[k];
        for (uint32_t a = 0; a < kLightConstantArrays; ++a) {
            if ((kArraysOfKind[k] >> a & 1) != 0 && room[a] < limit)
                limit = room[a];
        }
        for (uint32_t a = 0; a < kLightConstantArrays; ++a) {
            if ((kArraysOfKind[k] >> a & 1) != 0)
                room[a] -= limit;
        }
        out[k] = limit;
    }
}

}  // namespace

void CRenderContext::BuildLightRows(const uint32_t lightBlock[4], const Math::Matrix44* transform, int32_t normalize,
                                    S_LIGHT_CONSTANT_ROWS* out)
{
    uint32_t limits[kLightKinds];
    // A shader's limits are never compared with the capacities elsewhere:
    // cut them here instead of overrunning the arrays.
    ClampLimits(lightBlock, limits);
    KindSlots kinds[kLightKinds];
    for (uint32_t k = 0; k < kLightKinds; ++k) {
        out->limits[k] = limits[k];
        const int32_t viewCount = m_lightView != nullptr && m_lightView->counts[k] > 0 ? m_lightView->counts[k] : 0;
        const int32_t extra = m_additionalCounts[k] > 0 ? m_additionalCounts[k] : 0;
        KindSlots& kind = kinds[k];
        kind.base = static_cast<uint32_t>(viewCount) < limits[k] ? static_cast<uint32_t>(viewCount) : limits[k];
        const uint64_t total = uint64_t{kind.base} + static_cast<uint32_t>(extra);
        kind.total = total < limits[k] ? static_cast<uint32_t>(total) : limits[k];
        if (m_additionalRecords[k] == nullptr)
            kind.total = kind.base;
        kind.view = m_lightView != nullptr ? m_lightView->records[k] : nullptr;
        if (kind.view == nullptr)
            kind.total = kind.base = 0;
        kind.additional = m_additionalRecords[k];
        kind.scales = m_scaleView != nullptr && k < 3 ? m_scaleView->scales[k] : nullptr;
        m_effectiveCounts[k] = static_cast<uint8_t>(kind.total);
    }
    Math::Vector4 eye{0, 0, 0, 0};
    if (const uint8_t* eyeData = CShaderParameterSet::ValueData(m_sets[kSetEye]->Records()[0]))
        std::memcpy(&eye, eyeData, sizeof(eye));

    // Appends one group: `limit` slots of a kind's record row, or the fill.
    auto group = [&](Math::Vector4* rows, uint32_t& at, uint32_t k, uint32_t row, const Math::Vector4& fill,
                     int transformMode) {
        for (uint32_t slot = 0; slot < limits[k]; ++slot, ++at) {
            const Math::Vector4* source = SlotRow(kinds[k], k, slot, row);
            if (source == nullptr) {
                rows[at] = fill;
            } else if (transform != nullptr && transformMode != 0) {
                rows[at] = TransformRow(*source, *transform, transformMode == 2);
            } else {
                rows[at] = *source;
            }
        }
    };
    const Math::Vector4 zero{0, 0, 0, 0};
    uint32_t n = 0;
    group(out->dir, n, 0, 0, Math::Vector4{0, 1, 0, 0}, 1);
    group(out->dir, n, 2, 1, Math::Vector4{0, 1, 0, 0}, 1);
    group(out->dir, n, 3, 0, Math::Vector4{0, 1, 0, 0}, 1);
    out->rowCounts[0] = n;
    if (transform != nullptr && normalize != 0) {
        for (uint32_t i = 0; i < n; ++i) {
            Math::Vector4& v = out->dir[i];
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            v.x /= length;
            v.y /= length;
            v.z /= length;
        }
    }
    n = 0;
    group(out->pos, n, 1, 0, eye, 2);
    group(out->pos, n, 2, 0, eye, 2);
    out->rowCounts[1] = n;
    n = 0;
    group(out->col, n, 0, 1, zero, 0);
    group(out->col, n, 1, 1, zero, 0);
    group(out->col, n, 2, 2, zero, 0);
    group(out->col, n, 3, 1, zero, 0);
    out->rowCounts[2] = n;
    n = 0;
    group(out->amb, n, 1, 2, zero, 0);
    group(out->amb, n, 2, 3, zero, 0);
    group(out->amb, n, 3, 2, zero, 0);
    out->rowCounts[3] = n;
    n = 0;
    group(out->att, n, 1, 3, Math::Vector4{1, 0, 0, 0}, 0);
    group(out->att, n, 2, 4, Math::Vector4{1, 0, 0, 0}, 0);
    out->rowCounts[4] = n;
    n = 0;
    group(out->cos, n, 2, 5, zero, 0);
    out->rowCounts[5] = n;

    float scalars[kLightConstantCapacity[6] * kScalesPerRow];
    uint32_t s = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t slot = 0; slot < limits[k]; ++slot, ++s)
            scalars[s] = slot < kinds[k].base && kinds[k].scales != nullptr ? kinds[k].scales[slot] : 1.0f;
    }
    for (uint32_t rest = s; rest < kLightConstantCapacity[6] * kScalesPerRow; ++rest)
        scalars[rest] = 1.0f;
    std::memcpy(out->occ, scalars, sizeof(out->occ));
    out->rowCounts[6] = (s + kScalesPerRow - 1) / kScalesPerRow;
}

namespace {

void SendLightRows(CShaderParameterSet& light, const CShaderParameterSet& arrays, CDisplayListContext* list,
                   const S_LIGHT_CONSTANT_ROWS& rows)
{
    if (list == nullptr)
        return;
    const Math::Vector4* data[kLightConstantArrays] = {rows.dir, rows.pos, rows.col, rows.amb,
                                                       rows.att, rows.cos, rows.occ};
    const bool changed = arrays.m_dirtyMask != 0;
    for (uint32_t a = 0; a < kLightConstantArrays; ++a) {
        const int32_t index = kFirstLightArrayParameter + static_cast<int32_t>(a);
        const uint64_t bit = CShaderParameterSet::DirtyBit(index);
        if ((light.m_useMask & bit) != 0 && (changed || (light.m_dirtyMask & bit) != 0))
            light.UploadDirect(*list, index, rows.rowCounts[a], data[a]);
    }
}

}  // namespace

void CRenderContext::UpdateLightParameters(const uint32_t lightBlock[4])
{
    S_LIGHT_CONSTANT_ROWS rows;
    BuildLightRows(lightBlock, nullptr, 0, &rows);
    SendLightRows(*m_sets[kSetLight], *m_sets[kSetLightArray], m_list, rows);
}

void CRenderContext::BuildLightConstants(const uint32_t lightBlock[4], const Math::Matrix44& transform,
                                         int32_t normalize)
{
    S_LIGHT_CONSTANT_ROWS rows;
    BuildLightRows(lightBlock, &transform, normalize, &rows);
    SendLightRows(*m_sets[kSetLight], *m_sets[kSetLightArray], m_list, rows);
}

}  // namespace qmgl
