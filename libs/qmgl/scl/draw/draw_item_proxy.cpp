#include "qmgl/scl/draw/draw_item_proxy.h"

#include <cmath>

#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

namespace {

constexpr float kAlphaMax = 255.0f;

void SetIdentity(Math::Matrix44* m)
{
    *m = Math::Matrix44{};
    m->r[0].x = 1.0f;
    m->r[1].y = 1.0f;
    m->r[2].z = 1.0f;
    m->r[3].w = 1.0f;
}

}  // namespace

CDrawItemProxy::CDrawItemProxy() { SetIdentity(&m_matrix); }

void CDrawItemProxy::Set(int32_t variant, const ITextBoxDrawItem* textBox)
{
    m_inner = textBox;
    m_texture = {nullptr, nullptr};
    if (textBox == nullptr) {
        SetIdentity(&m_matrix);
        return;
    }
    if (!textBox->DrawsFromTextTarget()) {
        textBox->GetTexture(0, &m_texture);
        m_texture.texture = variant == kFirstPart ? textBox->GetFirstPartTexture() : textBox->GetSecondPartTexture();
    }
    const Math::Matrix44* world = textBox->GetWorldMatrix();
    if (world != nullptr)
        m_matrix = *world;
    else
        SetIdentity(&m_matrix);
    if (variant != kFirstPart)
        return;
    float layout[4] = {};
    textBox->GetPartLayout(layout);
    // std::round takes halves away from 0.
    const float x = std::round(layout[0] * layout[1]);
    const float y = -std::round(layout[2] * layout[3]);
    // Translation by (x, y, 0) before the world matrix: only row 3 moves.
    Math::Vector4& t = m_matrix.r[3];
    const Math::Vector4& a = m_matrix.r[0];
    const Math::Vector4& b = m_matrix.r[1];
    t = Math::Vector4{t.x + x * a.x + y * b.x, t.y + x * a.y + y * b.y, t.z + x * a.z + y * b.z,
                      t.w + x * a.w + y * b.w};
}

int32_t CDrawItemProxy::GetDrawKind() const { return m_inner != nullptr ? m_inner->GetDrawKind() : kDrawKindQuad; }
bool CDrawItemProxy::IsMasked() const { return m_inner != nullptr && m_inner->IsMasked(); }
int32_t CDrawItemProxy::GetMaskNumber() const { return m_inner != nullptr ? m_inner->GetMaskNumber() : -1; }

float CDrawItemProxy::GetAlphaScale() const
{
    if (m_inner == nullptr)
        return 1.0f;
    S_NODE_RENDER_STATE state{};
    m_inner->GetRenderState(&state);
    return static_cast<float>(state.alpha) / kAlphaMax;
}

bool CDrawItemProxy::GetDrawOption() const { return m_inner != nullptr && m_inner->GetDrawOption(); }

void CDrawItemProxy::GetShaderParameters(SShaderParameters* out) const
{
    if (m_inner != nullptr)
        m_inner->GetShaderParameters(out);
    else
        SShaderParameters::Init(out);
}

void CDrawItemProxy::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    if (m_inner != nullptr)
        m_inner->GetRenderState(out);
    else
        *out = S_NODE_RENDER_STATE{};
}

void CDrawItemProxy::GetTexture(uint32_t, S_DRAW_TEXTURE_REF* out) const { *out = m_texture; }

void CDrawItemProxy::GetTextureScale(float out[2]) const
{
    out[0] = 1.0f;
    out[1] = 1.0f;
    if (m_inner != nullptr)
        m_inner->GetTextureScale(out);
}

uint8_t CDrawItemProxy::GetQuadFlag() const { return m_inner != nullptr ? m_inner->GetQuadFlag() : 0; }
int32_t CDrawItemProxy::GetQuadKind() const { return m_inner != nullptr ? m_inner->GetQuadKind() : kQuadPlain; }
int32_t CDrawItemProxy::GetQuadExtra() const { return m_inner != nullptr ? m_inner->GetQuadExtra() : 0; }

}  // namespace qmgl::scl
