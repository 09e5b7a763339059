#include "graphics/shadow/tarq5_shadow_mapper.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace Graphics {

namespace {

std::atomic<int32_t> g_liveMappers{0};

constexpr qmgl::S_ALLOCATION_TAG kMapperTag{kShadowMapperTagCategory, 0};
constexpr uint32_t kMapperAlphaGreater = qmgl::kCompareGreater;

// One zero-filled block: the mapper, then its settings set from the engine's
// default shadow-mapper settings.
template <class Mapper>
Mapper* CreateInBlock(qmgl::IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        qmgl::CEngineContext* context = qmgl::GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    const qmgl::S_SHADER_PARAMETER_TABLE* table = qmgl::DefaultShadowSettingsTable();
    const uint64_t offset = (sizeof(Mapper) + 15) & ~uint64_t{15};
    const uint64_t size = offset + qmgl::CShaderParameterSet::SizeFor(table);
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(size, 16, &kMapperTag));
    if (block == nullptr)
        return nullptr;
    auto* settings = ::new (block + offset) qmgl::CShaderParameterSet;
    settings->Init(table);
    return ::new (block) Mapper(allocator, settings);
}

}  // namespace

// --- plain mapper ---------------------------------------------------------

Tarq5ShadowMapper* Tarq5ShadowMapper::Create(qmgl::IMemoryAllocator* allocator)
{
    return CreateInBlock<Tarq5ShadowMapper>(allocator);
}

Tarq5ShadowMapper* Tarq5ShadowMapper::CreateDepthView(qmgl::IMemoryAllocator* allocator)
{
    Tarq5ShadowMapper* mapper = Create(allocator);
    if (mapper != nullptr)
        mapper->SetKeepDepth(false);
    return mapper;
}

Tarq5ShadowMapper::Tarq5ShadowMapper(qmgl::IMemoryAllocator* allocator, qmgl::CShaderParameterSet* settings)
    : qmgl::CShadowMapper(allocator, settings)
{
    g_liveMappers.fetch_add(1, std::memory_order_relaxed);
}

Tarq5ShadowMapper::~Tarq5ShadowMapper()
{
    g_liveMappers.fetch_sub(1, std::memory_order_relaxed);
}

int32_t Tarq5ShadowMapper::GetLiveCount()
{
    return g_liveMappers.load(std::memory_order_relaxed);
}

void Tarq5ShadowMapper::SetHandLightShadow(float a, float b, float c, float d)
{
    const int32_t row = BiasRow();
    if (m_settings != nullptr && row >= 0) {
        const float sign = m_mirrored ? -1.0f : 1.0f;
        m_settings->SetVector4(row, sign * c / 2.0f, sign * b, SettingsRow(row).z, a);
    }
    // The row is written: a later target must not overwrite it from these.
    m_slopeBias = c;
    m_minimumConstantBias = b;
    m_worldBias = -1.0f;
    m_biasChanged = false;
    SetLightSize(d);
}

uint32_t Tarq5ShadowMapper::EndPopFlags(uint32_t colourTargets, bool depthTarget, bool keepDepth)
{
    const uint32_t n = std::min<uint32_t>(colourTargets, 8);
    if (!depthTarget)
        return (1u << std::min<uint32_t>(n + 1, 8)) - 1u;
    return ((1u << n) - 1u) | (keepDepth ? kPopKeepDepth : 0u);
}

void Tarq5ShadowMapper::SetDepthStencilTarget(qmgl::CRenderTarget* target)
{
    m_depthStencil = target;
    // The caster state and the end of the slice treat it as a depth target.
    if (target != nullptr)
        m_depthTarget = true;
}

bool Tarq5ShadowMapper::SetTarget(qmgl::S_TEXTURE* texture, const qmgl::S_TEXTURE* companion)
{
    m_depthStencil = nullptr;
    return qmgl::CShadowMapper::SetTarget(texture, companion);
}

bool Tarq5ShadowMapper::BeginView(qmgl::CGraphicsDevice* device, uint32_t slice)
{
    if (m_depthStencil == nullptr)
        return qmgl::CShadowMapper::BeginView(device, slice);
    if (device == nullptr)
        return true;
    if (slice != 0)
        return false;
    qmgl::CRenderContext* context = qmgl::CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;
    const qmgl::S_SHADOW_RECT whole{0, 0, m_depthStencil->GetWidth(), m_depthStencil->GetHeight()};
    // Pushed alone and uncleared: the depth and the stencil marks already
    // there are what the view's draws test against.
    const S_SLICE_PASS pass{m_depthStencil, nullptr, true, false, true, true, nullptr, whole,
                            &m_viewCamera.viewProjection};
    return OpenSlice(device, context, pass);
}

void Tarq5ShadowMapper::EndView(qmgl::CGraphicsDevice* device)
{
    // Restores what the slice changed without the engine's pop, then pops
    // with the game's flags.
    if (!CloseSlice(device, false))
        return;
    device->PopRenderTargets(EndPopFlags(GetColorTargetCount(), HasDepthTarget(), m_keepDepth));
}

// --- cascade mapper -------------------------------------------------------

Tarq5CascadeShadowMapper* Tarq5CascadeShadowMapper::Create(qmgl::IMemoryAllocator* allocator)
{
    return CreateInBlock<Tarq5CascadeShadowMapper>(allocator);
}

Tarq5CascadeShadowMapper::Tarq5CascadeShadowMapper(qmgl::IMemoryAllocator* allocator,
                                                   qmgl::CShaderParameterSet* settings)
    : qmgl::CCascadeShadowMapper(allocator, settings)
{
}

void Tarq5CascadeShadowMapper::SetReceiverBox(const Math::Vector4& minimum, const Math::Vector4& maximum)
{
    m_receiverBox[0] = minimum;
    m_receiverBox[1] = maximum;
}

void Tarq5CascadeShadowMapper::SetCasterBounds(const Math::Vector4& maximum, const Math::Vector4& minimum)
{
    m_casterBounds[0] = maximum;
    m_casterBounds[1] = minimum;
    m_hasCasterBounds = true;
}

uint32_t Tarq5CascadeShadowMapper::GetActiveCascades() const
{
    return m_cascadeMask & ((1u << GetCascadeCount()) - 1u);
}

void Tarq5CascadeShadowMapper::SetCascadeWindow(uint32_t i, const Math::Vector4& window, float farDepth)
{
    if (i >= qmgl::kMaxShadowCascades)
        return;
    m_cascades[i].window = window;
    m_cascades[i].farDepth = farDepth;
}

uint32_t Tarq5CascadeShadowMapper::ClipToCascades(const Math::Matrix44& box)
{
    Math::Vector4 corners[8];
    qmgl::GetOrientedBoxCorners(corners, box);
    const uint32_t active = GetActiveCascades();
    // The engine hides the matrices of cascades that drew nothing last
    // frame; the clip wants every cascade's own space.
    const uint32_t visible = m_visibleMask;
    m_visibleMask = (1u << qmgl::kMaxShadowCascades) - 1u;
    Math::Matrix44 spaces[qmgl::kMaxShadowCascades];
    for (uint32_t i = 0; i < qmgl::kMaxShadowCascades; ++i)
        spaces[i] = GetCascadeMatrix(i);
    m_visibleMask = visible;
    uint32_t result = 0;
    for (uint32_t i = 0; i < GetCascadeCount() && i < qmgl::kMaxShadowCascades; ++i) {
        if ((active >> i & 1u) == 0)
            continue;
        qmgl::CBounds b;
        b.AddProjectedPoints(corners, 8, spaces[i]);
        CascadeReceiver& c = m_cascades[i];
        if (!(b.min.z < c.farDepth))
            continue;
        if (b.max.x < c.window.x || b.min.x > c.window.z || b.max.y < c.window.y || b.min.y > c.window.w)
            continue;
        if (!c.touched) {
            c.minimum = b.min;
            c.maximum = b.max;
        } else {
            c.minimum = Math::Vector4{std::min(c.minimum.x, b.min.x), std::min(c.minimum.y, b.min.y),
                                      std::min(c.minimum.z, b.min.z), std::min(c.minimum.w, b.min.w)};
            c.maximum = Math::Vector4{std::max(c.maximum.x, b.max.x), std::max(c.maximum.y, b.max.y),
                                      std::max(c.maximum.z, b.max.z), std::max(c.maximum.w, b.max.w)};
        }
        c.depth = b.min.z;
        c.touched = true;
        result |= 1u << i;
        // The cascade's fit takes the box in too, so that its map reaches
        // from the receivers towards the light as far as the casters do.
        qmgl::CCascadeShadowFit& fit = CascadeFit();
        if ((fit.validMask >> i & 1u) != 0)
            fit.fits[i].AddCaster(fit.lightViews[i], box, nullptr);
    }
    m_usedMask |= result;
    AccumulateVisible(result);
    return result;
}

uint32_t Tarq5CascadeShadowMapper::CasterTest(qmgl::CShadowMapper* mapper, const Math::Matrix44& box)
{
    auto* self = static_cast<Tarq5CascadeShadowMapper*>(mapper);
    if (!self->m_clipPerCaster)
        return kAllCascadesResult;
    return self->ClipToCascades(box);
}

void Tarq5CascadeShadowMapper::UpdateViews()
{
    if (!m_clipPerCaster) {
        const Math::Vector4& lo = m_receiverBox[0];
        const Math::Vector4& hi = m_receiverBox[1];
        Math::Matrix44 box{};
        box.r[0] = Math::Vector4{(hi.x - lo.x) * 0.5f, 0.0f, 0.0f, 0.0f};
        box.r[1] = Math::Vector4{0.0f, (hi.y - lo.y) * 0.5f, 0.0f, 0.0f};
        box.r[2] = Math::Vector4{0.0f, 0.0f, (hi.z - lo.z) * 0.5f, 0.0f};
        box.r[3] = Math::Vector4{(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f, 1.0f};
        ClipToCascades(box);
    }
    qmgl::CCascadeShadowMapper::UpdateViews();
}

void Tarq5CascadeShadowMapper::PreviewCascadeSpaces()
{
    qmgl::CCascadeShadowFit& fit = CascadeFit();
    for (uint32_t i = 0; i < GetCascadeCount() && i < qmgl::kMaxShadowCascades; ++i) {
        if ((fit.validMask >> i & 1u) == 0)
            continue;
        // The fit's update moves its light view: run it on copies.
        qmgl::CParallelShadowFit copy = fit.fits[i];
        Math::Matrix44 lightView = fit.lightViews[i];
        Math::Matrix44 space = qmgl::ShadowZeroMatrix();
        qmgl::CShadowDepthParams depth{};
        copy.UpdateViews(&space, &lightView, &depth, &m_shadowView);
        SetCascadeViewProjection(i, space);
    }
}

qmgl::ShadowObjectTest Tarq5CascadeShadowMapper::GetCasterTest(int32_t kind, qmgl::S_FRAME_WORD_BUFFER*,
                                                                uint32_t objectCount)
{
    if (objectCount == 0 || kind != qmgl::kShadowLightParallel)
        return nullptr;
    if (GetActiveCascades() != 0) {
        PreviewCascadeSpaces();
        return &CasterTest;
    }
    UpdateViews();
    return nullptr;
}

bool Tarq5CascadeShadowMapper::ResetBounds()
{
    m_usedMask = 0;
    for (CascadeReceiver& c : m_cascades) {
        c.touched = false;
        c.depth = 0.0f;
        c.minimum = Math::Vector4{};
        c.maximum = Math::Vector4{};
    }
    return qmgl::CCascadeShadowMapper::ResetBounds();
}

float Tarq5CascadeShadowMapper::AlphaThreshold() const
{
    return SettingsRow(BiasRow()).w;
}

bool Tarq5CascadeShadowMapper::BeginView(qmgl::CGraphicsDevice* device, uint32_t cascade)
{
    m_alphaSaved = false;
    if (device != nullptr && !HasDepthTarget()) {
        m_savedAlphaFunction = device->GetAlphaFunction();
        m_savedAlphaReference = device->GetAlphaReference();
        m_alphaSaved = true;
        device->SetReferencePair(kMapperAlphaGreater,
                                 static_cast<uint32_t>(qmgl::ShadowAlphaReference(AlphaThreshold())));
    }
    const bool begun = qmgl::CCascadeShadowMapper::BeginView(device, cascade);
    if (!begun && m_alphaSaved) {
        device->SetReferencePair(m_savedAlphaFunction, m_savedAlphaReference);
        m_alphaSaved = false;
    }
    return begun;
}

void Tarq5CascadeShadowMapper::EndView(qmgl::CGraphicsDevice* device)
{
    if (device != nullptr && m_alphaSaved) {
        device->SetReferencePair(m_savedAlphaFunction, m_savedAlphaReference);
        m_alphaSaved = false;
    }
    qmgl::CCascadeShadowMapper::EndView(device);
}

bool IsReversedDepthMapper(const qmgl::CShadowMapper* mapper)
{
    return mapper != nullptr && (mapper->m_viewCamera.flags & qmgl::kCameraReversedDepth) != 0;
}

}  // namespace Graphics
