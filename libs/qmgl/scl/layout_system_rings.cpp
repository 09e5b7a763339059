// Draw-list rings and renderers made through the layout system.
#include <initializer_list>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_text_drawer_adapter.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/shader/layout_draw_shader.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/shader/layout_shader_drawer.h"
#include "qmgl/scl/shader/layout_shader_registry.h"
#include "qmgl/scl/layout_system.h"

namespace qmgl::scl {

namespace {

// Only device mode 1 copies items into the lists' scratch memory.
constexpr int32_t kDeviceModeCopying = 1;

// A renderer's glyph atlas: one texture of this size, cleared when full.
constexpr int32_t kAtlasTextureSize = 1024;
constexpr int32_t kAtlasTextureFormat = 1;
constexpr uint32_t kAtlasGlyphs = 2048;
constexpr uint32_t kAtlasBorder = 1;

// The renderer's text drawer over a text renderer of its own (atlas, quad
// writer) on the device; false when any of it cannot be made (nothing is
// attached then).
bool AttachOwnTextDrawer(CLayoutListRenderer* renderer, CGraphicsDevice* device, CN1GFont* font,
                         ILayoutFontContext* context, IMemoryAllocator* allocator)
{
    CTexture* texture = device->CreateTexture2D(kAtlasTextureSize, kAtlasTextureSize, 1, kAtlasTextureFormat, 0);
    CGlyphAtlas* atlas =
        texture != nullptr ? CGlyphAtlas::Create(font, kAtlasGlyphs, allocator, kAtlasBorder, true) : nullptr;
    CTextQuadWriter* writer = atlas != nullptr ? CTextQuadWriter::Create(CTextQuadWriter::kDefaultCapacity, allocator)
                                               : nullptr;
    CTextRenderer* text = writer != nullptr ? CTextRenderer::Create(device, writer, allocator) : nullptr;
    if (text != nullptr)
        text->AddReference();
    if (atlas != nullptr && texture != nullptr)
        atlas->SetTextures(texture, nullptr, nullptr);
    CLayoutTextDrawer* drawer = text != nullptr ? CLayoutTextDrawer::Create(allocator, text, atlas) : nullptr;
    if (drawer != nullptr)
        renderer->AttachTextDrawer(drawer, context);
    // The drawer holds what it needs.
    for (CResource* made : std::initializer_list<CResource*>{text, writer, atlas, texture})
        if (made != nullptr)
            made->ReleaseReference();
    return drawer != nullptr;
}

}  // namespace

CLayoutDisplay* CLayoutSystem::CreateDrawListRing(const S_DRAW_RING_SIZES& sizes, IMemoryAllocator* allocator,
                                                  void* owner, bool registerRing)
{
    CLayoutDisplay* display = CLayoutDisplay::Create(allocator != nullptr ? allocator : m_parent);
    if (display == nullptr)
        return nullptr;
    S_DRAW_RING_SETUP setup;
    setup.count = sizes.ringCount;
    setup.vertexBytes = sizes.vertexBytes;
    setup.indexBytes = sizes.indexBytes;
    setup.nodesPerList = sizes.nodesPerList;
    setup.snapshotBytes = m_deviceMode == kDeviceModeCopying ? sizes.snapshotBytes : 0;
    setup.textureSlots = sizes.textureSlots;
    setup.recordReserve = sizes.recordReserve;
    setup.extraBytes = sizes.extraBytes;
    setup.batching = m_batching;
    setup.largestBatch = m_largestBatch;
    setup.vertexStride = m_vertexStride != 0 ? m_vertexStride : 40;
    setup.offscreenText = sizes.offscreenText;
    setup.textAreaWidth = sizes.textAreaWidth;
    setup.textAreaHeight = sizes.textAreaHeight;
    // With the shared-area setting every ring hands out regions, and only
    // inside the renderers' target (a region past it would be drawn and
    // sampled outside the texture); an area not given is the whole target.
    if (m_offscreenTextSize[0] > 0) {
        setup.offscreenText = 1;
        for (int32_t n = 0; n < 2; ++n) {
            int32_t& area = n == 0 ? setup.textAreaWidth : setup.textAreaHeight;
            area = area > 0 && area < m_offscreenTextSize[n] ? area : m_offscreenTextSize[n];
        }
    }
    setup.userData = owner;
    setup.fontContext = m_fontContext;
    setup.jobQueue = m_jobQueue;
    if (!display->SetupRing(m_device, setup) || (registerRing && !RegisterDrawListRing(display))) {
        CSafeResource::Release(display);
        return nullptr;
    }
    return display;
}

void CLayoutSystem::SetDrawShader(ILayoutDrawShader* shader)
{
    if (shader != nullptr)
        shader->AddReference();
    if (m_drawShader != nullptr)
        m_drawShader->ReleaseReference();
    m_drawShader = shader;
}

CLayoutListRenderer* CLayoutSystem::CreateRenderer(uint32_t cameraMode, IMemoryAllocator* allocator)
{
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(allocator != nullptr ? allocator : m_parent);
    if (renderer == nullptr)
        return nullptr;
    // Without a draw shader of its own the system draws through the
    // device's default layout shader, once one is registered.
    if (m_drawShader == nullptr) {
        if (CLayoutShader* shader = GetDefaultLayoutShader(m_device))
            SetDrawShader(CLayoutShaderDrawer::Create(m_parent, shader));
    }
    renderer->AddReference();
    const bool ready = renderer->Initialize(m_device, m_drawShader, m_fontReady != 0 ? m_fontContext : nullptr,
                                            m_vertexFormat, m_screenWidth, m_screenHeight, cameraMode,
                                            m_rendererCounter);
    // With the offscreen-text setting on, a renderer without its target
    // would draw text boxes from nothing: it is not made.
    // With the font ready each renderer draws its texts through its own
    // text renderer; one that cannot have it is not made.
    const bool text = m_fontReady != 0 && m_font != nullptr && m_device != nullptr;
    if (ready && text && !AttachOwnTextDrawer(renderer, m_device, m_font, m_fontContext, m_parent)) {
        renderer->ReleaseReference();
        return nullptr;
    }
    const bool offscreen = m_offscreenTextSize[0] > 0;
    if (!ready || (offscreen && !renderer->CreateOffscreenTextTarget(m_offscreenTextSize[0], m_offscreenTextSize[1])) ||
        !RegisterRenderer(renderer)) {
        renderer->ReleaseReference();
        return nullptr;
    }
    return renderer;
}

CResource* CLayoutSystem::GetSharedObject()
{
    if (m_sharedObject == nullptr && m_sharedCreator != nullptr)
        m_sharedObject = m_sharedCreator(m_parent, m_device, m_shaderPackage, m_vertexFormat, m_screenWidth,
                                         m_screenHeight);
    if (m_sharedObject != nullptr)
        m_sharedObject->AddReference();
    return m_sharedObject;
}

}  // namespace qmgl::scl
