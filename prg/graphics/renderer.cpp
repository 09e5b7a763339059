#include "graphics/renderer.h"

#include <chrono>
#include <new>

#include "graphics/builtin_texture.h"
#include "graphics/present_pacing.h"
#include "graphics/postfx/cctv_filter_pass.h"
#include "graphics/postfx/post_effect_functors.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/postfx/post_effect_target_set.h"
#include "graphics/frame/screen_tile_grid.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/model/draw/shader_name_registry.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "qmgl/shader/accessory/gbuffer_type_registry.h"
#include "qmgl/shader/accessory/light_map_accessory.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "system/memory/arenas.h"

namespace Graphics {
namespace {

// The refresh rate the present stands in for.
constexpr int64_t kStandInRefreshRate = 60;
constexpr int32_t kHalfTargetCount = 3;
constexpr int32_t kGBufferCount = 3;
constexpr int32_t kTranslucentBufferCount = 2;
constexpr uint32_t kMeshColour = 0xFF000000u;
// The sphere's radius puts its 12 x 6 facets just outside the unit sphere.
constexpr float kSphereRadius = 1.0362526f;
// The grid's tiles, in pixels.
constexpr float kTileSize = 16.0f;
// Shader types the G-buffer registry has room for.
constexpr uint32_t kGBufferTypeCapacity = 5;
constexpr uint32_t kNoGBufferTypes = 0;
// The name entry 0 of the post-effect texture table is known by.
constexpr char kPostEffectSourceName[] = "TranslucentBuffer0";

// The draw contexts' lookup of a slot name no shader was placed under: the
// engine's registry of names (which locks on its own) tells what it was.
void LookUpShaderName(uint32_t nameHash, uint32_t, void*)
{
    qmgl::ShaderNameRegistry::Find(nameHash);
}

}  // namespace

Renderer::Renderer(qmgl::CEngineContext* context, host::os::WindowHandle window,
                   qmgl::IMemoryAllocator* deviceArena)
    : m_mode(MakeDisplayModeRecord()), m_params(MakeDeviceParams(window)), m_context(context),
      m_window(window)
{
    m_presentInterval = qmgl::GetTimerTickRate() / kStandInRefreshRate;
    ResetPresentPacing();
    // Shader files name the accessories: their creators must be registered
    // before the first shader is created, with a device or without one.
    RegisterShaderAccessoryCreators();
    qmgl::IMemoryAllocator* arena = deviceArena != nullptr ? deviceArena
                                                           : System::get_graphics_allocator();
    m_targetsOwner = arena != nullptr ? arena : (context != nullptr ? context->GetAllocator()
                                                                     : nullptr);
    m_device = qmgl::CGraphicsDevice::GetOrCreate(&m_params, arena);
    if (m_device == nullptr)
        return;
    // A device without its swap chain and frame targets cannot draw: the
    // renderer stays without targets until a reconfiguration succeeds.
    if (!m_device->Create(m_mode, nullptr))
        return;
    m_deviceReady = true;
    CreateContexts(arena);
    // The "GBuffer" accessories record their shader types here.
    qmgl::SetupGBufferTypeRegistry(&kNoGBufferTypes);
    qmgl::SetupGBufferTypeRegistry(&kGBufferTypeCapacity);
    BuildTargets();
    BuildTileGrid();
    // The previous default settings lose the reference the engine held.
    m_accessoryParameters = qmgl::CLightMapSettings::Create(arena);
    if (m_accessoryParameters != nullptr) {
        // Uploaded once before anything draws, so that a shader drawn
        // without a light map finds the neutral values in the shared block.
        m_accessoryParameters->Upload(false, false);
        qmgl::SetCurrentLightMapSettings(m_accessoryParameters);
    }
    // Every full-screen step draws the quad; the sphere stands for a light's volume.
    m_quad = qmgl::CQuadMesh::Create(m_device, arena, kMeshColour, 2.0f, 2.0f, nullptr);
    m_sphere = qmgl::CSphereMesh::Create(m_device, arena, kMeshColour, kSphereRadius, 12, 6, nullptr);
    CreatePostEffects(arena);
    PostEffect::CreateTargetSet(0, this, m_targetsOwner);
    m_holdsTargetSet = true;
    CreateCctvFilter();
    PostEffect::InitializeForRenderer(this);
    m_builtinTexture = ReadBuiltinTexture(m_device);
}

void Renderer::CreateContexts(qmgl::IMemoryAllocator* arena)
{
    for (qmgl::CDrawContext*& context : m_drawContexts) {
        context = qmgl::CDrawContext::Create(m_device, arena);
        if (context != nullptr)
            context->SetMissingShaderCallback(&LookUpShaderName, this);
    }
    // Models bind their parts' shaders on the context the passes draw them
    // with, where the shader packages name their slots.
    m_modelDrawContext = m_drawContexts[0];
    m_renderContext = qmgl::CRenderContext::Create(m_device, arena);
    if (m_renderContext != nullptr)
        m_clothNodes = ClothNodeBlock{m_renderContext->Storage().clothNodes, qmgl::kClothNodeRows};
}

void Renderer::CreatePostEffects(qmgl::IMemoryAllocator* arena)
{
    m_postEffects = qmgl::CPostEffectSystem::Create(arena, m_device);
    m_postEffectTextures = qmgl::CPostEffectTextureTable::Create(arena, kPostEffectTextureEntries);
    m_postEffectPool = qmgl::CPostEffectTargetPool::Create(arena, m_device, kPostEffectPoolPlaces);
    if (m_postEffects == nullptr)
        return;
    SetPostEffectSource();
    m_postEffects->SetTextureTable(m_postEffectTextures);
    // Without a pool no package instance can acquire its targets.
    m_postEffects->SetTargetPool(m_postEffectPool);
    RegisterGameFunctorCreators(m_postEffects);
}

void Renderer::SetPostEffectSource()
{
    if (m_postEffectTextures != nullptr)
        m_postEffectTextures->SetTexture(0, kPostEffectSourceName, nullptr, GetTranslucentBuffer(0));
    // Fixed slot 0 (render-target kind 0) is the same source; it follows the
    // screen targets when they are made again.
    if (m_postEffectPool != nullptr)
        m_postEffectPool->Register(GetTranslucentBuffer(0), 0);
}

void Renderer::ReleasePostEffects()
{
    if (m_postEffects != nullptr) {
        // The game's creators hang behind the engine's: cut them loose
        // before the system unlinks its own.
        UnlinkGameFunctorCreators();
        m_postEffects->ReleaseReference();
    }
    m_postEffects = nullptr;
    if (m_postEffectTextures != nullptr)
        m_postEffectTextures->ReleaseReference();
    m_postEffectTextures = nullptr;
    if (m_postEffectPool != nullptr)
        m_postEffectPool->ReleaseReference();
    m_postEffectPool = nullptr;
}

void Renderer::CreateCctvFilter()
{
    if (m_targetsOwner == nullptr)
        return;
    void* memory = m_targetsOwner->AllocateAlignedCleared(sizeof(CCTVFilterPass), alignof(CCTVFilterPass),
                                                          &qmgl::kDefaultTag);
    if (memory != nullptr)
        m_cctvFilter = ::new (memory) CCTVFilterPass(this);
}

void Renderer::ReleaseCctvFilter()
{
    if (m_cctvFilter == nullptr)
        return;
    m_cctvFilter->~CCTVFilterPass();
    m_targetsOwner->Free(m_cctvFilter);
    m_cctvFilter = nullptr;
}

void Renderer::BuildTileGrid()
{
    if (m_targetsOwner == nullptr || m_targets == nullptr)
        return;
    void* memory = m_targetsOwner->AllocateAlignedCleared(sizeof(ScreenTileGrid), alignof(ScreenTileGrid),
                                                          &qmgl::kDefaultTag);
    if (memory == nullptr)
        return;
    m_tileGrid = ::new (memory) ScreenTileGrid();
    m_tileGrid->Create(m_device, static_cast<float>(m_mode.width), static_cast<float>(m_mode.height), kTileSize,
                       kTileSize);
}

void Renderer::ReleaseTileGrid()
{
    if (m_tileGrid == nullptr)
        return;
    m_tileGrid->~ScreenTileGrid();
    m_targetsOwner->Free(m_tileGrid);
    m_tileGrid = nullptr;
}

Renderer::~Renderer()
{
    // The dispatcher may still be replaying the last submitted lists, which
    // name the targets and meshes freed below: they are waited for first.
    if (m_device != nullptr)
        m_device->WaitForDisplayLists();
    if (m_device != nullptr) {
        ReleasePostEffectManager();
        qmgl::SetupGBufferTypeRegistry(&kNoGBufferTypes);
    }
    ReleaseTileGrid();
    ReleaseCctvFilter();
    if (m_holdsTargetSet)
        PostEffect::ReleaseTargetSet(0, m_device);
    if (m_sphere != nullptr)
        m_sphere->ReleaseReference();
    if (m_quad != nullptr)
        m_quad->ReleaseReference();
    m_sphere = nullptr;
    m_quad = nullptr;
    ReleasePostEffects();
    if (m_builtinTexture != nullptr)
        m_builtinTexture->ReleaseReference();
    m_builtinTexture = nullptr;
    if (m_accessoryParameters != nullptr) {
        // Still published, the settings would outlive the arena they came from.
        if (qmgl::GetCurrentLightMapSettings() == m_accessoryParameters)
            qmgl::SetCurrentLightMapSettings(nullptr);
        m_accessoryParameters->ReleaseReference();
    }
    m_accessoryParameters = nullptr;
    ReleaseTargets();
    if (m_renderContext != nullptr)
        qmgl::CSafeResource::Release(m_renderContext);
    m_renderContext = nullptr;
    m_clothNodes = ClothNodeBlock{};
    m_modelDrawContext = nullptr;
    for (qmgl::CDrawContext*& context : m_drawContexts) {
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        context = nullptr;
    }
    if (m_output != nullptr)
        m_output->Release();
    m_output = nullptr;
    if (m_device != nullptr) {
        PopAllTargets();
        qmgl::CSafeResource::Release(m_device);
    }
    m_device = nullptr;
}

bool Renderer::CanDraw() const
{
    return m_deviceReady && m_device != nullptr && m_device->GetGameImage() != nullptr;
}

void AdvanceFrameTime(qmgl::CRenderContext* context, float dt)
{
    qmgl::CShaderParameterSet* set = context != nullptr ? context->GetSet(qmgl::kSetSelectable) : nullptr;
    if (set == nullptr || qmgl::kTimer >= set->GetParameterCount())
        return;
    const Math::Vector4 current = qmgl::ReadParameterVector(set, qmgl::kTimer);
    float time = current.x + dt;
    float wraps = current.y;
    const float period = current.z;
    if (time > period) {
        wraps += 1.0f;
        time -= period;
    }
    // A compare-and-set write: an unchanged vector is not marked again.
    set->SetVector4(qmgl::kTimer, time, wraps, period, dt);
}

bool Renderer::PushTarget(qmgl::CTexture* colour, bool withDepth, uint32_t clearFlags, uint32_t clearColour,
                          float clearDepth, uint32_t clearStencil)
{
    if (!CanDraw() || colour == nullptr || colour->GetRenderTargetCount() == 0)
        return false;
    qmgl::CRenderTarget* target = colour->GetRenderTarget(0);
    qmgl::CRenderTarget* depth = withDepth ? m_device->GetDepthTarget() : nullptr;
    if (target == nullptr || (withDepth && depth == nullptr))
        return false;
    return m_device->PushRenderTargetSet(&target, depth, 1, true, clearFlags, clearColour, clearDepth, clearStencil);
}

bool Renderer::PushOutputTarget()
{
    if (!CanDraw())
        return false;
    qmgl::CRenderTarget* image = m_device->GetGameImage();
    return m_device->PushRenderTargetSet(&image, nullptr, 1, true, 0, kFrameClearColour, 1.0f, 0);
}

void Renderer::PopTarget()
{
    if (CanDraw())
        m_device->PopRenderTargets(0);
}

void Renderer::BeginMarker(const char* name)
{
    if (CanDraw())
        m_device->BeginEvent(0, name);
}

void Renderer::EndMarker()
{
    if (CanDraw())
        m_device->EndEvent();
}

void Renderer::BuildTargets()
{
    if (m_targetsOwner == nullptr)
        return;
    void* memory = m_targetsOwner->AllocateAlignedCleared(sizeof(ScreenTargets),
                                                          alignof(ScreenTargets),
                                                          &qmgl::kDefaultTag);
    if (memory == nullptr)
        return;
    m_targets = ::new (memory) ScreenTargets();
    m_targets->Create(m_device, m_mode.colorFormat, static_cast<float>(m_mode.width),
                      static_cast<float>(m_mode.height), kScreenTargetQuality);
}

void Renderer::ForgetTargetBindings()
{
    // The ghost passes name afterimage targets from one frame to the next.
    PostEffect::ghostClearTarget = nullptr;
    PostEffect::ghostBlurTarget = nullptr;
    if (m_device == nullptr || m_targets == nullptr)
        return;
    // A released target's views die with it: nothing may still show them,
    // neither the recorded bindings nor the device's own.
    PopAllTargets();
    for (int32_t i = 0; i < kScreenTargetCount; ++i) {
        const qmgl::CTexture* target = m_targets->Get(static_cast<ScreenTargetId>(i));
        if (target == nullptr)
            continue;
        m_device->UnbindFromShaderInputs(target->Record().resource);
        m_device->UnbindTexture(target->Record().resource);
    }
}

void Renderer::ReleaseTargets()
{
    if (m_targets == nullptr)
        return;
    ForgetTargetBindings();
    m_targets->~ScreenTargets();
    m_targetsOwner->Free(m_targets);
    m_targets = nullptr;
}

void Renderer::Resize()
{
    // Nothing may keep naming a target of the old size.
    if (m_postEffectTextures != nullptr)
        m_postEffectTextures->Clear();
    if (m_postEffectPool != nullptr)
        m_postEffectPool->Register(nullptr, 0);
    if (m_tileGrid != nullptr)
        m_tileGrid->ReleaseBuffer();
    if (m_holdsTargetSet)
        PostEffect::ReleaseTargetSetTextures(0, m_device);
    if (m_targets == nullptr) {
        if (!CanDraw())
            return;
        BuildTargets();
    } else {
        ForgetTargetBindings();
        m_targets->Release();
        m_targets->Create(m_device, m_mode.colorFormat, static_cast<float>(m_mode.width),
                          static_cast<float>(m_mode.height), kScreenTargetQuality);
    }
    if (m_tileGrid != nullptr)
        m_tileGrid->Build(static_cast<float>(m_mode.width), static_cast<float>(m_mode.height), kTileSize, kTileSize);
    else
        BuildTileGrid();
    SetPostEffectSource();
    if (m_holdsTargetSet)
        PostEffect::RebuildTargetSet(0, this);
    else
        PostEffect::CreateTargetSet(0, this, m_targetsOwner);
    m_holdsTargetSet = true;
    if (m_cctvFilter == nullptr)
        CreateCctvFilter();
    PostEffect::InitializeForRenderer(this);
}

// ---- the frame ----

void Renderer::PushOutput()
{
    qmgl::CRenderTarget* image = m_device->GetGameImage();
    m_device->PushTargetSet(&image, m_device->GetDepthTarget(), 1, true);
}

void Renderer::PopAllTargets()
{
    while (m_device->GetTargetStackTop() >= 0)
        m_device->PopTargetStack();
    m_device->UnbindOutputTargets();
}

void Renderer::SetViewport()
{
    if (!CanDraw())
        return;
    if (m_device->GetTargetStackTop() < 0)
        PushOutput();
    const qmgl::CRenderTarget* image = m_device->GetGameImage();
    const qmgl::S_VIEWPORT full{image->GetWidth(), image->GetHeight(), 0, 0, 0.0f, 1.0f};
    m_device->SetViewport(full);
}

void Renderer::RestoreOutputTargets()
{
    if (!CanDraw())
        return;
    const qmgl::CGraphicsContext& context = *m_device;
    const bool onOutput = context.GetTargetStackTop() == 0 && context.GetRenderTargetCount() == 1 &&
                          context.GetRenderTarget(0) == m_device->GetGameImage() &&
                          context.GetDepthTarget() == m_device->GetDepthTarget();
    if (onOutput)
        return;
    PopAllTargets();
    PushOutput();
}

bool Renderer::ClearTarget(uint32_t mask, uint32_t colour, float depth, uint8_t stencil)
{
    if (!CanDraw() || m_device->GetTargetStackTop() < 0)
        return false;
    m_device->Clear(mask, colour, depth, stencil);
    return true;
}

void Renderer::EndFrame()
{
    if (m_device == nullptr)
        return;
    // When the game image is off-screen (a resolution other than the
    // window's), the present's command lists carry it to the back buffer.
    if (CanDraw())
        m_device->BlitToBackBuffer();
    PopAllTargets();
}

void Renderer::PresentWithSound()
{
    // The sound library has no engine to update yet.
    ++m_presents;
    if (CanDraw())
        m_device->Present(nullptr);
    if (m_presentInterval <= 0)
        return;
    const int64_t rate = qmgl::GetTimerTickRate();
    const int64_t now = qmgl::GetTimerTicks();
    const int64_t due = m_lastPresent + m_presentInterval;
    if (m_lastPresent != 0 && now < due && rate > 0) {
        const int64_t wait = due - now;
        WaitPresentPacing(std::chrono::microseconds(wait * 1000000 / rate));
    }
    m_lastPresent = qmgl::GetTimerTicks();
}

// ---- window changes ----

void Renderer::WaitForGpu()
{
    if (m_device != nullptr)
        m_device->WaitForGpu();
}

void Renderer::FindOutput()
{
    host::gpu::Output* output = m_device != nullptr ? m_device->FindFirstOutput() : nullptr;
    if (output == nullptr)
        return;
    if (m_output != nullptr)
        m_output->Release();
    m_output = output;
}

host::gpu::Format Renderer::GetSwapChainFormat() const
{
    return m_mode.srgb != 0 ? host::gpu::Format::B8G8R8A8UnormSrgb
                            : host::gpu::Format::B8G8R8A8Unorm;
}

bool Renderer::ReconfigureSwapChain(int32_t width, int32_t height, int32_t outputWidth,
                                    int32_t outputHeight, const host::gpu::DisplayMode* exclusive)
{
    if (m_device == nullptr || width <= 0 || height <= 0)
        return false;
    // No target set may name a frame target that Create is about to replace.
    PopAllTargets();
    m_mode.width = width;
    m_mode.height = height;
    m_mode.depthWidth = width;
    m_mode.depthHeight = height;
    qmgl::S_DISPLAY_SETTINGS settings = m_device->GetCurrentSettings();
    settings.windowed = exclusive == nullptr;
    settings.width = outputWidth > 0 ? outputWidth : width;
    settings.height = outputHeight > 0 ? outputHeight : height;
    // The output is the renderer's own reference: the device's may go away
    // while Create replaces it.
    settings.output = exclusive != nullptr ? m_output : nullptr;
    settings.modeFlags = exclusive != nullptr ? (settings.modeFlags | 1u) : (settings.modeFlags & ~1u);
    if (exclusive != nullptr) {
        settings.displayMode.width = exclusive->width;
        settings.displayMode.height = exclusive->height;
        settings.displayMode.refreshNumerator = exclusive->refreshRate.numerator;
        settings.displayMode.refreshDenominator = exclusive->refreshRate.denominator;
        settings.displayMode.format = static_cast<uint32_t>(exclusive->format);
        settings.displayMode.scanlineOrdering = exclusive->scanlineOrdering;
        settings.displayMode.scaling = exclusive->scaling;
    }
    m_deviceReady = m_device->Create(m_mode, &settings);
    return m_deviceReady;
}

bool Renderer::HasSwapChain() const
{
    return m_device != nullptr && m_device->GetSwapChain() != nullptr;
}

void Renderer::ResizeSwapChainTarget(const host::gpu::DisplayMode& mode)
{
    if (HasSwapChain()) {
        const int32_t result = m_device->GetSwapChain()->ResizeTarget(mode);
        if (result < 0)
            m_device->ReportError(result);
    }
}

// ---- screen targets ----

qmgl::CTexture* Renderer::GetTarget(ScreenTargetId id) const
{
    return m_targets != nullptr ? m_targets->Get(id) : nullptr;
}

qmgl::CTexture* Renderer::GetIndexed(ScreenTargetId first, int32_t count, int32_t i) const
{
    return i >= 0 && i < count ? GetTarget(static_cast<ScreenTargetId>(first + i)) : nullptr;
}

qmgl::CRenderTarget* Renderer::GetDepthStencil() const
{
    return m_device != nullptr ? m_device->GetDepthTarget() : nullptr;
}

qmgl::CTexture* Renderer::GetHalfTarget(int32_t i) const
{
    return GetIndexed(kHalfTarget0, kHalfTargetCount, i);
}

qmgl::CTexture* Renderer::GetGBuffer(int32_t i) const
{
    return GetIndexed(kGBuffer0, kGBufferCount, i);
}

qmgl::CTexture* Renderer::GetTranslucentBuffer(int32_t i) const
{
    return GetIndexed(kTranslucentBuffer0, kTranslucentBufferCount, i);
}

}  // namespace Graphics
