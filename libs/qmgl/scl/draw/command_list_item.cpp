#include "qmgl/scl/draw/command_list_item.h"

#include <cstring>
#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/resource/layout_texture_lookup.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/resource_value.h"

namespace qmgl::scl {

namespace {

// The largest snapshot whose size still fits the 32-bit answer.
constexpr uint64_t kMaxCommandSnapshotBytes = 0xFFFFFFF0u;

uint64_t CommandSnapshotBytes(uint32_t count)
{
    return AlignBlock16(sizeof(CCommandListItem)) + uint64_t{count} * sizeof(S_DRAW_COMMAND);
}

}  // namespace

const Math::Matrix44* CCommandListItem::GetWorldMatrix() const { return &Math::IdentityMatrix(); }

uint32_t CCommandListItem::GetCommandCount() const
{
    if (m_queue != nullptr)
        return m_queue->GetCount();
    return m_commandCount;
}

const S_DRAW_COMMAND* CCommandListItem::GetCommand(uint32_t index) const
{
    if (index >= GetCommandCount())
        return nullptr;
    return m_queue != nullptr ? m_queue->At(index) : m_commands + index;
}

CTextureObject* CCommandListItem::ResolveTexture(const S_DRAW_TEXTURE_COMMAND& record) const
{
    if (m_queue != nullptr)
        return LookUpLayoutTexture(m_pane != nullptr ? m_pane->GetLayout() : nullptr,
                                   static_cast<const S_RESOURCE_VALUE*>(record.value));
    // A snapshot's record holds what was found (a texture object) or null.
    return record.object;
}

uint32_t CCommandListItem::GetMaskCommandCount() const
{
    if (m_queue == nullptr)
        return m_maskCommandCount;
    // The live item counts its queue, so that the draw list numbers it
    // before it takes the snapshot.
    uint32_t masks = 0;
    const uint32_t count = m_queue->GetCount();
    for (uint32_t i = 0; i < count; ++i)
        masks += m_queue->At(i)->type == kDrawCommandMaskQuad ? 1 : 0;
    return masks;
}

uint32_t CCommandListItem::GetSnapshotSize() const
{
    const uint64_t bytes = AlignBlock16(CommandSnapshotBytes(GetCommandCount()));
    // Too many to copy: a size no arena has, so the draw list refuses the item.
    return bytes <= kMaxCommandSnapshotBytes ? static_cast<uint32_t>(bytes)
                                             : static_cast<uint32_t>(kMaxCommandSnapshotBytes);
}

IDrawItem* CCommandListItem::WriteSnapshot(void* memory) const
{
    const uint32_t count = GetCommandCount();
    if (memory == nullptr || AlignBlock16(CommandSnapshotBytes(count)) > kMaxCommandSnapshotBytes)
        return nullptr;
    auto* copies = reinterpret_cast<S_DRAW_COMMAND*>(static_cast<uint8_t*>(memory) +
                                                     AlignBlock16(sizeof(CCommandListItem)));
    uint32_t masks = 0;
    const CLayout* layout = m_pane != nullptr ? m_pane->GetLayout() : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(&copies[i], GetCommand(i), sizeof(S_DRAW_COMMAND));
        masks += copies[i].type == kDrawCommandMaskQuad ? 1 : 0;
        // Looked up now, while the pane's layout is there to look in.
        if (copies[i].type == kDrawCommandTexture)
            copies[i].texture.object = LookUpLayoutTexture(
                layout, static_cast<const S_RESOURCE_VALUE*>(copies[i].texture.value));
    }
    auto* copy = new (memory) CCommandListItem(nullptr);
    // A snapshot keeps no pane: it is drawn after the pane may be gone.
    copy->m_commands = copies;
    copy->m_commandCount = count;
    copy->m_maskId = m_maskId;
    copy->m_maskCommandCount = masks;
    return copy;
}

}  // namespace qmgl::scl
