#include "qmgl/scl/shader/layout_shader_drawer.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/filter_draw_item.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_resource_slots.h"

namespace qmgl::scl {

CLayoutShaderDrawer* CLayoutShaderDrawer::Create(IMemoryAllocator* allocator, CLayoutShader* shader)
{
    if (allocator == nullptr || shader == nullptr)
        return nullptr;
    void* memory =
        allocator->AllocateAlignedCleared(sizeof(CLayoutShaderDrawer), alignof(CLayoutShaderDrawer), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return new (memory) CLayoutShaderDrawer(allocator, shader);
}

CLayoutShaderDrawer::CLayoutShaderDrawer(IMemoryAllocator* allocator, CLayoutShader* shader)
    : m_allocator(allocator), m_shader(shader)
{
    SetReferenceCount(0);
    m_shader->AddReference();
}

CLayoutShaderDrawer::~CLayoutShaderDrawer()
{
    if (m_shader != nullptr)
        m_shader->ReleaseReference();
    m_shader = nullptr;
}

void CLayoutShaderDrawer::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutShaderDrawer();
    allocator->Free(this);
}

void CLayoutShaderDrawer::BindCamera(const S_CAMERA* camera)
{
    if (camera != nullptr)
        SetViewProjection(camera->viewProjection);
}

void CLayoutShaderDrawer::SetTargetSize(int32_t width, int32_t height) { m_shader->SetTargetSize(width, height); }

void CLayoutShaderDrawer::ResetColorScale()
{
    // The render context keeps no colour scale of its own: the layout's
    // colours reach the shader through its vertices.
}

void CLayoutShaderDrawer::SelectMode(int32_t mode, bool first, bool second)
{
    switch (mode) {
    case kLayoutModeQuad: m_shader->SetMode0With(first ? 1 : 0, second ? 1 : 0); break;
    case kLayoutModeMesh: m_shader->SetMode0(); break;
    case kLayoutModeBlur: m_shader->SetMode1(first ? 1 : 0); break;
    case kLayoutModeEffect: m_shader->SetMode3(); break;
    case kLayoutModeAntialias: m_shader->SetMode4(); break;
    case kLayoutModeRadialBlur: m_shader->SetMode5(); break;
    case kLayoutModeDepthOfField: m_shader->SetMode6(); break;
    default: break;
    }
}

bool CLayoutShaderDrawer::Begin()
{
    if (!m_shader->Begin())
        return false;
    m_shader->BeginPasses();
    m_began = 1;
    return true;
}

bool CLayoutShaderDrawer::BeginPass(uint32_t pass) { return m_shader->BeginPass(static_cast<int32_t>(pass)); }

void CLayoutShaderDrawer::EndPass() { m_shader->EndPass(); }

void CLayoutShaderDrawer::End()
{
    if (m_began == 0)
        return;
    m_began = 0;
    m_shader->EndPasses();
    m_shader->End();
}

void CLayoutShaderDrawer::WriteConstantRows(uint32_t firstRow, const Math::Vector4* rows, uint32_t count)
{
    for (uint32_t i = 0; i < count && firstRow < kRowCount && count <= kRowCount - firstRow; ++i)
        m_rows[firstRow + i] = rows[i];
}

void CLayoutShaderDrawer::SetMaterial(float saturation, float gamma, const float gains[3])
{
    m_shader->SetSaturation(saturation);
    m_shader->SetGamma(gamma);
    for (uint32_t i = 0; i < 3; ++i)
        m_gains[i] = gains != nullptr ? gains[i] : 0.0f;
}

void CLayoutShaderDrawer::SetViewProjection(const Math::Matrix44& viewProjection)
{
    m_viewProjection = viewProjection;
    if (CRenderContext* context = m_shader->GetRenderContext())
        context->SetViewProjection(viewProjection);
}

void CLayoutShaderDrawer::SetOverlay(const void* target, const int32_t clip[4], bool subArea)
{
    m_shader->SetOverlay(subArea, clip, static_cast<CTextureObject*>(const_cast<void*>(target)));
}

void CLayoutShaderDrawer::SetTextures(const S_LAYOUT_TEXTURE_BINDING& binding, const void* const* table,
                                      uint32_t tableCount)
{
    const int32_t count = binding.count < 0 ? 0 : (binding.count > 3 ? 3 : binding.count);
    uint32_t slots = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = binding.tableIndex[i];
        const auto* texture = table != nullptr && index >= 0 && static_cast<uint32_t>(index) < tableCount
                                  ? static_cast<const CTextureObject*>(table[index])
                                  : nullptr;
        m_shader->SetResourceSlot(binding.slot[i], texture != nullptr ? &texture->Record() : nullptr);
        if (binding.slot[i] >= 0 && binding.slot[i] < 32)
            slots |= 1u << binding.slot[i];
    }
    // A slot an earlier item filled and this one does not name would hand
    // that item's texture to every later draw, long after its layout (and
    // the texture with it) may be gone: it goes back to unassigned.
    for (uint32_t stale = m_textureSlots & ~slots; stale != 0; stale &= stale - 1)
        m_shader->SetResourceSlot(__builtin_ctz(stale), UnassignedResourceSlot());
    m_textureSlots = slots;
}

void CLayoutShaderDrawer::ApplyParameters() { m_shader->ApplyParameters(); }

void CLayoutShaderDrawer::SetFilter(int32_t mode, const void* source, const int32_t rect[4], const float* values,
                                    uint32_t count)
{
    m_shader->SetThirdTexture(static_cast<CTextureObject*>(const_cast<void*>(source)));
    if (rect != nullptr)
        m_shader->SetRectangle(rect[0], rect[1], rect[2], rect[3]);
    float v[5] = {};
    for (uint32_t i = 0; i < count && i < 5 && values != nullptr; ++i)
        v[i] = values[i];
    switch (mode) {
    case kFilterConstants: m_shader->SetFxaa(v[0], v[1], v[2], v[3]); break;
    case kFilterSamples: m_shader->SetRadialBlur(v[0], v[1]); break;
    case kFilterSpread:
        m_shader->SetFocalDepth(v[0]);
        m_shader->SetDepthOfField(v[1], v[2], v[3], v[4]);
        break;
    default: break;
    }
}

void CLayoutShaderDrawer::SetBlur(const int32_t rect[4], float sigma, bool regionFlag, float texelScale)
{
    m_shader->SetRectangle(rect[0], rect[1], rect[2], rect[3]);
    m_shader->SetGaussianSigma(sigma);
    m_shader->SetTexelScale(texelScale);
    m_shader->SetBlurRegion(regionFlag);
}

void CLayoutShaderDrawer::BindBlurTexture(bool work)
{
    const CTextureObject* texture = work ? m_shader->GetWorkTexture() : m_shader->GetSourceTexture();
    m_shader->SetResourceSlot(0, texture != nullptr ? &texture->Record() : nullptr);
}

void CLayoutShaderDrawer::NotifyAccessory(int32_t kind, const void* data, void* object)
{
    m_shader->NotifyAccessories(kind, data, object);
}

}  // namespace qmgl::scl
