// Pane transforms: how translation, rotation, scale, size and anchors become
// the local and world matrices, how changes travel down the tree with the
// least work, keep-world re-parenting, the screen rectangle and the small
// per-update state.
#include <cmath>
#include <limits>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_euler.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;

bool Differs(float a, float b)
{
    return !(std::fabs(a - b) <= kPaneEpsilon);
}

bool AboutOne(float scale)
{
    return scale >= 1.0f - kPaneEpsilon && scale <= 1.0f + kPaneEpsilon;
}

Math::Matrix44 TranslationMatrix(const Math::Vector4& offset)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Math::Vector4{offset.x, offset.y, offset.z, 1.0f};
    return m;
}

// A float truncated towards 0 into the int16 range; NaN gives 0.
int16_t ToInt16(float value)
{
    // The plain conversion is undefined for NaN and for values out of range.
    if (std::isnan(value))
        return 0;
    if (value >= 32767.0f)
        return std::numeric_limits<int16_t>::max();
    if (value <= -32768.0f)
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value);
}

// A screen coordinate truncated towards 0; NaN gives 0, huge values clamp.
int32_t ToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

Math::Vector4 GetParentAnchorOffset(const CPane& parent, const CPane& child)
{
    const float w = static_cast<float>(parent.GetWidth());
    const float h = static_cast<float>(parent.GetHeight());
    const uint32_t horizontal = child.GetParentAnchor() >> 4;
    const uint32_t vertical = child.GetParentAnchor() & 0x0F;
    Math::Vector4 offset;
    if (horizontal == 0)
        offset.x = -w / 2.0f;
    else if (horizontal == 2)
        offset.x = w / 2.0f;
    if (vertical == 0)
        offset.y = h / 2.0f;
    else if (vertical == 2)
        offset.y = -h / 2.0f;
    return offset;
}

Math::Vector4 CPane::GetTranslation() const
{
    return m_localMatrix != nullptr ? m_localMatrix->r[3] : Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void CPane::SetTranslation(float x, float y, float z)
{
    Math::Vector4& t = m_localMatrix->r[3];
    if (!Differs(t.x, x) && !Differs(t.y, y) && !Differs(t.z, z))
        return;
    t = Math::Vector4{x, y, z, 1.0f};
    m_flags |= kPaneTranslationDirty;
}

void CPane::SetRotation(float x, float y, float z)
{
    if (!Differs(m_rotation.x, x) && !Differs(m_rotation.y, y) && !Differs(m_rotation.z, z))
        return;
    m_rotation = Math::Vector4{x, y, z, 0.0f};
    m_flags = (m_flags & ~kPaneLocalComposed) | kPaneRotScaleDirty;
}

void CPane::SetScale(float x, float y)
{
    if (!Differs(m_scaleX, x) && !Differs(m_scaleY, y))
        return;
    m_scaleX = x;
    m_scaleY = y;
    m_flags = (m_flags & ~kPaneLocalComposed) | kPaneRotScaleDirty;
}

void CPane::SetSize(int16_t width, int16_t height)
{
    m_width = width;
    m_height = height;
}

void CPane::SetBaseSize(float width, float height)
{
    m_baseWidth = width;
    m_baseHeight = height;
}

void CPane::ComposeLocalMatrix()
{
    const Math::Vector4 translation = m_localMatrix->r[3];
    Math::Quaternion q;
    EulerDegreesToQuaternion(&q, m_rotation);
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    Math::Matrix44& m = *m_localMatrix;
    m.r[0] = Math::Vector4{(1.0f - q.y * y2 - q.z * z2) * m_scaleX, (q.x * y2 + q.w * z2) * m_scaleX,
                           (q.x * z2 - q.w * y2) * m_scaleX, 0.0f};
    m.r[1] = Math::Vector4{(q.x * y2 - q.w * z2) * m_scaleY, (1.0f - q.z * z2 - q.x * x2) * m_scaleY,
                           (q.y * z2 + q.w * x2) * m_scaleY, 0.0f};
    m.r[2] = Math::Vector4{q.x * z2 + q.w * y2, q.y * z2 - q.w * x2, 1.0f - q.x * x2 - q.y * y2, 0.0f};
    m.r[3] = Math::Vector4{translation.x, translation.y, translation.z, 1.0f};
    m_flags = (m_flags | kPaneLocalComposed) & ~kPaneWorldValid;
}

int32_t CPane::UpdateMatrix(const Math::Matrix44* extra, bool skipParent)
{
    if (!skipParent && m_parent != nullptr)
        m_parent->UpdateMatrix(nullptr, false);
    if ((m_flags & kPaneLocalComposed) == 0)
        ComposeLocalMatrix();
    if ((m_flags & kPaneWorldValid) != 0 &&
        ((m_flags & (kPaneRotScaleDirty | kPaneParentRotScaleChanged)) != 0 ||
         ((m_flags & kPaneRotated) != 0 && (m_flags & kPaneTranslationDirty) != 0)))
        m_flags &= ~kPaneWorldValid;

    Math::Matrix44& world = *m_worldMatrix;
    const Math::Vector4 local = m_localMatrix->r[3];
    int32_t result = 0;
    if ((m_flags & kPaneWorldValid) != 0 && extra == nullptr) {
        if ((m_flags & (kPaneTranslationDirty | kPaneParentTranslationChanged)) != 0) {
            // Translation only: move by deltas, no matrix product. Exact while
            // no ancestor is rotated (Rotated sends such panes the full way).
            result = 2;
            if (m_parent != nullptr) {
                const Math::Vector4 parent = m_parent->m_worldMatrix->r[3];
                float dx = local.x - m_cachedLocalTranslation.x;
                float dy = local.y - m_cachedLocalTranslation.y;
                const float dz = local.z - m_cachedLocalTranslation.z;
                if (!AboutOne(m_parent->m_worldScaleX) || !AboutOne(m_parent->m_worldScaleY)) {
                    dx *= m_parent->m_worldScaleX;
                    dy *= m_parent->m_worldScaleY;
                }
                world.r[3].x += dx + (parent.x - m_cachedParentTranslation.x);
                world.r[3].y += dy + (parent.y - m_cachedParentTranslation.y);
                world.r[3].z += dz + (parent.z - m_cachedParentTranslation.z);
                m_cachedParentTranslation = Math::Vector4{parent.x, parent.y, parent.z, 1.0f};
                m_cachedLocalTranslation = Math::Vector4{local.x, local.y, local.z, 1.0f};
            } else {
                world.r[3] = Math::Vector4{local.x, local.y, local.z, world.r[3].w};
            }
        }
    } else {
        result = 1;
        if (m_parent != nullptr) {
            m_worldScaleX = m_parent->m_worldScaleX * m_scaleX;
            m_worldScaleY = m_parent->m_worldScaleY * m_scaleY;
            const Math::Matrix44 anchored =
                Math::MatrixMultiply(*m_localMatrix, TranslationMatrix(GetParentAnchorOffset(*m_parent, *this)));
            world = Math::MatrixMultiply(anchored, *m_parent->m_worldMatrix);
            const Math::Vector4 parent = m_parent->m_worldMatrix->r[3];
            m_cachedParentTranslation = Math::Vector4{parent.x, parent.y, parent.z, 1.0f};
            m_cachedLocalTranslation = Math::Vector4{local.x, local.y, local.z, 1.0f};
        } else {
            m_worldScaleX = m_scaleX;
            m_worldScaleY = m_scaleY;
            world = *m_localMatrix;
        }
        if (extra != nullptr)
            world = Math::MatrixMultiply(world, *extra);
        m_flags |= kPaneWorldValid;
    }

    constexpr uint32_t kMoved = kPaneTranslationDirty | kPaneParentTranslationChanged;
    constexpr uint32_t kTurned = kPaneRotScaleDirty | kPaneParentRotScaleChanged;
    if (!m_children.IsEmpty() && (result == 1 || (m_flags & (kMoved | kTurned)) != 0)) {
        for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
            CPane* child = *m_children.At(i);
            child->SetFlags(kPaneParentTranslationChanged, (m_flags & kMoved) != 0);
            child->SetFlags(kPaneParentRotScaleChanged, (m_flags & kTurned) != 0);
            if (result == 1)
                child->m_flags &= ~kPaneWorldValid;
        }
    }
    m_flags &= ~(kMoved | kTurned);
    return result;
}

void CPane::UpdateMatrixTree(const Math::Matrix44* extra, bool skipParent)
{
    UpdateMatrix(extra, skipParent);
    UpdateChildMatrices(IsVisibleInTree());
}

void CPane::UpdateChildMatrices(bool visible)
{
    // Visibility is handed down instead of walking to the root for every pane.
    CPane* const* children = m_children.Data();
    const uint32_t count = m_children.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CPane* child = children[i];
        if (visible || (child->m_flags & kPaneWorldValid) == 0) {
            child->UpdateMatrix(nullptr, true);
            child->UpdateChildMatrices(visible && (child->m_flags & kPaneHidden) == 0);
        }
    }
}

void CPane::KeepWorldFor(CPane* child)
{
    if ((m_flags & kPaneWorldValid) == 0)
        UpdateMatrix(nullptr, false);
    // The local rows must be current too: they stand for the child's placement.
    if ((child->m_flags & (kPaneWorldValid | kPaneLocalComposed)) != (kPaneWorldValid | kPaneLocalComposed))
        child->UpdateMatrix(nullptr, false);

    const Math::Matrix44 frame =
        Math::MatrixMultiply(TranslationMatrix(GetParentAnchorOffset(*this, *child)), *m_worldMatrix);
    Math::Matrix44 local = Math::MatrixMultiply(*child->m_localMatrix, Math::MatrixInverse(nullptr, frame));

    float scales[4];
    GetAxisScales3D(scales, local);
    Math::Matrix44 rotation = local;
    for (int row = 0; row < 3; ++row) {
        if (scales[row] != 0.0f)
            rotation.r[row] = rotation.r[row] * (1.0f / scales[row]);
    }
    Math::Vector4 radians;
    MatrixToEulerXYZ(&radians, rotation);
    const Math::Vector4 degrees{radians.x * kRadiansToDegrees, radians.y * kRadiansToDegrees,
                                radians.z * kRadiansToDegrees, 0.0f};

    child->SetTranslation(local.r[3].x, local.r[3].y, local.r[3].z);
    child->SetRotation(degrees.x, degrees.y, degrees.z);
    // The Z scale has no place in a pane and is dropped.
    child->SetScale(scales[0], scales[1]);
}

S_SCREEN_RECT CPane::GetScreenRect()
{
    Math::Vector4 position;
    float scaleX = m_scaleX;
    float scaleY = m_scaleY;
    if (m_parent != nullptr) {
        UpdateMatrix(nullptr, false);
        position = m_worldMatrix->r[3];
        scaleX = m_worldScaleX;
        scaleY = m_worldScaleY;
    } else {
        position = GetTranslation();
    }
    const int16_t w = ToInt16(static_cast<float>(m_width) * scaleX);
    const int16_t h = ToInt16(static_cast<float>(m_height) * scaleY);
    int32_t ox = 0;
    int32_t oy = 0;
    switch (m_origin >> 4) {
    case 1: ox = static_cast<int32_t>(static_cast<float>(w) * -0.5f); break;
    case 2: ox = -w; break;
    default: break;
    }
    switch (m_origin & 0x0F) {
    case 1: oy = static_cast<int32_t>(static_cast<float>(h) * -0.5f); break;
    case 2: oy = -h; break;
    default: break;
    }
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    if (m_layout != nullptr) {
        screenWidth = static_cast<float>(m_layout->GetScreenWidth());
        screenHeight = static_cast<float>(m_layout->GetScreenHeight());
    }
    return S_SCREEN_RECT{ToInt32(screenWidth * 0.5f + position.x) + ox, ToInt32(screenHeight * 0.5f - position.y) + oy,
                         w, h};
}

void CPane::Update(const Math::Vector4* viewPoint, float /*step*/)
{
    if (const SRenderState* state = GetAlphaRecord(0)) {
        const uint8_t own = state->alpha;
        if (m_parent != nullptr && (m_parent->m_flags & kPaneInheritAlpha) != 0) {
            const float product = (static_cast<float>(m_parent->m_effectiveAlpha) / 255.0f) *
                                  (static_cast<float>(own) / 255.0f) * 255.0f;
            m_effectiveAlpha = static_cast<uint8_t>(product);
        } else {
            m_effectiveAlpha = own;
        }
    }
    const Math::Vector4 position = m_worldMatrix->r[3];
    if (viewPoint != nullptr) {
        const float dx = position.x - viewPoint->x;
        const float dy = position.y - viewPoint->y;
        const float dz = position.z - viewPoint->z;
        m_depthKey = std::sqrt(dx * dx + dy * dy + dz * dz);
    } else {
        m_depthKey = -position.z;
    }
    const bool rotated = std::fabs(m_rotation.x) > kPaneEpsilon || std::fabs(m_rotation.y) > kPaneEpsilon ||
                         std::fabs(m_rotation.z) > kPaneEpsilon ||
                         (m_parent != nullptr && (m_parent->m_flags & kPaneRotated) != 0);
    SetFlags(kPaneRotated, rotated);
    const bool scaled = !AboutOne(m_scaleX) || !AboutOne(m_scaleY) ||
                        (m_parent != nullptr && (m_parent->m_flags & kPaneScaled) != 0);
    SetFlags(kPaneScaled, scaled);
    m_flags &= ~kPaneDrawn;
}

void CPane::UpdateTree(const Math::Vector4* viewPoint, float step)
{
    Update(viewPoint, step);
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        (*m_children.At(i))->UpdateTree(viewPoint, step);
}

int32_t CPane::CompareDepth(const CPane* a, const CPane* b)
{
    if (!Differs(a->m_depthKey, b->m_depthKey))
        return 0;
    return a->m_depthKey > b->m_depthKey ? 1 : 2;
}

}  // namespace qmgl::scl
