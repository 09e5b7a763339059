// The setters the layout's blur drives the mip-chain blur with (see the
// header for how its names map onto the chain, source and alternate).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/classes/mip_chain_blur_shader.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

constexpr uint32_t kLayoutBlurModeWord = 0;
constexpr uint32_t kLayoutBlurTapWord = 1;
// The parameter that carries the projection pair and the per-level values.
constexpr int32_t kLayoutBlurLevelParameter = 3;

// The levels of `texture` that take part: at most its mip count and the 16
// level slots (modes 2 and 3 read the per-level values up to count - 1).
uint32_t ClampLevelCount(const CTexture* texture, uint32_t count)
{
    if (texture == nullptr)
        return 0;
    return std::min({count, texture->Record().MipCount(), kMipChainMaxLevels});
}

}  // namespace

bool CMipChainBlurShader::SetSourceTexture(CTexture* texture, uint32_t count)
{
    count = ClampLevelCount(texture, count);
    if (texture == m_chain && count == m_levelCount)
        return true;
    ReleaseLevelTextures();
    CGraphicsDevice* device = GetDevice();
    for (uint32_t level = 0; level + 1 < count; ++level) {
        CTexture* view = device != nullptr ? device->CloneTexture(texture) : nullptr;
        if (view == nullptr)
            return false;
        if (!view->RestrictViewsToMips(level, level)) {
            view->ReleaseReference();
            return false;
        }
        m_levelTextures[level] = view;  // the clone's one reference
    }
    SetTargetChain(texture, count);
    return true;
}

bool CMipChainBlurShader::SetSourceTextureWithViews(CTexture* texture, CTextureObject* const* views, uint32_t count)
{
    count = ClampLevelCount(texture, count);
    if (texture == m_chain && count == m_levelCount)
        return true;
    ReleaseLevelTextures();
    for (uint32_t level = 0; level + 1 < count && views != nullptr; ++level)
        SetLevelTexture(level, views[level]);
    SetTargetChain(texture, count);
    return true;
}

void CMipChainBlurShader::SetProjection(const CCamera& camera)
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    const Math::Vector4 current = ReadParameterVector(set, kLayoutBlurLevelParameter);
    const float focal = 1.0f / std::tan(camera.fieldOfView * 0.5f);
    // The set compares the four values and marks the constant only on a change.
    set->SetVector4(kLayoutBlurLevelParameter, focal, camera.aspect, current.z, current.w);
}

void CMipChainBlurShader::SetMode(int32_t mode)
{
    SetPendingStateWord(*this, kLayoutBlurModeWord, mode);
}

void CMipChainBlurShader::SetTapCount(int32_t count)
{
    SetPendingStateWord(*this, kLayoutBlurTapWord, count);
}

void CMipChainBlurShader::SetSpread(float value)
{
    std::fill(m_variances, m_variances + kMipChainWeightSets, value);
}

void CMipChainBlurShader::SetSpreads(float a, float b, float c, float d)
{
    m_variances[0] = a;
    m_variances[1] = b;
    m_variances[2] = c;
    m_variances[3] = d;
}

void CMipChainBlurShader::SetTargetTexture(CTextureObject* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (m_heldSource != nullptr)
        m_heldSource->ReleaseReference();
    m_heldSource = texture;
    m_source = texture;
}

void CMipChainBlurShader::SetLevelInteger(uint32_t index, int32_t value)
{
    assert(index < kMipChainMaxLevels && "level index past the 16 slots");
    if (index < kMipChainMaxLevels)
        m_levelIntegers[index] = value;
}

void CMipChainBlurShader::SetAllLevelIntegers(int32_t value)
{
    std::fill(m_levelIntegers, m_levelIntegers + kMipChainMaxLevels, value);
}

void CMipChainBlurShader::SetLevelFloat(uint32_t index, float value)
{
    assert(index < kMipChainMaxLevels && "level index past the 16 slots");
    if (index < kMipChainMaxLevels)
        m_levelFloats[index] = value;
}

}  // namespace qmgl
