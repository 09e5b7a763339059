// Animation tracks of a pane: binding curves to animated properties and
// writing sampled values into the pane.
#include <cmath>
#include <cstring>
#include <utility>

#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {
namespace {

// Property ids of the values the pane base writes itself.
constexpr int32_t kPropertyTranslationX = 0;
constexpr int32_t kPropertyRotationX = 3;
constexpr int32_t kPropertyScaleX = 6;
constexpr int32_t kPropertyScaleY = 7;
constexpr int32_t kPropertyWidth = 8;
constexpr int32_t kPropertyAlpha = 10;
constexpr int32_t kPropertyAlphaByte5 = 11;
constexpr int32_t kPropertyFirstCorner = 20;
constexpr int32_t kPropertyFirstTextureTransform = 36;
constexpr int32_t kPropertyFirstPattern = 51;
constexpr int32_t kPropertyFloatPairFirst = 55;
constexpr int32_t kPropertyFirstPairColour = 12;
constexpr int32_t kPropertyScalar = 57;
constexpr int32_t kPropertyFirstSetColour = 58;
// The kind records behind categories 8 and 9, by slot number.
constexpr int32_t kEffectRecordSlot = 28;
constexpr int32_t kFilterRecordSlot = 30;
constexpr int32_t kCategoryEffect = 8;
constexpr int32_t kCategoryFilter = 9;
constexpr int32_t kCategoryPairValue = 10;
// Texture-transform properties per texture map.
constexpr int32_t kTextureTransformStride = 5;
// The kind record slot of the sub-animation list.
constexpr int32_t kSubAnimationSlot = 45;
// Visibility values are thresholded with this bias, never interpolated.
constexpr double kVisibilityBias = 1.1920929e-5;

enum Category : int32_t {
    kTransform = 0,
    kSize = 1,
    kMaterial = 2,
    kVertexColour = 3,
    kTextureTransform = 4,
    kTexturePattern = 5,
    kVisibility = 6,
    kColourSet = 7,
};

// Writes `value` into the float that follows the first 32-bit word of a kind record.
void WriteSecondField(void* record, float value)
{
    if (record != nullptr)
        std::memcpy(static_cast<unsigned char*>(record) + sizeof(uint32_t), &value, sizeof(value));
}

bool OutsideEpsilon(float a, float b)
{
    return !(std::fabs(a - b) <= kPaneEpsilon);
}

// A value of 0-1 as a colour byte, clamped.
uint8_t ToByte(double value)
{
    const double scaled = value * 255.0;
    if (scaled >= 255.0)
        return 255;
    return scaled > 0.0 ? static_cast<uint8_t>(scaled) : 0;
}

// A size truncated towards 0 and held in 16 bits; NaN and values outside
// 32 bits give 0 instead of an undefined conversion.
int16_t ToSize(double value)
{
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

uint32_t ReplaceChannel(uint32_t colour, int32_t channel, uint8_t value)
{
    const uint32_t shift = static_cast<uint32_t>(channel & 3) * 8;
    return (colour & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

// Whether one track passes the enables.
bool IsEnabled(const S_ANIMATION_ENABLES& enables, int32_t category, int32_t property)
{
    switch (category) {
    case kTransform:
    case kSize:
    case kMaterial:
    case kVertexColour:
        return enables.categories[category];
    case kTextureTransform:
        if (property >= kPropertyFloatPairFirst)
            return enables.textureTransforms[3];
        return enables.textureTransforms[(property - kPropertyFirstTextureTransform) / kTextureTransformStride];
    case kTexturePattern:
        return enables.texturePatterns[property - kPropertyFirstPattern];
    case kVisibility:
        return enables.visibility;
    default:
        return category >= 7 && category <= 10 && enables.laterCategories[category - 7];
    }
}

// Texture-map transforms: per map d, properties 36 + 5d translate U, 37 + 5d
// translate V, 38 + 5d scale U, 39 + 5d scale V, 40 + 5d rotation.
void ApplyTextureTransform(CPane* pane, int32_t target, int32_t property, float value)
{
    const int32_t offset = property - kPropertyFirstTextureTransform;
    CTextureSlot* slot = pane->GetTextureSlot(offset / kTextureTransformStride, target);
    S_TEXTURE_MAP* map = slot != nullptr ? slot->GetMap() : nullptr;
    if (map == nullptr)
        return;
    switch (offset % kTextureTransformStride) {
    case 0: map->translate[0] = value; break;
    case 1: map->translate[1] = value; break;
    case 2: map->scale[0] = value; break;
    case 3: map->scale[1] = value; break;
    default: map->rotate[2] = value; break;
    }
}

// Pattern switching: the value picks a pattern of the map's slot. A value
// outside the pattern list (or NaN) is ignored rather than converted.
void ApplyTexturePattern(CPane* pane, int32_t target, int32_t property, double value)
{
    CTextureSlot* slot = pane->GetTextureSlot(property - kPropertyFirstPattern, target);
    if (slot == nullptr || !(value >= 0.0 && value < static_cast<double>(slot->GetPatternCount())))
        return;
    S_RESOURCE_VALUE* pattern = slot->GetPattern(static_cast<uint32_t>(value));
    if (pattern != slot->GetTextureHandle())
        slot->SetTextureHandle(pattern, 0, 0);
}

}  // namespace

S_ANIMATION_ENABLES S_ANIMATION_ENABLES::All()
{
    S_ANIMATION_ENABLES all{};
    for (bool& on : all.categories)
        on = true;
    for (bool& on : all.textureTransforms)
        on = true;
    for (bool& on : all.texturePatterns)
        on = true;
    all.visibility = true;
    all.subAnimations = true;
    all.firstItem = 0;
    all.lastItem = 9999;
    for (bool& on : all.laterCategories)
        on = true;
    return all;
}

bool CPane::BindCurve(int32_t property, CAnimationCurve* curve, bool replace, int32_t target)
{
    // The kind arrives as a signed byte from the package: a value outside
    // the property table would index past it.
    const int32_t category = GetPropertyCategory(property);
    if (curve == nullptr || category < 0 || !HasAnimationTarget(target, category))
        return false;
    if (!replace && FindBinding(target, property) != nullptr)
        return false;
    curve->AddReference();
    return SetBinding(target, property, curve);
}

bool CPane::SetBinding(int32_t target, int32_t property, CAnimationCurve* curve)
{
    for (uint32_t i = m_tracks.GetCount(); i-- > 0;) {
        S_ANIMATION_TRACK& track = *m_tracks.At(i);
        if (track.target != target || track.property != property)
            continue;
        CAnimationCurve* old = track.curve;
        track.curve = curve;
        if (old != nullptr)
            old->ReleaseReference();
        return true;
    }
    const S_ANIMATION_TRACK track{curve, target, static_cast<int16_t>(property), 0};
    if (m_tracks.Add(track))
        return true;
    // No room: the reference handed in would otherwise never be dropped.
    if (curve != nullptr)
        curve->ReleaseReference();
    return false;
}

const S_ANIMATION_TRACK* CPane::FindBinding(int32_t target, int32_t property) const
{
    for (uint32_t i = m_tracks.GetCount(); i-- > 0;) {
        const S_ANIMATION_TRACK* track = m_tracks.At(i);
        if (track->target == target && track->property == property)
            return track;
    }
    return nullptr;
}

void CPane::ApplyAnimation(float frame, const S_ANIMATION_ENABLES& enables)
{
    for (uint32_t i = 0; i < m_tracks.GetCount(); ++i) {
        const S_ANIMATION_TRACK track = *m_tracks.At(i);
        const int32_t category = GetPropertyCategory(track.property);
        if (category < 0 || !IsEnabled(enables, category, track.property))
            continue;
        if (track.curve == nullptr || track.curve->GetKeyCount() == 0)
            continue;
        ApplyAnimatedValue(track.target, category, track.property, track.curve->Sample(frame));
        CountAnimatedValue(category);
    }
    if (!enables.subAnimations)
        return;
    auto* list = static_cast<ISubAnimationList*>(GetKindRecord(kSubAnimationSlot, 0));
    const uint32_t count = list != nullptr ? list->GetSubAnimationCount() : 0;
    if (count == 0)
        return;
    int64_t first = enables.firstItem < 0 ? 0 : enables.firstItem;
    int64_t last = enables.lastItem < 0 ? 0 : enables.lastItem;
    if (first > last)
        std::swap(first, last);
    const int64_t end = last + 1 < int64_t{count} ? last + 1 : int64_t{count};
    for (int64_t i = first; i < end; ++i) {
        list->SelectSubAnimation(static_cast<uint32_t>(i));
        list->ApplySubAnimation(frame);
    }
}

void CPane::ApplyAnimatedValue(int32_t target, int32_t category, int32_t property, double value)
{
    const auto v = static_cast<float>(value);
    switch (category) {
    case kTransform:
        if (property < kPropertyRotationX) {
            const int32_t axis = property - kPropertyTranslationX;
            const float factor = axis == 0 ? m_translationFactor.x : axis == 1 ? m_translationFactor.y
                                                                               : m_translationFactor.z;
            Math::Vector4 t = GetTranslation();
            float* component = axis == 0 ? &t.x : axis == 1 ? &t.y : &t.z;
            if (OutsideEpsilon(*component, v * factor)) {
                *component = v * factor;
                m_localMatrix->r[3] = Math::Vector4{t.x, t.y, t.z, 1.0f};
                m_flags |= kPaneTranslationDirty;
            }
        } else {
            float* stored = property == kPropertyScaleX   ? &m_scaleX
                            : property == kPropertyScaleY ? &m_scaleY
                            : property == kPropertyRotationX ? &m_rotation.x
                            : property == kPropertyRotationX + 1 ? &m_rotation.y
                                                                 : &m_rotation.z;
            if (OutsideEpsilon(*stored, v)) {
                *stored = v;
                m_flags = (m_flags & ~kPaneLocalComposed) | kPaneRotScaleDirty;
            }
        }
        break;
    case kSize:
        if (property == kPropertyWidth)
            m_width = ToSize(static_cast<double>(m_baseWidth) * value);
        else
            m_height = ToSize(static_cast<double>(m_baseHeight) * value);
        break;
    case kMaterial:
        if (property == kPropertyAlpha || property == kPropertyAlphaByte5) {
            if (SRenderState* state = GetAlphaRecord(target)) {
                if (property == kPropertyAlpha)
                    state->alpha = ToByte(value);
                else
                    state->byte5 = ToByte(value);
            }
        }
        if (property == kPropertyScalar) {
            if (float* scalar = GetScalarRecord(target))
                *scalar = v;
        } else if (property >= kPropertyFirstPairColour && property < kPropertyFirstPairColour + 8) {
            if (SShaderParameters* pair = GetColorPairRecord(target)) {
                const int32_t index = (property - kPropertyFirstPairColour) / 4;
                pair->colours[index] =
                    ReplaceChannel(pair->colours[index], (property - kPropertyFirstPairColour) % 4, ToByte(value));
            }
        }
        break;
    case kVertexColour: {
        const int32_t corner = (property - kPropertyFirstCorner) / 4;
        const int32_t channel = (property - kPropertyFirstCorner) % 4;
        SetVertexColor(corner, ReplaceChannel(GetVertexColor(corner), channel, ToByte(value)));
        break;
    }
    case kVisibility: {
        const double biased = value + kVisibilityBias;
        // Out-of-range values count as hidden rather than converting undefinedly.
        const bool shown = biased >= 1.0 && biased < 4294967296.0 &&
                           (static_cast<uint64_t>(biased) & 0xFF) != 0;
        SetFlags(kPaneHidden, !shown);
        break;
    }
    case kTextureTransform:
        if (property >= kPropertyFloatPairFirst) {
            if (float* pair = GetFloatPairRecord(target))
                pair[property - kPropertyFloatPairFirst] = v;
            break;
        }
        ApplyTextureTransform(this, target, property, v);
        break;
    case kColourSet:
        // The colour set is the pane's, whatever the target.
        if (uint32_t* set = GetColorSetRecord(0)) {
            const int32_t index = (property - kPropertyFirstSetColour) / 4;
            set[index] = ReplaceChannel(set[index], (property - kPropertyFirstSetColour) % 4, ToByte(value));
            OnColorChanged();
        }
        break;
    case kCategoryEffect:
        WriteSecondField(GetKindRecord(kEffectRecordSlot, target), v);
        break;
    case kCategoryFilter:
        WriteSecondField(GetKindRecord(kFilterRecordSlot, target), v);
        break;
    case kCategoryPairValue:
        if (SShaderParameters* pair = GetColorPairRecord(target))
            pair->value = v;
        break;
    case kTexturePattern:
        ApplyTexturePattern(this, target, property, value);
        break;
    default:
        break;
    }
}

bool CPane::CopyBindings(const CPane& source, bool replace, bool share, int32_t target)
{
    bool copied = false;
    for (int32_t property = 0; property < kPropertyCount; ++property) {
        const int32_t category = GetPropertyCategory(property);
        if (!HasAnimationTarget(target, category) || !source.HasAnimationTarget(target, category))
            continue;
        const S_ANIMATION_TRACK* track = source.FindBinding(target, property);
        if (track == nullptr || track->curve == nullptr)
            continue;
        if (!replace && FindBinding(target, property) != nullptr)
            continue;
        CAnimationCurve* curve = track->curve;
        if (share) {
            curve->AddReference();
        } else {
            if (m_layout == nullptr)
                return false;
            curve = CAnimationCurve::Clone(m_layout->GetObjectAllocator(), *track->curve, m_layout->GetStorageHolder());
            if (curve == nullptr)
                return false;
        }
        if (SetBinding(target, property, curve))
            copied = true;
    }
    return copied;
}

}  // namespace qmgl::scl
