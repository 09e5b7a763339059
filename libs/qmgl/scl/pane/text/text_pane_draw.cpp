// The text pane kind: creation in one block, the attachments, and the two
// ways a draw hands the written commands on.
#include <cmath>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_pane.h"

namespace qmgl::scl {

namespace {

// The offset of an extent aligned by one nibble of the alignment byte
// (0 start, 1 centre, 2 end), and the nibble as a factor (0 for others).
float AlignOffset(uint8_t nibble, float extent)
{
    return nibble == 1 ? -extent * 0.5f : nibble == 2 ? -extent : 0.0f;
}

float AlignFactor(uint8_t nibble)
{
    return nibble == 1 ? 1.0f : nibble == 2 ? 2.0f : 0.0f;
}

float TextRowLength(const Math::Vector4& row)
{
    return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
}

}  // namespace

void PlaceDirectText(const CPane& pane, S_DIRECT_TEXT* direct)
{
    const Math::Matrix44& local = *pane.GetLocalMatrix();
    const float scaleX = TextRowLength(local.r[0]);
    const float scaleY = TextRowLength(local.r[1]);
    const float width = static_cast<float>(pane.GetWidth());
    const float height = static_cast<float>(pane.GetHeight());
    const uint8_t horizontal = static_cast<uint8_t>(pane.GetOrigin() >> 4);
    const uint8_t vertical = static_cast<uint8_t>(pane.GetOrigin() & 0x0F);
    const CLayout* layout = pane.GetLayout();
    const float offsetX = layout != nullptr ? static_cast<float>(layout->GetScreenOffsetX()) : 0.0f;
    const float offsetY = layout != nullptr ? static_cast<float>(layout->GetScreenOffsetY()) : 0.0f;

    direct->boxWidth = pane.GetWidth();
    direct->boxHeight = pane.GetHeight();
    direct->placement[0] = (width - width * scaleX) * 0.5f * AlignFactor(horizontal) +
                           (offsetX * 0.5f + local.r[3].x + AlignOffset(horizontal, width));
    direct->placement[1] = (height - height * scaleY) * 0.5f * AlignFactor(vertical) +
                           (offsetY * 0.5f - local.r[3].y + AlignOffset(vertical, height));
    direct->placement[2] = scaleX;
    direct->placement[3] = scaleY;
}

CTextPane::CTextPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, void* textObject,
                     CTexture* texture, uint32_t chunkMaximum)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_job(this, true),
      m_node(this, this, kKind)
{
    SRenderState::Init(&m_renderState);
    DestroyAttachments();
    m_textObject = CTextDrawItem::Create(textObject, 0, 0, nullptr);
    m_texture = texture;
    m_buffers.SetDirectDrawOwner(this, kDirectTextFlag);
    m_buffers.SetChunkMaximum(chunkMaximum);
    m_attachments = true;
}

CTextPane::~CTextPane()
{
    DestroyAttachments();
}

uint64_t CTextPane::GetTextObjectRoom()
{
    // The direct path's text item is made without glyph room: it carries
    // commands, not laid-out glyphs.
    return AlignBlock16(CTextDrawItem::GetBlockSize(0, 0, -1, false));
}

uint64_t CTextPane::GetKindBlockSize(uint64_t kindSize, const char* name, const char* userString)
{
    return GetPaneBlockSize(AlignBlock16(kindSize) + GetTextObjectRoom(), name, userString);
}

uint64_t CTextPane::GetBlockSize(const char* name, const char* userString)
{
    return GetKindBlockSize(sizeof(CTextPane), name, userString);
}

bool CTextPane::AllocateParts(LayoutArena* arena, uint64_t kindSize, const char* name, const char* userString,
                              int16_t width, int16_t height, CGraphicsDevice* device, S_TEXT_PANE_PARTS* out)
{
    *out = S_TEXT_PANE_PARTS{};
    if (arena == nullptr ||
        !AllocatePaneBlock(arena, AlignBlock16(kindSize) + GetTextObjectRoom(), name, userString, &out->block))
        return false;
    if (device != nullptr && width > 0 && height > 0)
        out->texture = device->CreateRenderTarget(width, height, 1, kTargetFormat, 0, false);
    out->textObject = static_cast<unsigned char*>(out->block.object) + AlignBlock16(kindSize);
    return true;
}

void CTextPane::FinishCreation(int16_t width, int16_t height)
{
    SetFlags(kPaneSelfOwned, true);
    SetSize(width, height);
    SetReferenceCount(1);
}

CTextPane* CTextPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage, CGraphicsDevice* device, uint32_t chunkMaximum)
{
    S_TEXT_PANE_PARTS parts;
    if (!AllocateParts(arena, sizeof(CTextPane), name, userString, width, height, device, &parts))
        return nullptr;
    auto* pane =
        new (parts.block.object) CTextPane(*arena, parts.block, ownStorage, parts.textObject, parts.texture, chunkMaximum);
    pane->FinishCreation(width, height);
    return pane;
}

CPane* CTextPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    CLayoutSystem* system = factory->GetLayoutSystem();
    return Create(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                  static_cast<int16_t>(params.GetHeight()), ownStorage,
                  system != nullptr ? system->GetDevice() : nullptr,
                  system != nullptr ? system->GetTextChunkMaximum() : 0);
}

bool CTextPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                             CAllocatorHolder* /*holder*/)
{
    static_cast<CTextPane*>(copy)->m_renderState = static_cast<const CTextPane&>(source).m_renderState;
    return true;
}

void CTextPane::DestroyAttachments()
{
    // Reset releases the buffers' storage and restores their values.
    m_buffers.Reset();
    ReleaseChunkItems();
    if (m_storageHolder != nullptr)
        CAllocatorHolder::Drop(m_storageHolder);
    m_storageHolder = nullptr;
    if (m_attachments) {
        if (m_textObject != nullptr)
            m_textObject->~CTextDrawItem();
        if (m_texture != nullptr)
            m_texture->ReleaseReference();
    }
    m_textObject = nullptr;
    m_texture = nullptr;
    m_attachments = false;
}

uint64_t CTextPane::GetVertexBytes() const
{
    return uint64_t{kQuadCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CTextPane::GetCacheBytes() const
{
    return uint64_t{m_job.GetSnapshotSize()} + m_node.GetSnapshotSize();
}

bool CTextPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    if (!CPane::PrepareStorage(childCount, trackCount, holder))
        return false;
    if (holder != nullptr && holder != m_storageHolder) {
        CAllocatorHolder::Retain(holder);
        ReleaseChunkItems();
        if (m_storageHolder != nullptr)
            CAllocatorHolder::Drop(m_storageHolder);
        m_storageHolder = holder;
    }
    return m_buffers.Setup(holder);
}

const void* CTextPane::GetRenderTexture(uint32_t index) const
{
    return index == 0 ? m_texture : nullptr;
}

bool CTextPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    const bool draws = BeginDraw();
    // Without its attachments (after DestroyAttachments) the pane has no
    // buffers to hand on or to flip.
    if (!m_attachments)
        return true;
    bool result = true;
    if (draws && m_buffers.CloseForDraw()) {
        if (context == nullptr)
            result = false;
        else if ((GetFlags() & kDirectTextFlag) != 0)
            result = DrawDirect(context);
        else
            result = DrawThroughTexture(context);
    }
    // Drawn or not, the game writes into the other buffer from here on.
    m_buffers.Flip();
    return result;
}

bool CTextPane::DrawThroughTexture(CLayoutRenderer* context)
{
    STextStyle paneStyle{};
    STextStyle::Init(&paneStyle);
    paneStyle.wrapMode = 0;
    paneStyle.carriedByte = 0;
    S_TEXT_STYLE style{};
    paneStyle.ToDrawStyle(&style);
    style.fontIndex = static_cast<uint8_t>(m_buffers.GetDefaultFont());
    style.scaleX = m_buffers.GetDefaultScale().x;
    style.scaleY = m_buffers.GetDefaultScale().y;

    S_TEXT_JOB_REQUEST request;
    request.target = m_texture;
    request.style = &style;
    request.commands = m_buffers.Commands().At(0);
    request.commandCount = m_buffers.Commands().GetCount();
    request.bytes = m_buffers.Bytes().At(0);
    request.byteCount = m_buffers.Bytes().GetCount();
    request.chunkEnds = &m_buffers.ChunkEnds();
    if (!context->AddTextJob(request))
        return false;
    return context->AddQuad(&m_job, &m_node, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

bool CTextPane::DrawDirect(CLayoutRenderer* context)
{
    if (m_textObject == nullptr)
        return false;
    S_DIRECT_TEXT* direct = m_textObject->GetMutableDirectText();
    PlaceDirectText(*this, direct);
    direct->option = m_buffers.GetDirectOption();
    direct->factors[0] = m_buffers.GetDirectFactors()[0];
    direct->factors[1] = m_buffers.GetDirectFactors()[1];
    for (uint32_t& colour : direct->colours)
        colour = kDirectColour;
    m_textObject->GetMutableRenderState()->alpha = GetEffectiveAlpha();
    STextStyle* style = m_textObject->GetStyle();
    style->fontIndex = static_cast<uint8_t>(m_buffers.GetDefaultFont());
    style->scaleX = m_buffers.GetDefaultScale().x;
    style->scaleY = m_buffers.GetDefaultScale().y;
    m_textObject->SetMaskUse((GetMaskWord() & 0x2) != 0);
    m_textObject->SetMaskId(GetMaskId());
    direct->bytes = m_buffers.Bytes().At(0);
    direct->byteCount = m_buffers.Bytes().GetCount();

    const S_TEXT_COMMAND* commands = m_buffers.Commands().At(0);
    const uint32_t total = m_buffers.Commands().GetCount();
    IQueue<uint32_t>& ends = m_buffers.ChunkEnds();
    // A builder that keeps the pointer would draw the last chunk for every
    // entry: there each chunk after the first gets an item of its own.
    const bool ownItems = !context->CopiesItems() && ends.GetCount() > 1;
    if (ownItems && !EnsureChunkItems(ends.GetCount()))
        return false;
    uint32_t previous = 0;
    uint32_t end = 0;
    uint32_t chunk = 0;
    while (ends.Pop(&end)) {
        // A queued end is never past the buffer nor before the last one.
        if (end > total || end < previous)
            return false;
        CTextDrawItem* item = ownItems && chunk > 0 ? GetChunkItem(chunk - 1) : m_textObject;
        if (item != m_textObject)
            CopyTextDrawState(*m_textObject, item);
        S_DIRECT_TEXT* text = item->GetMutableDirectText();
        text->commands = commands + previous;
        text->commandCount = end - previous;
        if (!context->AddQuad(nullptr, item, false, nullptr))
            return false;
        previous = end;
        ++chunk;
    }
    return true;
}

bool CTextPane::EnsureChunkItems(uint32_t count)
{
    constexpr uint64_t kChunkItemAlignment = 16;
    const uint32_t needed = count - 1;
    if (needed <= m_chunkCapacity)
        return true;
    ReleaseChunkItems();
    const uint64_t room = GetTextObjectRoom();
    const uint64_t bytes = room * needed;
    if (bytes > UINT32_MAX)
        return false;
    // The pane's storage, or the global memory for a pane without it.
    CAllocatorHolder* holder = m_storageHolder != nullptr ? m_storageHolder : GetGlobalAllocator();
    IMemoryAllocator* memory = holder != nullptr ? holder->GetAllocator() : nullptr;
    void* block = memory != nullptr ? memory->AllocateAligned(bytes, kChunkItemAlignment, &kLayoutTag) : nullptr;
    if (block == nullptr)
        return false;
    m_chunkItems = static_cast<uint8_t*>(block);
    m_chunkMemory = memory;
    for (uint32_t i = 0; i < needed; ++i)
        CTextDrawItem::Create(m_chunkItems + room * i, 0, 0, nullptr);
    m_chunkCapacity = needed;
    return true;
}

CTextDrawItem* CTextPane::GetChunkItem(uint32_t index) const
{
    return std::launder(reinterpret_cast<CTextDrawItem*>(m_chunkItems + GetTextObjectRoom() * index));
}

void CTextPane::ReleaseChunkItems()
{
    if (m_chunkItems == nullptr)
        return;
    for (uint32_t i = 0; i < m_chunkCapacity; ++i)
        GetChunkItem(i)->~CTextDrawItem();
    m_chunkMemory->Free(m_chunkItems);
    m_chunkItems = nullptr;
    m_chunkMemory = nullptr;
    m_chunkCapacity = 0;
}

}  // namespace qmgl::scl
