// Rectangle copies that the device's region copy cannot make (different
// sizes, formats or sRGB choices, partial depth): one textured quad through
// the 2D programs into the destination, pushed for the copy alone. The
// caller's state (2D mode and its programs, blending, alpha test, depth,
// pixel slot 0, the constants the 2D transform overwrites, viewport and
// scissor of the set below) is the same afterwards.
#include <cstring>

#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {
namespace {

// Copy samplers: clamp everywhere, point filtering for a 1:1 copy and linear
// filtering for a stretch; comparison function field 3 without the
// comparison bit.
constexpr uint64_t kCopySamplerPoint = 21 | (uint64_t{3} << sampler_key::kComparisonFunc);
constexpr uint64_t kCopySamplerLinear = 5141 | (uint64_t{3} << sampler_key::kComparisonFunc);
// 2D pixel programs: textured, and the caller's slot with a device program.
constexpr uint32_t k2DTexturedSlot = 3;
constexpr uint32_t k2DArrayCopySlot = 6;
constexpr uint32_t k2DDepthCopySlot = 7;
constexpr uint32_t k2DDepthArrayCopySlot = 8;
constexpr uint32_t kCopyVectorBytes = 16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPopAfterCopy = 1;

// What a copy puts aside around its quad: the 2D transform's constant
// vectors and the viewport and scissor 0 of the set below.
struct SavedAround {
    uint8_t vertex[2 * kCopyVectorBytes];
    uint8_t pixel[kCopyVectorBytes];
    bool haveVertex = false;
    bool havePixel = false;
    bool haveBelow = false;
    S_RECT viewport{};
    S_RECT scissor{};
};

// The 2D state a copy changes after Begin2D.
struct Saved2D {
    CVertexProgram* vertexOverride;
    uint32_t pixelIndex;
    CPixelProgram* pixelOverride;
    host::gpu::ShaderResourceView* pixelView;
    uint64_t pixelSamplerKey;
    uint64_t blendKey;
    uint64_t depthStencilKey;
    bool alphaTest;
};

}  // namespace

host::gpu::ShaderResourceView* CGraphicsContext::GetCopySourceView(CRenderTarget* source, bool depth, bool* array)
{
    CGraphicsDevice* device = GetDevice();
    // A depth target with a readable copy is read through the copy, which the
    // copy brings up to date first; the depth resource may not be readable.
    host::gpu::Resource* resource =
        depth && source->GetCopyTexture() != nullptr ? source->GetCopyTexture() : source->GetTexture();
    if (device == nullptr || device->GetHostDevice() == nullptr || resource == nullptr ||
        resource->GetDimension() != host::gpu::ResourceDimension::Texture2D)
        return nullptr;
    const bool srgb = !depth && source->IsSrgb();
    if (source->GetShaderView() != nullptr && source->IsShaderViewSrgb() == srgb) {
        *array = source->IsShaderViewArray();
        return source->GetShaderView();
    }
    const S_ENGINE_FORMAT_ROW& row = GetEngineFormatRow(source->GetEngineFormat());
    const host::gpu::Format format = srgb ? row.srgbView : row.linearView;
    if (format == host::gpu::Format::Unknown)
        return nullptr;
    const bool isArray = resource->GetArraySize() > 1;
    const bool multisampled = resource->GetSampleCount() > 1;
    host::gpu::ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = source->GetMip();
    desc.mipLevels = 1;
    if (isArray) {
        desc.dimension = multisampled ? host::gpu::ViewDimension::Texture2DMsArray
                                      : host::gpu::ViewDimension::Texture2DArray;
        desc.firstArraySlice = static_cast<uint32_t>(source->GetFirstSlice());
        desc.arraySize = static_cast<uint32_t>(source->GetSliceCount());
    } else {
        desc.dimension = multisampled ? host::gpu::ViewDimension::Texture2DMs : host::gpu::ViewDimension::Texture2D;
    }
    host::gpu::ShaderResourceView* view = nullptr;
    const int32_t result = device->GetHostDevice()->CreateShaderResourceView(resource, &desc, &view);
    if (result < 0 || view == nullptr) {
        device->ReportError(result);
        return nullptr;
    }
    source->SetShaderView(view, srgb, isArray);
    view->Release();  // the target holds it
    *array = isArray;
    return view;
}

bool CGraphicsContext::StretchCopy(CRenderTarget* source, const int32_t from[4], CRenderTarget* destination,
                                   const int32_t to[4], bool depth)
{
    CGraphicsDevice* device = GetDevice();
    if (device == nullptr || device->Get2DVertexShader() == nullptr)
        return false;
    bool array = false;
    host::gpu::ShaderResourceView* view = GetCopySourceView(source, depth, &array);
    if (view == nullptr)
        return false;

    const bool was2D = m_2dMode;
    CVertexProgram* vertexShader = m_vertexShader;
    CPixelProgram* pixelShader = m_pixelShader;
    auto restoreMode = [&]() {
        if (was2D) {
            Begin2D();
        } else {
            SetVertexShader(vertexShader);
            SetPixelShader(pixelShader);
        }
    };
    if (was2D)
        End2D();

    SavedAround around;
    if (m_targetStack != nullptr && m_targetTop >= 0) {
        around.haveBelow = true;
        around.viewport = m_targetStack[m_targetTop].viewports[0];
        around.scissor = m_targetStack[m_targetTop].scissors[0];
    }
    if (depth) {
        // The source's readable copy is brought up to date before it is read.
        if (PushTargetSet(nullptr, source, 0, false))
            PopTargets(kPopCopyDepth);
    }
    const bool pushed = depth ? PushTargetSet(nullptr, destination, 0, true)
                              : PushTargetSet(&destination, nullptr, 1, true);
    if (!pushed) {
        restoreMode();
        return false;
    }
    const ConstantSlot& vertexSlot = m_stages[kStageVertex].constants[0];
    const ConstantSlot& pixelSlot = m_stages[kStagePixel].constants[0];
    around.haveVertex = vertexSlot.shadow != nullptr && vertexSlot.shadowSize >= sizeof around.vertex;
    around.havePixel = pixelSlot.shadow != nullptr && pixelSlot.shadowSize >= sizeof around.pixel;
    if (around.haveVertex)
        std::memcpy(around.vertex, vertexSlot.shadow, sizeof around.vertex);
    if (around.havePixel)
        std::memcpy(around.pixel, pixelSlot.shadow, sizeof around.pixel);

    bool drawn = false;
    if (Begin2D()) {
        const Saved2D saved{m_2dVertexOverride,           m_2dPixelIndex,     m_2dPixelOverride,
                            m_stages[kStagePixel].views[0], m_stages[kStagePixel].samplerKeys[0], m_blendKey,
                            m_depthStencilKey,            m_alphaTestEnable};
        const int32_t fromWidth = from[2] - from[0];
        const int32_t fromHeight = from[3] - from[1];
        const bool sameSize = fromWidth == to[2] - to[0] && fromHeight == to[3] - to[1];
        Set2DVertexShader(nullptr);
        SetShaderResourceView(kStagePixel, 0, view);
        SetSamplerKey(kStagePixel, 0, sameSize ? kCopySamplerPoint : kCopySamplerLinear);
        if (depth) {
            Set2DPixelShader(k2DCallerPixelShaderSlot,
                             device->Get2DPixelShader(array ? k2DDepthArrayCopySlot : k2DDepthCopySlot));
            SetDepthTest(true);
            SetDepthWrite(true);
            SetDepthFunction(kCompareAlways);
        } else if (array) {
            Set2DPixelShader(k2DCallerPixelShaderSlot, device->Get2DPixelShader(k2DArrayCopySlot));
        } else {
            Set2DPixelShader(k2DTexturedSlot, nullptr);
        }
        SetBlendEnable(0, false);
        SetAlphaTestEnable(false);
        const auto width = static_cast<float>(source->GetWidth());
        const auto height = static_cast<float>(source->GetHeight());
        DrawQuadF(static_cast<float>(to[0]), static_cast<float>(to[1]), static_cast<float>(to[2]),
                  static_cast<float>(to[3]), 0.0f, kWhite, static_cast<float>(from[0]) / width,
                  static_cast<float>(from[1]) / height, static_cast<float>(from[2]) / width,
                  static_cast<float>(from[3]) / height);
        FlushBatch();
        drawn = true;

        SetShaderResourceView(kStagePixel, 0, saved.pixelView);
        SetSamplerKey(kStagePixel, 0, saved.pixelSamplerKey);
        Set2DVertexShader(saved.vertexOverride);
        Set2DPixelShader(saved.pixelIndex, saved.pixelOverride);
        SetAlphaTestEnable(saved.alphaTest);
        if (m_blendKey != saved.blendKey) {
            m_blendKey = saved.blendKey;
            m_dirty |= kDirtyBlend;
        }
        if (m_depthStencilKey != saved.depthStencilKey) {
            m_depthStencilKey = saved.depthStencilKey;
            m_dirty |= kDirtyDepthStencil;
        }
        End2D();
    }
    if (around.haveVertex)
        WriteBytes(kStageVertex, PackConstantHandle(0, 0, 2), around.vertex, sizeof around.vertex);
    if (around.havePixel)
        WriteBytes(kStagePixel, PackConstantHandle(0, 0, 1), around.pixel, sizeof around.pixel);
    // A depth destination's readable copy follows what was drawn into it.
    PopTargets(depth ? kPopCopyDepth : kPopAfterCopy);
    if (around.haveBelow && m_targetTop >= 0) {
        m_targetStack[m_targetTop].viewports[0] = around.viewport;
        m_targetStack[m_targetTop].scissors[0] = around.scissor;
        ApplyViewports();
    }
    restoreMode();
    return drawn;
}

}  // namespace qmgl
