// How a pane follows the textures of its texture maps: slot notices,
// resource binding and rebinding, and texture parts entered and left.
#include <cstring>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {

namespace {

// The entry's value slot for a dictionary id; null for -1 or an id outside.
S_RESOURCE_VALUE* ValueOfId(const CLayout* layout, int32_t id)
{
    if (layout == nullptr || id < 0 || static_cast<uint32_t>(id) >= layout->GetDictionaryCount())
        return nullptr;
    const S_RESOURCE_ENTRY* entry = layout->GetResourceEntry(static_cast<uint32_t>(id));
    return entry != nullptr ? entry->value : nullptr;
}

const CTexturePart* PartOf(const S_RESOURCE_VALUE* value)
{
    return value != nullptr ? value->AsTexturePart() : nullptr;
}

}  // namespace

void CPane::MapTexCoordsThrough(const CTexturePart* part, bool unmap, int32_t texture, int32_t material)
{
    const int32_t vertices = GetTexCoordVertexCount();
    for (int32_t k = 0; k < vertices; ++k) {
        const S_TEXCOORD uv = GetTexCoordValue(texture, k, material);
        S_TEXCOORD out{};
        if (unmap)
            part->UnmapTexCoord(&out, uv);
        else
            part->MapTexCoord(&out, uv);
        SetTexCoordValue(texture, k, out, material);
    }
}

void CPane::RemapTexCoords(const S_RESOURCE_VALUE* current, const S_RESOURCE_VALUE* old, int32_t texture,
                           int32_t material)
{
    if (current == old)
        return;
    if (const CTexturePart* part = PartOf(old))
        MapTexCoordsThrough(part, true, texture, material);
    if (const CTexturePart* part = PartOf(current))
        MapTexCoordsThrough(part, false, texture, material);
}

namespace {

// The texture part map `texture` of `material` shows, or null.
const CTexturePart* MapPart(CPane* pane, int32_t texture, int32_t material)
{
    const CTextureSlot* slot = pane->GetTextureSlot(texture, material);
    return slot != nullptr ? PartOf(slot->GetTextureHandle()) : nullptr;
}

}  // namespace

S_TEXCOORD CPane::GetMappedTexCoord(int32_t texture, int32_t vertex, int32_t material) const
{
    const S_TEXCOORD stored = GetTexCoordValue(texture, vertex, material);
    // The slot getter is not const only because it hands out a writable slot.
    const CTexturePart* part = MapPart(const_cast<CPane*>(this), texture, material);
    if (part == nullptr)
        return stored;
    S_TEXCOORD out{};
    part->UnmapTexCoord(&out, stored);
    return out;
}

void CPane::SetMappedTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD& value, int32_t material)
{
    S_TEXCOORD stored = value;
    if (const CTexturePart* part = MapPart(this, texture, material))
        part->MapTexCoord(&stored, value);
    SetTexCoordValue(texture, vertex, stored, material);
}

void CPane::OnParameterChanged(const char* name, void* record)
{
    if ((m_flags & kPaneParameterNotify) == 0 || name == nullptr || record == nullptr)
        return;
    const auto* notice = static_cast<const S_TEXTURE_HANDLE_NOTICE*>(record);
    const int32_t texture = notice->textureIndex;
    const int32_t material = notice->materialIndex;
    if (material < 0 || material >= m_materialCount || texture < 0 || texture >= GetTextureMapCount(material))
        return;
    // Whole names: a prefix such as "Tex" would otherwise read an id record
    // as a handle pointer.
    if (std::strcmp(name, kTextureHandleNotice) == 0) {
        const S_RESOURCE_VALUE* current = *static_cast<S_RESOURCE_VALUE* const*>(notice->newValue);
        const S_RESOURCE_VALUE* old = *static_cast<S_RESOURCE_VALUE* const*>(notice->oldValue);
        if (current == nullptr || current->owner == m_layout)
            RemapTexCoords(current, old, texture, material);
        return;
    }
    if (std::strcmp(name, kTextureHandleByIdNotice) != 0)
        return;
    const int32_t newId = *static_cast<const int32_t*>(notice->newValue);
    S_RESOURCE_VALUE* current = nullptr;
    if (newId != -1) {
        current = ValueOfId(m_layout, newId);
        if (current == nullptr)
            return;
    }
    const S_RESOURCE_VALUE* old = ValueOfId(m_layout, *static_cast<const int32_t*>(notice->oldValue));
    RemapTexCoords(current, old, texture, material);
    // The slot's own notice of this change must not remap a second time.
    m_flags &= ~kPaneParameterNotify;
    if (CTextureSlot* slot = GetTextureSlot(texture, material))
        slot->SetTextureHandle(current, 0, 0);
    m_flags |= kPaneParameterNotify;
}

void CPane::OnResourcesBound()
{
    for (int32_t material = 0; material < m_materialCount; ++material) {
        for (int32_t texture = 0; texture < GetTextureMapCount(material); ++texture) {
            const CTextureSlot* slot = GetTextureSlot(texture, material);
            if (const CTexturePart* part = slot != nullptr ? PartOf(slot->GetTextureHandle()) : nullptr)
                MapTexCoordsThrough(part, false, texture, material);
        }
    }
}

void CPane::OnResourceReplaced(void* oldSlot, void* newSource)
{
    const auto* old = static_cast<const S_RESOURCE_VALUE*>(oldSlot);
    const auto* source = static_cast<const S_RESOURCE_SOURCE*>(newSource);
    const CTexturePart* oldPart = PartOf(old);
    const CTexturePart* newPart = source != nullptr && source->isTexturePart != 0
                                      ? static_cast<const CTexturePart*>(static_cast<CResource*>(source->object))
                                      : nullptr;
    if (old == nullptr || (oldPart == nullptr && newPart == nullptr))
        return;
    for (int32_t material = 0; material < m_materialCount; ++material) {
        for (int32_t texture = 0; texture < GetTextureMapCount(material); ++texture) {
            const CTextureSlot* slot = GetTextureSlot(texture, material);
            if (slot == nullptr || slot->GetTextureHandle() != old)
                continue;
            if (oldPart != nullptr)
                MapTexCoordsThrough(oldPart, true, texture, material);
            if (newPart != nullptr)
                MapTexCoordsThrough(newPart, false, texture, material);
        }
    }
}

}  // namespace qmgl::scl
