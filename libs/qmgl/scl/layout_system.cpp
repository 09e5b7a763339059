#include "qmgl/scl/layout_system.h"

#include <atomic>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/safe_memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/shader/layout_draw_shader.h"
#include "qmgl/scl/render/layout_compositor.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/resource/layout_resource_manager.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/geometry/layout_vertex_elements.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

namespace {

std::atomic<CLayoutSystem*> g_currentSystem{nullptr};

// Sub-allocator alignment parameters: 16-byte blocks, 16 size classes.
constexpr uint32_t kSubAlignmentShift = 4;
constexpr uint32_t kSubMinimumShift = 4;
constexpr uint32_t kSubClassCount = 16;

template <class T>
void SwapSystemObject(T** slot, T* object)
{
    if (object != nullptr)
        object->AddReference();
    T* old = *slot;
    *slot = object;
    if (old != nullptr)
        old->ReleaseReference();
}

}  // namespace

IMemoryAllocator* CreateSubAllocator(IMemoryAllocator* parent, bool guarded, uint64_t size, void** block,
                                     CCriticalSectionObject** lock)
{
    *block = nullptr;
    *lock = nullptr;
    if (parent == nullptr)
        return nullptr;
    void* memory = size != 0 ? parent->AllocateAligned(size, 16, &kLayoutTag) : nullptr;
    CCriticalSectionObject* section = nullptr;
    if (guarded) {
        CEngineContext* context = GetEngineContext();
        section = context != nullptr ? context->CreateCriticalSection() : nullptr;
    }
    IMemoryAllocator* allocator = nullptr;
    if (section != nullptr) {
        void* object = parent->AllocateAligned(sizeof(CExclusiveSafeMemoryAllocator), 16, &kLayoutTag);
        if (object != nullptr) {
            auto* safe = new (object) CExclusiveSafeMemoryAllocator(section);
            if (memory != nullptr)
                safe->Initialize(memory, size, kSubAlignmentShift, kSubMinimumShift, kSubClassCount);
            allocator = safe;
        }
    } else {
        void* object = parent->AllocateAligned(sizeof(CMemoryAllocator), 16, &kLayoutTag);
        if (object != nullptr) {
            auto* plain = new (object) CMemoryAllocator;
            if (memory != nullptr)
                plain->Initialize(memory, size, kSubAlignmentShift, kSubMinimumShift, kSubClassCount);
            allocator = plain;
        }
    }
    if (allocator == nullptr) {
        if (section != nullptr)
            CSafeResource::Release(section);
        if (memory != nullptr)
            parent->Free(memory);
        return nullptr;
    }
    *block = memory;
    *lock = section;
    return allocator;
}

CLayoutSystem* GetCurrentLayoutSystem()
{
    return g_currentSystem.load(std::memory_order_acquire);
}

CLayoutSystem* CreateLayoutSystem(CGraphicsDevice* device, CResource* shaderPackage, IMemoryAllocator* parent,
                                  const S_LAYOUT_SYSTEM_SETTINGS& settings)
{
    if (GetCurrentLayoutSystem() != nullptr)
        return nullptr;
    if (parent == nullptr) {
        CEngineContext* context = GetEngineContext();
        parent = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (parent == nullptr)
        return nullptr;
    void* memory = parent->AllocateAlignedCleared(sizeof(CLayoutSystem), alignof(CLayoutSystem), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* system = new (memory) CLayoutSystem(device, parent, settings.deviceMode);
    system->SetReferenceCount(1);
    CLayoutSystem* expected = nullptr;
    if (!g_currentSystem.compare_exchange_strong(expected, system)) {
        system->ReleaseReference();  // another thread made one meanwhile
        return nullptr;
    }
    system->Build(shaderPackage, settings);
    return system;
}

CLayoutSystem* CreateLayoutSystem(CGraphicsDevice* device, CResource* shaderPackage, IMemoryAllocator* parent,
                                  int32_t deviceMode, int32_t settingsWord)
{
    S_LAYOUT_SYSTEM_SETTINGS settings;
    settings.deviceMode = deviceMode;
    settings.settingsWord = settingsWord;
    return CreateLayoutSystem(device, shaderPackage, parent, settings);
}

CLayoutSystem::CLayoutSystem(CGraphicsDevice* device, IMemoryAllocator* parent, int32_t deviceMode)
    : m_device(device), m_parent(parent), m_deviceMode(deviceMode)
{
    InstallJobCreatorTable();
}

CLayoutSystem::~CLayoutSystem()
{
    Finalize();
}

bool CLayoutSystem::Build(CResource* shaderPackage, const S_LAYOUT_SYSTEM_SETTINGS& settings)
{
    if (shaderPackage != nullptr) {
        shaderPackage->AddReference();
        m_shaderPackage = shaderPackage;
    }
    m_optionByte3 = settings.optionByte3;
    m_batching = settings.batching;
    const uint32_t elementCount = m_batching != 0 ? kLayoutBatchElementCount : kLayoutQuadElementCount;
    m_vertexStride = m_batching != 0 ? 44 : 40;
    if (m_device != nullptr)
        m_vertexFormat = m_device->AcquireVertexFormat(kLayoutQuadElements, elementCount);

    for (float& scale : m_renderView.colorScale)
        scale = 1.0f;

    const bool guarded = m_parent->IsThreadSafe();
    (void)guarded;
    MakeSubAllocator(kSubAllocatorJob, settings.jobAllocatorSize);
    MakeSubAllocator(kSubAllocatorLayoutData, settings.layoutDataAllocatorSize);
    if (settings.auxiliaryAllocatorSize != 0)
        MakeSubAllocator(kSubAllocatorAuxiliary, settings.auxiliaryAllocatorSize);
    if (settings.extendedOptions != 0 && settings.extendedAllocatorSize != 0)
        MakeSubAllocator(kSubAllocatorExtended, settings.extendedAllocatorSize);
    m_optionQuad = settings.optionQuad;

    m_listHolder = CAllocatorHolder::Create(m_parent, m_parent);
    m_rings.SetAllocator(m_listHolder);
    m_renderers.SetAllocator(m_listHolder);
    m_rings.Reserve(1);
    m_renderers.Reserve(1);

    m_fontSystem = CFontSystem::Create(m_parent);
    if (m_fontSystem != nullptr)
        m_fontSystem->AddReference();
    m_jobQueue = CLayoutJobQueue::Create(m_parent, m_parent);
    m_resourceManager = CLayoutResourceManager::Create(m_parent);

    m_jobInfo.allocator = m_subAllocators[kSubAllocatorJob];
    m_jobInfo.table = GetJobCreatorTable();
    m_jobInfo.count = kJobCreatorCount;
    m_jobInfo.enabled = 1;

    m_settingsWord = settings.settingsWord;
    m_jobAllocatorSize = settings.jobAllocatorSize;
    m_textAllocatorSize = settings.textAllocatorSize;
    // A batch's item count is held in 8 bits.
    m_largestBatch = settings.largestBatch < 0 ? 0 : settings.largestBatch > 255 ? 255 : settings.largestBatch;
    m_optionFlag = settings.optionFlag;
    m_optionWord = settings.optionWord;
    m_extendedOptions = settings.extendedOptions;
    m_optionByte2 = settings.optionByte2;

    if (CAllocatorHolder* fallback = CAllocatorHolder::Create(m_parent, m_parent)) {
        SetGlobalAllocator(fallback);
        CAllocatorHolder::Drop(fallback);
    }
    if (m_subAllocators[kSubAllocatorAuxiliary] != nullptr)
        m_auxiliaryHolder = CAllocatorHolder::Create(m_parent, m_subAllocators[kSubAllocatorAuxiliary]);
    m_parentHolder = CAllocatorHolder::Create(m_parent, m_parent);
    m_instanceFactory.Init(m_parent, m_device, 0);

    ResetViews();
    m_textMode = settings.textMode;
    if (settings.offscreenText != 0 && settings.offscreenTextWidth > 0 && settings.offscreenTextHeight > 0) {
        m_offscreenTextSize[0] = settings.offscreenTextWidth;
        m_offscreenTextSize[1] = settings.offscreenTextHeight;
    }
    return true;
}

void CLayoutSystem::MakeSubAllocator(int32_t which, uint64_t size)
{
    m_subAllocators[which] =
        CreateSubAllocator(m_parent, m_parent->IsThreadSafe(), size, &m_subBlocks[which], &m_subLocks[which]);
}

void CLayoutSystem::Finalize()
{
    if (m_parent != nullptr) {
        if (m_jobQueue != nullptr) {
            m_jobQueue->ReleaseReference();
            m_jobQueue = nullptr;
        }
        SwapSystemObject<CN1GFont>(&m_font, nullptr);
        if (m_fontContext != nullptr)
            CSafeResource::Release(m_fontContext);
        m_fontContext = nullptr;
        SwapSystemObject<ILayoutFontSettings>(&m_fontSettings, nullptr);
        if (m_vertexFormat != nullptr)
            CSafeResource::Release(m_vertexFormat);
        m_vertexFormat = nullptr;
        if (m_fontSystem != nullptr)
            m_fontSystem->ReleaseReference();
        m_fontSystem = nullptr;
        if (m_resourceManager != nullptr)
            m_resourceManager->ReleaseReference();
        m_resourceManager = nullptr;
        SwapSystemObject<CScreenQuad>(&m_screenQuad, nullptr);
        SwapSystemObject<CResource>(&m_sharedObject, nullptr);
        SwapSystemObject<CResource>(&m_shaderPackage, nullptr);
        SwapSystemObject<ILayoutDrawShader>(&m_drawShader, nullptr);
        for (CTextureObject*& texture : m_auxiliaryTextures)
            SwapSystemObject<CTextureObject>(&texture, nullptr);
        CAllocatorHolder::Drop(m_parentHolder);
        m_parentHolder = nullptr;
        m_instanceFactory.Clear();
        CAllocatorHolder::Drop(m_auxiliaryHolder);
        m_auxiliaryHolder = nullptr;
        for (uint32_t i = 0; i < m_rings.GetCount(); ++i)
            CSafeResource::Release(*m_rings.At(i));
        m_rings.Release();
        for (uint32_t i = 0; i < m_renderers.GetCount(); ++i)
            (*m_renderers.At(i))->ReleaseReference();
        m_renderers.Release();
        CAllocatorHolder::Drop(m_listHolder);
        m_listHolder = nullptr;
        for (int32_t i = 0; i < kSubAllocatorCount; ++i) {
            if (m_subAllocators[i] != nullptr) {
                m_subAllocators[i]->~IMemoryAllocator();
                m_parent->Free(m_subAllocators[i]);
                m_subAllocators[i] = nullptr;
            }
            if (m_subLocks[i] != nullptr)
                CSafeResource::Release(m_subLocks[i]);
            m_subLocks[i] = nullptr;
            if (m_subBlocks[i] != nullptr)
                m_parent->Free(m_subBlocks[i]);
            m_subBlocks[i] = nullptr;
        }
        CLayoutSystem* self = this;
        g_currentSystem.compare_exchange_strong(self, nullptr);
        SetGlobalAllocator(nullptr);
    }
    m_jobInfo = S_JOB_CREATE_INFO{};
    m_fontReady = 0;
    m_glyphTypeFlag = 0;
    m_deviceMode = 0;
    m_rendererCounter = 0;
    m_glyphMetricWord = 0;
    m_jobAllocatorSize = 0;
    m_textAllocatorSize = 0;
    m_largestBatch = 0;
    m_vertexStride = 0;
    m_batching = 0;
    m_offscreenTextSize[0] = m_offscreenTextSize[1] = 0;
    m_extendedOptions = 0;
    m_optionByte2 = 0;
    m_optionByte3 = 1;
    m_renderersHeld = 0;
}

void CLayoutSystem::Destroy()
{
    IMemoryAllocator* parent = m_parent;
    this->~CLayoutSystem();
    parent->Free(this);
}

S_LAYOUT_VIEW* CLayoutSystem::GetView(int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < kViewCount ? &m_views[index] : nullptr;
}

void CLayoutSystem::SetView(S_LAYOUT_VIEW* view, int32_t mode, int32_t width, int32_t height)
{
    if (view != nullptr)
        SetLayoutView(view, mode, width, height);
}

void CLayoutSystem::SetViewSize(S_LAYOUT_VIEW* view, int32_t width, int32_t height)
{
    if (view != nullptr)
        SetLayoutView(view, view->mode, width, height);
}

void CLayoutSystem::SetViewMode(S_LAYOUT_VIEW* view, int32_t mode)
{
    if (view != nullptr)
        SetLayoutView(view, mode, view->width, view->height);
}

void CLayoutSystem::ResetViews()
{
    for (S_LAYOUT_VIEW& view : m_views)
        SetLayoutView(&view, kLayoutProjectionScreen, 1920, 1080);
}

Math::Vector4 CLayoutSystem::ScreenToWorld(float pixelX, float pixelY, int32_t index)
{
    const S_LAYOUT_VIEW* view = GetView(index);
    return view != nullptr ? qmgl::scl::ScreenToWorld(pixelX, pixelY, *view) : Math::Vector4{};
}

bool CLayoutSystem::RegisterRenderer(ILayoutRenderer* renderer)
{
    if (renderer == nullptr || !m_renderers.Add(renderer))
        return false;
    renderer->AddReference();
    renderer->SetRendererIndex(m_rendererCounter++);
    if (m_fontReady != 0 && renderer->HasTextDrawer())
        renderer->SetGlyphTypeFlag(m_glyphTypeFlag);
    return true;
}

void CLayoutSystem::UnregisterRenderer(ILayoutRenderer* renderer)
{
    const uint32_t count = m_renderers.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (*m_renderers.At(i) != renderer)
            continue;
        for (uint32_t j = i + 1; j < count; ++j)
            *m_renderers.At(j - 1) = *m_renderers.At(j);
        m_renderers.SetCount(count - 1);
        renderer->ReleaseReference();
        return;
    }
}

bool CLayoutSystem::RegisterDrawListRing(ILayoutDisplay* ring)
{
    if (ring == nullptr || !m_rings.Add(ring))
        return false;
    CSafeResource::AddRef(ring);
    return true;
}

void CLayoutSystem::UnregisterDrawListRing(ILayoutDisplay* ring)
{
    const uint32_t count = m_rings.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (*m_rings.At(i) != ring)
            continue;
        for (uint32_t j = i + 1; j < count; ++j)
            *m_rings.At(j - 1) = *m_rings.At(j);
        m_rings.SetCount(count - 1);
        CSafeResource::Release(ring);
        return;
    }
}

bool CLayoutSystem::SetAuxiliaryTexture(uint32_t slot, CTextureObject* texture)
{
    if (texture == nullptr || slot >= kAuxiliaryTextureSlots || slot == 1 || slot == 2)
        return false;
    SwapSystemObject<CTextureObject>(&m_auxiliaryTextures[slot], texture);
    return true;
}

bool CLayoutSystem::SetAuxiliaryTexturePair(CTextureObject* first, CTextureObject* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    // The old pair is released here (keeping it would leak a count per call).
    SwapSystemObject<CTextureObject>(&m_auxiliaryTextures[1], first);
    SwapSystemObject<CTextureObject>(&m_auxiliaryTextures[2], second);
    return true;
}

}  // namespace qmgl::scl
