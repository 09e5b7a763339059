// Draw-list rings and renderers made through the layout system.
#include "qmgl/scl/layout_display.h"
#include "qmgl/scl/layout_draw_shader.h"
#include "qmgl/scl/layout_list_renderer.h"
#include "qmgl/scl/layout_system.h"

namespace qmgl::scl {

namespace {

// Only device mode 1 copies items into the lists' scratch memory.
constexpr int32_t kDeviceModeCopying = 1;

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
    renderer->AddReference();
    const bool ready = renderer->Initialize(m_device, m_drawShader, m_fontReady != 0 ? m_fontContext : nullptr,
                                            m_vertexFormat, m_screenWidth, m_screenHeight, cameraMode,
                                            m_rendererCounter);
    // With the offscreen-text setting on, a renderer without its target
    // would draw text boxes from nothing: it is not made.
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
