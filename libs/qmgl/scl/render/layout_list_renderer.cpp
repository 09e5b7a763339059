#include "qmgl/scl/render/layout_list_renderer.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/render/layout_text_drawer.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/text/font_metrics.h"

namespace qmgl::scl {

namespace {

// Handed with the vertex-format flags to every material upload; one record
// for all renderers.
float g_formatGains[3] = {0.0f, 0.0f, 0.0f};

template <class T>
void ReplaceCounted(T** slot, T* value)
{
    if (value != nullptr)
        value->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = value;
}

void ReplaceFontContext(ILayoutFontContext** slot, ILayoutFontContext* value)
{
    if (value != nullptr)
        CSafeResource::AddRef(value);
    if (*slot != nullptr)
        CSafeResource::Release(*slot);
    *slot = value;
}

}  // namespace

CLayoutListRenderer* CLayoutListRenderer::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory =
        allocator->AllocateAlignedCleared(sizeof(CLayoutListRenderer), alignof(CLayoutListRenderer), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return new (memory) CLayoutListRenderer(allocator);
}

CLayoutListRenderer::CLayoutListRenderer(IMemoryAllocator* allocator) : m_owner(allocator)
{
    m_tracker.Init();
    SetReferenceCount(0);
    Reset();
    m_allocator = allocator;
}

CLayoutListRenderer::~CLayoutListRenderer()
{
    Reset();
    m_completedJobs.Release();
    m_extraObjects.Release();
    m_textRecords.Release();
    m_offscreenRecords.Release();
    CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
    m_tracker.Init();
}

void CLayoutListRenderer::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CLayoutListRenderer();
    owner->Free(this);
}

void CLayoutListRenderer::ReleaseHeld()
{
    ReplaceCounted<ILayoutTextDrawer>(&m_textDrawer, nullptr);
    ReplaceCounted<ILayoutDrawShader>(&m_defaultShader, nullptr);
    ReplaceFontContext(&m_defaultFontContext, nullptr);
    m_extraObjects.Clear();
    m_textRecords.Clear();
    m_offscreenRecords.Clear();
    SetOffscreenTextTarget(nullptr);
    SetBlurChain(nullptr, nullptr, nullptr, m_blurTaps);
    m_stackCount = 0;
    for (uint32_t i = 0; i < m_completedJobs.GetCount(); ++i)
        (*m_completedJobs.At(i))->Destroy();
    m_completedJobs.Clear();
}

void CLayoutListRenderer::Reset()
{
    if (m_allocator != nullptr)
        ReleaseHeld();
    m_currentShader = nullptr;
    m_currentFontContext = nullptr;
    m_device = nullptr;
    m_vertexFormat = nullptr;
    m_textDrawerAttached = 0;
    m_glyphUploadOpen = 0;
    m_cameraDirty = 1;
    m_maskRefusalLogged = 0;
    m_indexTotal = 0;
    m_nodeCounter = 0;
    m_extraCount = 0;
    m_saved = S_LAYOUT_RENDER_STATE{};
    m_cameraMode = kCameraOrthographicMode;
    m_width = kDefaultWidth;
    m_height = kDefaultHeight;
    m_captureDepth = 0;
    m_stackCount = 0;
    SetRendererIndex(-1);
    State().store(kStateIdle, std::memory_order_release);
}

bool CLayoutListRenderer::Initialize(CGraphicsDevice* device, ILayoutDrawShader* defaultShader,
                                     ILayoutFontContext* fontContext, CVertexFormat* vertexFormat, int32_t width,
                                     int32_t height, uint32_t cameraMode, int32_t rendererIndex)
{
    m_device = device;
    m_vertexFormat = vertexFormat;
    if (defaultShader != nullptr)
        ReplaceCounted(&m_defaultShader, defaultShader);
    ReplaceFontContext(&m_defaultFontContext, fontContext);
    m_width = width;
    m_height = height;
    m_cameraMode = cameraMode;
    SetRendererIndex(rendererIndex);
    m_glyphUploadOpen = 0;

    if (m_holder == nullptr) {
        m_holder = CAllocatorHolder::Create(m_owner, m_allocator);
        if (m_holder == nullptr)
            return false;
        m_completedJobs.SetAllocator(m_holder);
        m_extraObjects.SetAllocator(m_holder);
        m_textRecords.SetAllocator(m_holder);
        m_offscreenRecords.SetAllocator(m_holder);
    }
    m_completedJobs.Reserve(kCompletedJobReserve);
    m_extraObjects.Reserve(kMaxExtraObjects);
    m_textRecords.Reserve(kTextRecordReserve);
    m_offscreenRecords.Reserve(kTextRecordReserve);

    ResetLayoutCamera(&m_camera);
    m_tracker.Attach(&m_camera);
    m_tracker.SetScreenSize(width, height);
    UpdateCamera(false);
    return m_completedJobs.GetCapacity() >= kCompletedJobReserve && m_extraObjects.GetCapacity() >= kMaxExtraObjects &&
           m_textRecords.GetCapacity() >= kTextRecordReserve && m_offscreenRecords.GetCapacity() >= kTextRecordReserve;
}

void CLayoutListRenderer::AttachTextDrawer(ILayoutTextDrawer* drawer, ILayoutFontContext* fontContext)
{
    m_textDrawerAttached = 1;
    // An upload the old drawer opened is its own to close.
    if (m_glyphUploadOpen != 0 && drawer != m_textDrawer)
        CloseGlyphUpload();
    ReplaceCounted(&m_textDrawer, drawer);
    ReplaceFontContext(&m_defaultFontContext, fontContext);
}

bool CLayoutListRenderer::SetFontResource(CN1GFont* font)
{
    if (m_defaultFontContext != nullptr)
        m_defaultFontContext->UseFont(font);
    if (m_textDrawer != nullptr)
        m_textDrawer->SetGlyphType(font != nullptr ? IsGlyphType2Font(font) : 0);
    return true;
}

bool CLayoutListRenderer::SetFontContext(CN1GFont* font, ILayoutFontContext* fontContext)
{
    if (fontContext == nullptr)
        return SetFontResource(font);
    if (m_currentFontContext == m_defaultFontContext)
        m_currentFontContext = nullptr;
    ReplaceFontContext(&m_defaultFontContext, fontContext);
    if (m_textDrawer != nullptr)
        m_textDrawer->SetFontContext(fontContext);
    if (m_currentFontContext == nullptr)
        m_currentFontContext = fontContext;
    return true;
}

void CLayoutListRenderer::SetGlyphTypeFlag(uint8_t flag)
{
    if (m_textDrawer != nullptr)
        m_textDrawer->SetGlyphType(flag);
}

bool CLayoutListRenderer::ResetFontSystem(CN1GFont* font, ILayoutFontContext* context)
{
    return SetFontContext(font, context);
}

void CLayoutListRenderer::SetColorScale(float, float, float)
{
    // The layout shader takes the colour scale at every draw (BeginDraw).
}

void CLayoutListRenderer::UpdateCamera(bool force)
{
    if (m_cameraDirty == 0 && !force)
        return;
    SetupLayoutCamera(&m_camera, m_cameraMode == kCameraOrthographicMode ? kLayoutProjectionScreen
                                                                         : kLayoutProjectionPerspective,
                      m_width, m_height);
    m_tracker.Update(true);
    m_tracker.Restore();
    m_cameraDirty = 0;
}

bool CLayoutListRenderer::QueueText(const S_TEXT_QUEUE_REQUEST& request)
{
    return m_textDrawer != nullptr && m_textDrawer->DrawToTargets(request);
}

void CLayoutListRenderer::SetCameraMode(uint32_t mode)
{
    m_cameraMode = mode;
    SetupLayoutCamera(&m_camera, mode == kCameraOrthographicMode ? kLayoutProjectionScreen
                                                                 : kLayoutProjectionPerspective,
                      m_width, m_height);
}

void CLayoutListRenderer::RestoreCamera(uint32_t mode, const S_CAMERA& camera)
{
    m_cameraMode = mode;
    static_cast<S_CAMERA&>(m_camera) = camera;
}

void CLayoutListRenderer::SetFormatGains(float a, float b, float c)
{
    g_formatGains[0] = a;
    g_formatGains[1] = b;
    g_formatGains[2] = c;
}

const float* CLayoutListRenderer::GetFormatGains() { return g_formatGains; }

void CLayoutListRenderer::CountMaskRefusal()
{
    ++m_maskRefusals;
    if (m_maskRefusalLogged == 0) {
        m_maskRefusalLogged = 1;
        std::fprintf(stderr, "layout renderer: mask numbers past %d mask nothing; refused\n", kMaskBits - 1);
    }
}

// ---- the draw pass ----

bool CLayoutListRenderer::Draw(CLayoutDrawList* list, ILayoutDrawShader* shader, uint64_t argument)
{
    m_extraCount = 0;
    m_extraObjects.Clear();
    if (shader != nullptr)
        shader->AddReference();
    const bool result = DrawList(list, shader, argument, 1);
    if (shader != nullptr)
        shader->ReleaseReference();
    return result;
}

bool CLayoutListRenderer::DrawWithObjects(CLayoutDrawList* list, IDrawItem* const* objects, uint32_t count)
{
    m_extraObjects.Clear();
    for (uint32_t i = 0; i < count && objects != nullptr; ++i)
        if (!m_extraObjects.Add(objects[i]))
            break;
    m_extraCount = static_cast<int32_t>(m_extraObjects.GetCount());
    return DrawList(list, nullptr, 0, 1);
}

bool CLayoutListRenderer::DrawWithShader(CLayoutDrawList* list, ILayoutDrawShader* shader, bool holdReference)
{
    m_extraCount = 0;
    m_extraObjects.Clear();
    if (holdReference && shader != nullptr)
        shader->AddReference();
    const bool result = DrawList(list, shader, 0, 0);
    if (holdReference && shader != nullptr)
        shader->ReleaseReference();
    return result;
}

bool CLayoutListRenderer::DrawList(CLayoutDrawList* list, ILayoutDrawShader* shader, uint64_t argument,
                                   uint32_t walkFlag)
{
    m_currentShader = shader != nullptr ? shader : m_defaultShader;
    if (m_currentShader == nullptr || list == nullptr || m_device == nullptr)
        return false;
    CLayoutDisplay* display = list->GetOwner();
    // Walk flag 0 draws with the default font context.
    ILayoutFontContext* context = display != nullptr && walkFlag != 0 ? display->GetFontContext() : nullptr;
    m_currentFontContext = context != nullptr ? context : m_defaultFontContext;
    if (!ILayoutRenderer::BeginDraw())
        return false;
    m_maskRefusalLogged = 0;

    CDeviceRenderStateRecorder recorder(m_device);
    CaptureRenderState(&m_saved, &recorder);
    BeginDraw(list);
    const bool written = list->WriteVertices(nullptr);
    CLayoutJobQueue* queue = display != nullptr ? display->TryLockQueueA() : nullptr;
    if (queue != nullptr) {
        RunTextJobs(queue);
        display->UnlockQueueA();
    }
    if (walkFlag != 0)
        CheckListTextRecords(list);
    const bool result = written && WalkDrawItems(list, argument, walkFlag);
    // Groups the list left open would keep their targets on the device's
    // stack for ever: they are popped here.
    for (; m_captureDepth > 0 && m_stackCount > 1; --m_captureDepth, --m_stackCount)
        m_device->PopRenderTargets(1);
    m_captureDepth = 0;
    ReturnCompletedJobs(display != nullptr ? display->GetJobQueue() : nullptr);
    RestoreRenderState(&recorder, m_saved);
    ILayoutRenderer::EndDraw();
    return result;
}

void CLayoutListRenderer::BeginDraw(CLayoutDrawList* list)
{
    CCamera* own = list->GetOwnCamera();
    m_currentShader->BindCamera(own != nullptr ? own : &m_camera);
    m_currentShader->SetTargetSize(m_width, m_height);
    m_captureDepth = 0;
    m_pushedCount = 0;
    m_stackCount = 1;
    S_STACK_ENTRY& base = m_stack[0];
    base.target = nullptr;
    base.pushed = 0;
    base.offset = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    base.size[0] = m_width;
    base.size[1] = m_height;
    base.projection = BuildScreenProjection(0.0f, 0.0f, m_width, m_height);
    m_currentShader->ResetColorScale();
    RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
    RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kDefaultBlendWord);
}

bool CLayoutListRenderer::WalkDrawItems(CLayoutDrawList* list, uint64_t argument, uint32_t walkFlag)
{
    PrepareDrawItems(list, false, walkFlag != 0);
    if (m_glyphUploadOpen != 0)
        CloseGlyphUpload();
    GenerateTextRecords();
    GenerateListTextRecords(list);
    DrawOffscreenText();
    m_offscreenRecords.Clear();
    return WalkNodes(list, argument);
}

bool CLayoutListRenderer::WalkNodes(CLayoutDrawList* list, uint64_t argument)
{
    m_indexTotal = 0;
    m_nodeCounter = 0;
    CCamera* own = list->GetOwnCamera();
    m_currentShader->BindCamera(own != nullptr ? own : &m_camera);

    const uint32_t count = list->GetNodeCount();
    uint32_t cursor = 0;
    while (cursor < count) {
        const int32_t kind = list->GetNode(cursor)->item->GetDrawKind();
        int32_t consumed = 0;
        switch (kind) {
        case kDrawKindQuad:
            consumed = DrawQuadNodes(list, &cursor);
            break;
        case kDrawKindTextSecond:  // line lists
            consumed = DrawLineNodes(list, &cursor);
            break;
        case kDrawKindSprite:  // meshes
            consumed = DrawMeshNodes(list, &cursor);
            break;
        case kDrawKindText:  // glyph runs
            consumed = DrawGlyphRunNodes(list, &cursor);
            break;
        case kDrawKindEffect:  // screen filters
            consumed = DrawFilterNodes(list, &cursor);
            break;
        case kDrawKindAnchor:
            consumed = BeginCaptureGroup(list, &cursor);
            break;
        case kDrawKindRenderView:
            consumed = EndCaptureGroup(list, &cursor);
            break;
        case kDrawKindCommandList:
            // Draw kind 6 is the command-list item.
            ExecuteCommandList(static_cast<const CCommandListItem*>(list->GetNode(cursor)->item),
                               static_cast<uint8_t>(argument & 0xFF), &m_extraCount);
            ++cursor;
            consumed = 1;
            break;
        case kDrawKindPlaceholder:
            ++cursor;
            ++m_nodeCounter;
            consumed = 1;
            break;
        default:
            // Kinds still without a handler here, and unknown kinds, end the walk.
            return false;
        }
        if (consumed < 1)
            return false;
    }
    return true;
}

namespace {

struct S_FINISHED_SINK {
    prvt::S_SCL_ARRAY_EX<CLayoutJob*>* completed;
};

void KeepFinishedJob(CLayoutJob* job, void* user)
{
    auto* sink = static_cast<S_FINISHED_SINK*>(user);
    // A full completed queue must not lose the job: it is destroyed now.
    if (!sink->completed->Add(job))
        job->Destroy();
}

}  // namespace

bool CLayoutListRenderer::RunPendingTextJobs(CLayoutDisplay* display)
{
    if (display == nullptr || !ILayoutRenderer::BeginDraw())
        return false;
    CLayoutJobQueue* queue = display->TryLockQueueA();
    if (queue != nullptr) {
        RunTextJobs(queue);
        display->UnlockQueueA();
    }
    ReturnCompletedJobs(display->GetJobQueue());
    ILayoutRenderer::EndDraw();
    return queue != nullptr;
}

void CLayoutListRenderer::RunTextJobs(CLayoutJobQueue* queue)
{
    S_FINISHED_SINK sink{&m_completedJobs};
    queue->RunReadyPass(this, &KeepFinishedJob, &sink);
}

void CLayoutListRenderer::ReturnCompletedJobs(CLayoutJobQueue* queue)
{
    if (m_completedJobs.GetCount() == 0)
        return;
    for (uint32_t i = 0; i < m_completedJobs.GetCount(); ++i) {
        CLayoutJob* job = *m_completedJobs.At(i);
        if (queue == nullptr || !queue->PostRelease(job))
            job->Destroy();
    }
    m_completedJobs.Clear();
}

// ---- the screen projection ----

Math::Matrix44 CLayoutListRenderer::BuildScreenProjection(float x, float y, int32_t width, int32_t height)
{
    constexpr float kNear = 0.001f;
    constexpr float kFar = 10000.0f;
    constexpr float kQuarterTurn = 0.78539816f;
    CCamera& camera = m_screenCamera;
    camera.flags = 0;
    camera.Setup(Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                 Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, kQuarterTurn, 0.0001f, 100000.0f, 16.0f / 9.0f, 0.0f);
    camera.SetOrthographic(true);
    camera.SetEye(Math::Vector4{x, y, 1000.0f, 1.0f});
    camera.SetTarget(Math::Vector4{x, y, 999.5f, 1.0f});
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    camera.SetAspect(h != 0.0f ? w / h : 1.0f);
    camera.SetFieldOfView(2.0f * std::atan(h * 2.0f * 0.5f));
    camera.SetClipPlanes(kNear, kFar);
    camera.Update(false, false);

    Math::Matrix44 projection{};
    projection.r[0].x = w != 0.0f ? 2.0f / w : 0.0f;
    projection.r[1].y = h != 0.0f ? 2.0f / h : 0.0f;
    const float b = 1.0f / (kNear - kFar);
    if ((GetProjectionMode() & 2) != 0) {
        projection.r[2].z = b;
        projection.r[3].z = b * kNear;
    } else {
        projection.r[2].z = 2.0f * b;
        projection.r[3].z = (kNear + kFar) * b;
    }
    projection.r[3].w = 1.0f;
    camera.projection = projection;
    camera.viewProjection = Math::MatrixMultiply(camera.view, projection);
    return camera.viewProjection;
}

}  // namespace qmgl::scl
