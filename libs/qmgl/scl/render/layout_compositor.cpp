#include "qmgl/scl/render/layout_compositor.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/geometry/layout_vertex_elements.h"

namespace qmgl::scl {

namespace {

// Engine formats of the targets: colour, and depth with stencil.
constexpr int32_t kColourTargetFormat = 1;
constexpr int32_t kDepthTargetFormat = 5;
// 2D pixel programs: plain colour (mask rectangles), texture times colour.
constexpr uint32_t k2DProgramColour = 0;
constexpr uint32_t k2DProgramTextured = 3;
constexpr uint32_t kPopApply = 1;
constexpr int32_t kIndexFormat32 = 2;
constexpr float kFullTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};

template <class T>
T* AllocateObject(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    return static_cast<T*>(allocator->AllocateAligned(sizeof(T), 16, &kLayoutTag));
}

template <class T>
void ReleaseAndClear(T*& resource)
{
    if (resource != nullptr)
        resource->ReleaseReference();
    resource = nullptr;
}

void RecordSwitch(CGraphicsDevice* device, uint32_t opcode, uint32_t argument)
{
    const uint32_t word = MakeCommand(opcode, argument);
    device->RecordStateCommand(&word, 1);
}

void DrawTexturedQuad(CGraphicsDevice* device, CTextureObject* texture, const float rect[4])
{
    device->Set2DPixelShader(k2DProgramTextured, nullptr);
    device->SetPixelTexture(0, &texture->Record());
    device->DrawQuad(rect, kFullTexture, kWhiteColour, 0.0f);
}

// Layout entries are counted under the engine's resource lock, since the
// layout's own thread counts it too; the last release destroys it after the
// lock is left.
void RetainLayout(CLayout* layout)
{
    EnterReferenceCountLock();
    layout->AddReference();
    LeaveReferenceCountLock();
}

void ReleaseLayout(CLayout* layout)
{
    EnterReferenceCountLock();
    const int32_t count = layout->GetReferenceCount();
    const bool last = count <= 1;
    if (!last)
        layout->SetReferenceCount(count - 1);
    LeaveReferenceCountLock();
    if (last)
        layout->ReleaseReference();
}

template <class T>
void ReplaceCounted(T*& slot, T* object)
{
    if (object != nullptr)
        CSafeResource::AddRef(object);
    T* old = slot;
    slot = object;
    if (old != nullptr)
        CSafeResource::Release(old);
}

CTexture* MakeColourTarget(CGraphicsDevice* device, int32_t width, int32_t height, uint32_t shaderView, bool srgb)
{
    CTexture* target = device->CreateRenderTarget(width, height, 1, kColourTargetFormat, 0, srgb);
    if (target != nullptr)
        target->SelectShaderView(shaderView);
    return target;
}

}  // namespace

// ---- the compositor ----

CLayoutCompositor* CLayoutCompositor::Create(IMemoryAllocator* allocator)
{
    void* memory = AllocateObject<CLayoutCompositor>(allocator);
    return memory != nullptr ? new (memory) CLayoutCompositor(allocator) : nullptr;
}

CLayoutCompositor::~CLayoutCompositor() { Reset(); }

void CLayoutCompositor::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutCompositor();
    allocator->Free(this);
}

bool CLayoutCompositor::SetUp(CGraphicsDevice* device, CTexture* colour, CTexture* depth)
{
    if (device == nullptr || colour == nullptr)
        return false;
    colour->AddReference();
    if (depth != nullptr)
        depth->AddReference();
    ReleaseAndClear(m_colour);
    ReleaseAndClear(m_depth);
    m_device = device;
    m_colour = colour;
    m_depth = depth;
    return true;
}

bool CLayoutCompositor::SetUpNewTargets(CGraphicsDevice* device, int32_t width, int32_t height, uint32_t shaderView,
                                        bool srgb)
{
    if (device == nullptr)
        return false;
    CTexture* colour = MakeColourTarget(device, width, height, shaderView, srgb);
    CTexture* depth = colour != nullptr
                          ? device->CreateRenderTarget(width, height, 1, kDepthTargetFormat, 0, false)
                          : nullptr;
    const bool made = depth != nullptr && SetUp(device, colour, depth);
    // SetUp took its own references (or nothing was kept).
    ReleaseAndClear(colour);
    ReleaseAndClear(depth);
    return made;
}

int32_t CLayoutCompositor::AddTexture(CTextureObject* texture, int32_t x, int32_t y, int32_t maskIndex)
{
    if (texture == nullptr || m_entryCount >= kMaxEntries)
        return -1;
    texture->AddReference();
    m_entries[m_entryCount] = S_ENTRY{x, y, maskIndex, kEntryTexture, texture, nullptr, 0};
    return static_cast<int32_t>(m_entryCount++);
}

int32_t CLayoutCompositor::AddLayout(CLayout* layout, int32_t mode, bool flag)
{
    if (layout == nullptr || m_entryCount >= kMaxEntries)
        return -1;
    RetainLayout(layout);
    m_entries[m_entryCount] = S_ENTRY{0, 0, mode, kEntryLayout, nullptr, layout, static_cast<uint8_t>(flag ? 1 : 0)};
    return static_cast<int32_t>(m_entryCount++);
}

void CLayoutCompositor::SetLayoutDrawing(CLayoutDisplay* ring, CLayoutListRenderer* renderer)
{
    ReplaceCounted(m_ring, ring);
    if (renderer != nullptr)
        renderer->AddReference();
    if (m_renderer != nullptr)
        m_renderer->ReleaseReference();
    m_renderer = renderer;
}

int32_t CLayoutCompositor::AddMask(const int32_t rect[4], int32_t value)
{
    if (rect == nullptr || m_maskCount >= kMaxMasks)
        return -1;
    S_MASK& mask = m_masks[m_maskCount];
    for (int i = 0; i < 4; ++i)
        mask.rect[i] = rect[i];
    mask.value = value;
    return static_cast<int32_t>(m_maskCount++);
}

void CLayoutCompositor::ClearEntries()
{
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        ReleaseAndClear(m_entries[i].texture);
        if (m_entries[i].layout != nullptr)
            ReleaseLayout(m_entries[i].layout);
        m_entries[i] = S_ENTRY{};
    }
    m_entryCount = 0;
}

void CLayoutCompositor::ClearMasks()
{
    for (S_MASK& mask : m_masks)
        mask = S_MASK{};
    m_maskCount = 0;
}

void CLayoutCompositor::Reset()
{
    ClearEntries();
    ClearMasks();
    ReleaseAndClear(m_colour);
    ReleaseAndClear(m_depth);
    SetLayoutDrawing(nullptr, nullptr);
    m_device = nullptr;
    m_masksOn = 0;
}

bool CLayoutCompositor::WriteMasks()
{
    bool drawn = true;
    m_device->Begin2D();
    for (uint32_t i = 0; i < m_maskCount; ++i) {
        if (!RecordMaskWriteStates(m_device, static_cast<int32_t>(i))) {
            drawn = false;
            continue;
        }
        m_device->Set2DPixelShader(k2DProgramColour, nullptr);
        const int32_t* r = m_masks[i].rect;
        const float rect[4] = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                               static_cast<float>(r[3])};
        m_device->DrawQuad(rect, kFullTexture, 0, 0.0f);
    }
    m_device->End2D();
    return drawn;
}

bool CLayoutCompositor::DrawEntryTexture(const S_ENTRY& entry)
{
    // A mask that was never written would test stencil bits nobody set.
    if (entry.maskIndex >= 0 && static_cast<uint32_t>(entry.maskIndex) >= m_maskCount) {
        ++m_unmaskedSkips;
        return false;
    }
    if (!m_device->Begin2D())
        return false;
    const S_TEXTURE& record = entry.texture->Record();
    const float rect[4] = {static_cast<float>(entry.x), static_cast<float>(entry.y),
                           static_cast<float>(entry.x + record.width), static_cast<float>(entry.y + record.height)};
    if (entry.maskIndex < 0)
        RecordSwitch(m_device, DL_SET_STENCIL_ENABLE, 0);
    else
        RecordMaskTestStates(m_device, entry.maskIndex, m_masks[entry.maskIndex].value != 0);
    RecordSwitch(m_device, DL_SET_BLEND_ENABLE, 0x0100);  // target 0 on
    RecordSwitch(m_device, DL_SET_ALPHA_TEST, 0);
    DrawTexturedQuad(m_device, entry.texture, rect);
    m_device->End2D();
    return true;
}

bool CLayoutCompositor::DrawEntryLayout(const S_ENTRY& entry)
{
    if (m_ring == nullptr || m_renderer == nullptr)
        return false;
    // The layout's panes go into the ring's write list, which is then
    // published and drawn at once into the canvas.
    CLayoutDrawList* list = m_ring->AcquireForBuild();
    if (list == nullptr)
        return false;
    bool built = list->Open(-1);
    if (built) {
        built = list->VisitLayout(entry.layout);
        list->Close();
    }
    m_ring->ReleaseBuild(built);
    if (!built)
        return false;
    CLayoutDrawList* shown = m_ring->AcquireForDisplay(true);
    if (shown == nullptr)
        return false;
    const uint32_t previous = m_renderer->GetCameraMode();
    const uint32_t wanted = entry.maskIndex == kLayoutModeOrthographic ? CLayoutListRenderer::kCameraOrthographicMode
                                                                        : 0;
    // The projection changes for this draw only, and only when it differs.
    const bool switched = (wanted == CLayoutListRenderer::kCameraOrthographicMode) !=
                          (previous == CLayoutListRenderer::kCameraOrthographicMode);
    const S_CAMERA camera = *m_renderer->GetCamera();
    if (switched)
        m_renderer->SetCameraMode(wanted);
    const bool drawn = m_renderer->Draw(shown, nullptr, 0);
    if (switched)
        m_renderer->RestoreCamera(previous, camera);
    m_ring->ReleaseDisplay();
    return drawn;
}

bool CLayoutCompositor::Render(uint32_t clearColour)
{
    if (m_device == nullptr || m_colour == nullptr)
        return false;
    CDeviceRenderStateRecorder recorder(m_device);
    CaptureRenderState(&m_savedState, &recorder);
    CRenderTarget* colour = m_colour->GetRenderTarget(0);
    CRenderTarget* depth = m_depth != nullptr ? m_depth->GetRenderTarget(0) : nullptr;
    // A failed push pushed nothing: popping would take the caller's set.
    if (colour == nullptr ||
        !m_device->PushRenderTargetsWithDepth(&colour, depth, 1, true, kRenderClearFlags, clearColour, 1.0f, 0)) {
        RestoreRenderState(&recorder, m_savedState);
        return false;
    }
    bool drawn = true;
    if (m_masksOn != 0 && m_maskCount > 0)
        drawn = WriteMasks();
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        const S_ENTRY& entry = m_entries[i];
        const bool entryDrawn = entry.kind == kEntryLayout ? DrawEntryLayout(entry) : DrawEntryTexture(entry);
        if (!entryDrawn)
            drawn = false;
    }
    m_device->PopRenderTargets(kPopApply);
    RestoreRenderState(&recorder, m_savedState);
    return drawn;
}

void CLayoutCompositor::DrawToScreen(int32_t x, int32_t y)
{
    if (m_colour == nullptr)
        return;
    DrawToScreenSized(x, y, m_colour->Record().width, m_colour->Record().height);
}

void CLayoutCompositor::DrawToScreenSized(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (m_device == nullptr || m_colour == nullptr || !m_device->Begin2D())
        return;
    const float rect[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                           static_cast<float>(y + height)};
    DrawTexturedQuad(m_device, m_colour, rect);
    m_device->End2D();
}

void CLayoutCompositor::EndRender()
{
    if (m_device != nullptr)
        m_device->PopRenderTargets(kPopApply);
}

// ---- the screen target ----

CScreenTarget* CScreenTarget::Create(IMemoryAllocator* allocator)
{
    void* memory = AllocateObject<CScreenTarget>(allocator);
    return memory != nullptr ? new (memory) CScreenTarget(allocator) : nullptr;
}

CScreenTarget::~CScreenTarget() { ReleaseAndClear(m_target); }

void CScreenTarget::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CScreenTarget();
    allocator->Free(this);
}

bool CScreenTarget::SetUp(CGraphicsDevice* device, uint32_t shaderView, bool srgb)
{
    if (device == nullptr)
        return false;
    CTexture* target = MakeColourTarget(device, device->GetOutputWidth(), device->GetOutputHeight(), shaderView, srgb);
    if (target == nullptr)
        return false;
    ReleaseAndClear(m_target);
    m_target = target;
    m_device = device;
    return true;
}

bool CScreenTarget::Push(uint32_t clearFlags)
{
    if (m_device == nullptr || m_target == nullptr)
        return false;
    CRenderTarget* target = m_target->GetRenderTarget(0);
    return target != nullptr && m_device->PushRenderTargets(&target, 1, true, clearFlags, 0);
}

bool CScreenTarget::Begin() { return Push(0); }

bool CScreenTarget::CopyFrom(CScreenQuad* quad, CTextureObject* texture)
{
    if (quad == nullptr || texture == nullptr || !Push(kCopyClearFlags))
        return false;
    quad->DrawTexture(texture);
    m_device->PopRenderTargets(kPopApply);
    return Push(0);
}

// ---- the screen quad ----

CScreenQuad* CScreenQuad::Create(IMemoryAllocator* allocator)
{
    void* memory = AllocateObject<CScreenQuad>(allocator);
    return memory != nullptr ? new (memory) CScreenQuad(allocator) : nullptr;
}

CScreenQuad::~CScreenQuad() { ReleaseBuffers(); }

void CScreenQuad::ReleaseBuffers()
{
    ReleaseAndClear(m_vertices);
    ReleaseAndClear(m_indices);
    if (m_format != nullptr)
        CSafeResource::Release(m_format);
    m_format = nullptr;
}

void CScreenQuad::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CScreenQuad();
    allocator->Free(this);
}

void CScreenQuad::BuildVertices(int32_t width, int32_t height, S_LAYOUT_VERTEX out[4])
{
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    const float corners[4][4] = {
        {-halfWidth, halfHeight, 0.0f, 0.0f},
        {-halfWidth, -halfHeight, 0.0f, 1.0f},
        {halfWidth, halfHeight, 1.0f, 0.0f},
        {halfWidth, -halfHeight, 1.0f, 1.0f},
    };
    for (int i = 0; i < 4; ++i) {
        out[i] = S_LAYOUT_VERTEX{};
        out[i].x = corners[i][0];
        out[i].y = corners[i][1];
        for (S_TEXCOORD& uv : out[i].uv)
            uv = S_TEXCOORD{corners[i][2], corners[i][3]};
        out[i].colour = kWhiteColour;
    }
}

bool CScreenQuad::SetUp(CGraphicsDevice* device, int32_t width, int32_t height)
{
    if (device == nullptr)
        return false;
    S_LAYOUT_VERTEX vertices[4];
    BuildVertices(width, height, vertices);
    const uint32_t indices[4] = {0, 1, 2, 3};
    CVertexBuffer* vertexBuffer = device->CreateVertexBuffer(vertices, kVertexBytes, 0);
    CIndexBuffer* indexBuffer =
        vertexBuffer != nullptr ? device->CreateIndexBuffer(indices, kIndexBytes, kIndexFormat32, 0) : nullptr;
    CVertexFormat* format =
        indexBuffer != nullptr ? device->AcquireVertexFormat(kLayoutQuadElements, kLayoutQuadElementCount) : nullptr;
    if (format == nullptr) {
        ReleaseAndClear(vertexBuffer);
        ReleaseAndClear(indexBuffer);
        return false;
    }
    ReleaseBuffers();
    m_device = device;
    m_vertices = vertexBuffer;
    m_indices = indexBuffer;
    m_format = format;
    return true;
}

void CScreenQuad::DrawTexture(CTextureObject* texture)
{
    if (m_device == nullptr || texture == nullptr || !m_device->Begin2D())
        return;
    const bool blend = m_device->IsBlendEnabled(0);
    const bool alphaTest = m_device->IsAlphaTestEnabled();
    const S_VIEWPORT viewport = m_device->GetViewport(0);
    const float rect[4] = {0.0f, 0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    RecordSwitch(m_device, DL_SET_BLEND_ENABLE, 0);  // target 0 off
    RecordSwitch(m_device, DL_SET_ALPHA_TEST, 0);
    DrawTexturedQuad(m_device, texture, rect);
    RecordSwitch(m_device, DL_SET_BLEND_ENABLE, blend ? 0x0100 : 0);
    RecordSwitch(m_device, DL_SET_ALPHA_TEST, alphaTest ? 1 : 0);
    m_device->End2D();
}

bool CScreenQuad::CopyTo(CScreenTarget* target, CTextureObject* texture)
{
    if (target == nullptr || m_device == nullptr || target->GetTarget() == nullptr)
        return false;
    CRenderTarget* colour = target->GetTarget()->GetRenderTarget(0);
    if (colour == nullptr || !m_device->PushRenderTargets(&colour, 1, true, CScreenTarget::kCopyClearFlags, 0))
        return false;
    DrawTexture(texture);
    m_device->PopRenderTargets(kPopApply);
    return true;
}

// ---- made by the layout system ----

CLayoutCompositor* CreateLayoutCompositor(CLayoutSystem* system, int32_t width, int32_t height, uint32_t shaderView,
                                          bool srgb)
{
    if (system == nullptr)
        return nullptr;
    CLayoutCompositor* compositor = CLayoutCompositor::Create(system->GetObjectAllocator());
    if (compositor == nullptr)
        return nullptr;
    compositor->AddReference();
    if (!compositor->SetUpNewTargets(system->GetDevice(), width, height, shaderView, srgb)) {
        compositor->ReleaseReference();
        return nullptr;
    }
    return compositor;
}

CScreenTarget* CreateScreenTarget(CLayoutSystem* system, uint32_t shaderView, bool srgb)
{
    if (system == nullptr)
        return nullptr;
    CScreenTarget* target = CScreenTarget::Create(system->GetObjectAllocator());
    if (target == nullptr)
        return nullptr;
    target->AddReference();
    if (!target->SetUp(system->GetDevice(), shaderView, srgb)) {
        target->ReleaseReference();
        return nullptr;
    }
    return target;
}

CScreenQuad* CLayoutSystem::GetScreenQuad()
{
    if (m_screenQuad == nullptr)
        m_screenQuad = CreateScreenQuad(this);  // its one reference is the system's
    return m_screenQuad;
}

CScreenQuad* CreateScreenQuad(CLayoutSystem* system)
{
    if (system == nullptr)
        return nullptr;
    CScreenQuad* quad = CScreenQuad::Create(system->GetObjectAllocator());
    if (quad == nullptr)
        return nullptr;
    quad->AddReference();
    if (!quad->SetUp(system->GetDevice(), system->GetScreenWidth(), system->GetScreenHeight())) {
        quad->ReleaseReference();
        return nullptr;
    }
    return quad;
}

}  // namespace qmgl::scl
