#include "qmgl/scl/pane/window_pane.h"

#include <cmath>
#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"

namespace qmgl::scl {

namespace {

// Origin byte of each part: column (left, centre, right) by row (top, middle, bottom).
constexpr uint8_t kPartOrigins[CWindowPane::kPartCount] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
constexpr int32_t kSliceNine = 0;
constexpr int32_t kSliceHorizontal = 1;
constexpr int32_t kSliceVertical = 2;
constexpr uint8_t kFitRepeat = 2;  // fit mode that rounds to whole repeats

// Which window corners each part corner takes (-1: none), by window corner.
struct S_CORNER_PAINT {
    int32_t part;
    int32_t corners[4];
};
constexpr S_CORNER_PAINT kCornerPaint[4][4] = {
    {{0, {0, 1, 2, 3}}, {3, {0, 2, -1, -1}}, {1, {0, 1, -1, -1}}, {4, {0, -1, -1, -1}}},
    {{6, {0, 1, 2, 3}}, {3, {1, 3, -1, -1}}, {7, {0, 1, -1, -1}}, {4, {1, -1, -1, -1}}},
    {{2, {0, 1, 2, 3}}, {5, {0, 2, -1, -1}}, {1, {2, 3, -1, -1}}, {4, {2, -1, -1, -1}}},
    {{8, {0, 1, 2, 3}}, {5, {1, 3, -1, -1}}, {7, {2, 3, -1, -1}}, {4, {3, -1, -1, -1}}},
};
// The part whose corner a window corner reads.
constexpr int32_t kCornerSource[4] = {0, 6, 2, 8};

int16_t ToPartSize(float value)
{
    // Truncated; borders larger than a 16-bit size are clamped first.
    if (!(value > -32768.0f))
        return -32768;
    return value < 32767.0f ? static_cast<int16_t>(value) : int16_t{32767};
}

}  // namespace

// ---- CWindowPart ----

CWindowPart::CWindowPart(CWindowPane* window, int32_t index)
    : materialIndex(index + 1),
      partIndex(index),
      origin(kPartOrigins[index]),
      matrix(Math::IdentityMatrix()),
      item(window, index + 1, &matrix, CWindowPane::kKind),
      geometry(this)
{
    for (uint32_t& colour : colours)
        colour = kWhiteColour;
    SRenderState::Init(&renderState);
    SShaderParameters::Init(&shaderParameters);
    textureScale[0] = 1.0f;
    textureScale[1] = 1.0f;
    InitTextureMapSet(&layers, window);
    geometry.SetApplyTransforms(true);
}

CWindowPart::~CWindowPart()
{
    ReleaseTextureMaps(&layers);
}

S_TEXCOORD CWindowPart::GetTexCoord(int32_t layer, int32_t corner) const
{
    if (layer < 0 || layer >= layers.activeCount || layers.maps[layer] == nullptr)
        return GetTexCoordOf(&layers, layer, corner);
    const CTextureSlot* slot = layers.maps[layer]->slot;
    if (slot != nullptr && slot->GetFitMode() != 0 && slot->GetFitWidth() != 0.0f && slot->GetFitHeight() != 0.0f) {
        // The part's own size decides how often the texture repeats.
        float su = static_cast<float>(width) / slot->GetFitWidth();
        float sv = static_cast<float>(height) / slot->GetFitHeight();
        if (slot->GetFitMode() == kFitRepeat) {
            su = std::round(su);
            sv = std::round(sv);
        }
        const S_TEXCOORD fitted[4] = {{0.0f, 0.0f}, {su, 0.0f}, {0.0f, sv}, {su, sv}};
        return fitted[corner & 3];
    }
    return layers.maps[layer]->texCoords[corner & 3];
}

void CWindowPart::SetTexCoord(int32_t layer, int32_t corner, const S_TEXCOORD& value)
{
    SetTexCoordOf(&layers, layer, corner, value);
}

void CWindowPart::GatherLayeredQuad(S_LAYERED_QUAD* out) const
{
    out->width = width;
    out->height = height;
    out->origin = origin;
    out->cornerCount = 4;
    out->layerCount = layers.activeCount < kTexCoordSets ? layers.activeCount : static_cast<uint8_t>(kTexCoordSets);
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        out->colours[corner] = colours[corner];
    out->transformMask = 0;
    for (int32_t layer = 0; layer < out->layerCount; ++layer) {
        for (int32_t corner = 0; corner < kQuadCorners; ++corner)
            out->coords[layer][corner] = GetTexCoord(layer, corner);
        const S_TEXTURE_MAP* map = layers.maps[layer];
        if (map == nullptr)
            continue;
        out->transforms[layer] = {map->translate[0], map->translate[1], map->rotate[2], map->scale[0], map->scale[1]};
        out->transformMask = static_cast<uint8_t>(out->transformMask | (1u << layer));
    }
}

// ---- CWindowPane ----

CWindowPane::CWindowPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage,
            kMaterialCount, nullptr)
{
    SShaderParameters::Init(&m_shaderParameters);
    SRenderState::Init(&m_renderState);
    SBorderRecord::Init(&m_borders);
    for (int32_t i = 0; i < kPartCount; ++i)
        m_parts[i] = new (m_partStorage[i]) CWindowPart(this, i);
}

CWindowPane::~CWindowPane()
{
    for (CWindowPart*& part : m_parts) {
        if (part != nullptr)
            part->~CWindowPart();
        part = nullptr;
    }
}

CWindowPane* CWindowPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                 int16_t height, bool ownStorage)
{
    return CreateSizedPane<CWindowPane>(arena, name, userString, width, height, ownStorage);
}

CPane* CWindowPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                     const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CWindowPane>(factory, name, userString, params, ownStorage);
}

bool CWindowPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                               CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CWindowPane*>(copy);
    const auto& from = static_cast<const CWindowPane&>(source);
    to->m_shaderParameters = from.m_shaderParameters;
    to->m_renderState = from.m_renderState;
    to->m_borders = from.m_borders;
    for (int32_t i = 0; i < kPartCount; ++i) {
        CWindowPart* a = to->m_parts[i];
        const CWindowPart* b = from.m_parts[i];
        for (int32_t corner = 0; corner < kQuadCorners; ++corner)
            a->colours[corner] = b->colours[corner];
        a->renderState = b->renderState;
        a->shaderParameters = b->shaderParameters;
        a->textureScale[0] = b->textureScale[0];
        a->textureScale[1] = b->textureScale[1];
        for (int32_t layer = 0; layer < a->layers.activeCount && layer < b->layers.activeCount; ++layer) {
            for (int32_t corner = 0; corner < kQuadCorners; ++corner)
                a->layers.maps[layer]->texCoords[corner] = b->layers.maps[layer]->texCoords[corner];
        }
    }
    return true;
}

uint64_t CWindowPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CWindowPane), name, userString);
}

CWindowPart* CWindowPane::PartOfMaterial(int32_t material) const
{
    return material >= 1 && material <= kPartCount ? m_parts[material - 1] : nullptr;
}

bool CWindowPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (context == nullptr)
        return false;
    const bool copy = (GetFlags() & kPaneFactoryMode) != 0;
    for (CWindowPart* part : m_parts) {
        if (part->enabled == 0 || part->layers.activeCount == 0)
            continue;
        if (!context->AddQuad(&part->geometry, &part->item, copy, nullptr))
            return false;
    }
    return true;
}

uint32_t CWindowPane::GetVertexColor(int32_t corner) const
{
    if (corner < 0 || corner > 3)
        return 0;
    return m_parts[kCornerSource[corner]]->colours[corner];
}

void CWindowPane::SetVertexColor(int32_t corner, uint32_t colour)
{
    if (corner < 0 || corner > 3)
        return;
    for (const S_CORNER_PAINT& paint : kCornerPaint[corner]) {
        for (int32_t partCorner : paint.corners) {
            if (partCorner >= 0)
                m_parts[paint.part]->colours[partCorner] = colour;
        }
    }
}

S_TEXCOORD* CWindowPane::GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const
{
    const CWindowPart* part = PartOfMaterial(material);
    *out = part != nullptr && vertex >= 0 && vertex < kQuadCorners ? part->GetTexCoord(texture, vertex)
                                                                   : S_TEXCOORD{};
    return out;
}

void CWindowPane::SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material)
{
    if (CWindowPart* part = PartOfMaterial(material); part != nullptr && value != nullptr)
        part->SetTexCoord(texture, vertex, *value);
}

SShaderParameters* CWindowPane::GetColorPairRecord(int32_t material)
{
    if (material == 0)
        return &m_shaderParameters;
    CWindowPart* part = PartOfMaterial(material);
    return part != nullptr ? &part->shaderParameters : nullptr;
}

SRenderState* CWindowPane::GetAlphaRecord(int32_t material)
{
    if (material == 0)
        return &m_renderState;
    CWindowPart* part = PartOfMaterial(material);
    return part != nullptr ? &part->renderState : nullptr;
}

CTextureSlot* CWindowPane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    CWindowPart* part = PartOfMaterial(material);
    return part != nullptr ? GetTextureSlotOf(&part->layers, textureMap) : nullptr;
}

float* CWindowPane::GetFloatPairRecord(int32_t material)
{
    CWindowPart* part = PartOfMaterial(material);
    return part != nullptr ? part->textureScale : nullptr;
}

int32_t CWindowPane::GetTextureMapCount(int32_t material) const
{
    const CWindowPart* part = PartOfMaterial(material);
    if (part == nullptr)
        return 0;
    return part->layers.initialized != 0 ? part->layers.activeCount : part->layers.requestedCount;
}

void CWindowPane::SetPartLayerCount(int32_t material, int32_t count)
{
    if (CWindowPart* part = PartOfMaterial(material))
        qmgl::scl::SetTextureMapCount(&part->layers, count);
}

bool CWindowPane::HasAnimationTarget(int32_t target, int32_t category) const
{
    return target == 0 && (category == kTrackGroupTransform || category == kTrackGroupSize ||
                           category == kTrackGroupMaterial || category == kTrackGroupVisibility);
}

uint64_t CWindowPane::GetVertexBytes() const
{
    return uint64_t{kPartCount} * kQuadCorners * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CWindowPane::GetCacheBytes() const
{
    return uint64_t{kPartCount} * (uint64_t{m_parts[0]->geometry.GetSnapshotSize()} + m_parts[0]->item.GetSnapshotSize());
}

bool CWindowPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    // With package storage every part's layers share the pane's one block.
    uint64_t layerBytes = 0;
    for (const CWindowPart* part : m_parts)
        layerBytes += GetTextureMapsInPlaceSize(&part->layers, 0);
    unsigned char* block = nullptr;
    if (!PrepareStorageWithExtra(childCount, trackCount, holder, layerBytes, &block))
        return false;
    for (CWindowPart* part : m_parts) {
        const uint8_t layers = part->layers.requestedCount;
        if (layers == 0)
            continue;
        if (block == nullptr) {
            if (!CreateTextureMaps(&part->layers, layers, holder))
                return false;
            continue;
        }
        const uint64_t bytes = GetTextureMapsInPlaceSize(&part->layers, 0);
        if (!CreateTextureMapsInPlace(&part->layers, block, bytes, 0, holder))
            return false;
        block += bytes;
    }
    return true;
}

float* CWindowPane::GetTextureTransform(int32_t index, int32_t material)
{
    CWindowPart* part = PartOfMaterial(material);
    return part != nullptr ? GetTextureTransformOf(&part->layers, index) : nullptr;
}

bool CWindowPane::LayOutParts()
{
    const int32_t mode = m_borders.slicingMode;
    for (int32_t i = 0; i < kPartCount; ++i) {
        const bool on = mode == kSliceHorizontal ? (i == 1 || i == 4 || i == 7)
                        : mode == kSliceVertical ? (i == 3 || i == 4 || i == 5)
                                                 : true;
        m_parts[i]->enabled = on ? 1 : 0;
    }
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    const float t = m_borders.top;
    const float b = m_borders.bottom;
    const float l = m_borders.left;
    const float r = m_borders.right;
    const bool wide = w >= l + r;
    const bool high = h >= t + b;
    if ((mode == kSliceHorizontal && !wide) || (mode == kSliceVertical && !high) ||
        (mode != kSliceHorizontal && mode != kSliceVertical && !(wide && high)))
        return false;
    const float cx = (l - r) * 0.5f;
    const float cy = (b - t) * 0.5f;
    const float iw = w - l - r;
    const float ih = h - t - b;
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    auto set = [this](int32_t index, float pw, float ph, float x, float y) {
        CWindowPart* part = m_parts[index];
        part->width = ToPartSize(pw);
        part->height = ToPartSize(ph);
        part->offsetX = x;
        part->offsetY = y;
    };
    if (mode == kSliceHorizontal) {
        set(1, l, h, -hw, 0.0f);
        set(4, iw, h, cx, 0.0f);
        set(7, r, h, hw, 0.0f);
    } else if (mode == kSliceVertical) {
        set(3, w, t, 0.0f, hh);
        set(4, w, ih, 0.0f, cy);
        set(5, w, b, 0.0f, -hh);
    } else {
        set(0, l, t, -hw, hh);
        set(1, l, ih, -hw, cy);
        set(2, l, b, -hw, -hh);
        set(3, iw, t, cx, hh);
        set(4, iw, ih, cx, cy);
        set(5, iw, b, cx, -hh);
        set(6, r, t, hw, hh);
        set(7, r, ih, hw, cy);
        set(8, r, b, hw, -hh);
    }
    return true;
}

void CWindowPane::PlaceParts()
{
    const Math::Matrix44* world = GetWorldMatrix();
    if (world == nullptr)
        return;
    const float hw = static_cast<float>(GetWidth()) * 0.5f;
    const float hh = static_cast<float>(GetHeight()) * 0.5f;
    const uint8_t horizontal = GetOrigin() >> 4;
    const uint8_t vertical = GetOrigin() & 0x0F;
    for (CWindowPart* part : m_parts) {
        if (part->enabled == 0)
            continue;
        float x = part->offsetX;
        float y = part->offsetY;
        // The offsets are from the window centre; the window's own origin moves them.
        y += vertical == 0 ? -hh : vertical == 2 ? hh : 0.0f;
        x += horizontal == 0 ? hw : horizontal == 2 ? -hw : 0.0f;
        // Translation (x, y) times the world matrix.
        Math::Matrix44 placed = *world;
        for (int32_t c = 0; c < 4; ++c) {
            const float* r0 = &world->r[0].x;
            const float* r1 = &world->r[1].x;
            float* r3 = &placed.r[3].x;
            r3[c] = x * r0[c] + y * r1[c] + r3[c];
        }
        part->matrix = placed;
    }
}

int32_t CWindowPane::UpdateMatrix(const Math::Matrix44* extra, bool skipParent)
{
    (void)LayOutParts();
    const int32_t result = CPane::UpdateMatrix(extra, skipParent);
    PlaceParts();
    return result;
}

}  // namespace qmgl::scl
