// The layout's resource dictionary: entries made and bound by name.
#include <cstring>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {
namespace {

CPane* ResourcePaneOf(prvt::ListNode* node)
{
    return node != nullptr ? *prvt::S_SCL_LIST_EX<CPane*>::ValueOf(node) : nullptr;
}

}  // namespace

const S_RESOURCE_ENTRY* CLayout::GetResourceEntry(uint32_t index) const
{
    return index < m_dictionary.GetCount() ? m_dictionary.At(index) : nullptr;
}

S_RESOURCE_VALUE* CLayout::FindResource(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_dictionary.GetCount(); ++i) {
        const S_RESOURCE_ENTRY* entry = m_dictionary.At(i);
        if (std::strcmp(entry->name, name) == 0)
            return entry->value;
    }
    return nullptr;
}

bool CLayout::GrowResources(uint32_t n)
{
    CAllocatorHolder* holder = m_storageHolder != nullptr ? m_storageHolder : GetGlobalAllocator();
    const bool entries = m_dictionary.GrowBy(holder, n);
    const bool slots = m_valueSlots.GrowBy(holder, n);
    return entries && slots;
}

bool CLayout::GrowPanes(uint32_t n)
{
    return m_panes.GrowBy(m_storageHolder != nullptr ? m_storageHolder : GetGlobalAllocator(), n);
}

bool CLayout::GrowGroups(uint32_t n)
{
    return m_groups.GrowBy(m_storageHolder != nullptr ? m_storageHolder : GetGlobalAllocator(), n);
}

bool CLayout::GrowAnimationResources(uint32_t n)
{
    return m_animationResources.GrowBy(m_storageHolder != nullptr ? m_storageHolder : GetGlobalAllocator(), n);
}

S_RESOURCE_VALUE* CLayout::BindResource(const char* name, const S_RESOURCE_SOURCE& source, const void* descriptor,
                                        bool replace)
{
    // Entries keep at most 63 characters: a longer name could never be
    // found again under the name it was bound with.
    if (name == nullptr || std::strlen(name) >= kResourceNameSize)
        return nullptr;
    for (uint32_t i = 0; i < m_dictionary.GetCount(); ++i) {
        S_RESOURCE_ENTRY* entry = m_dictionary.At(i);
        if (std::strcmp(entry->name, name) != 0)
            continue;
        S_RESOURCE_VALUE* slot = entry->value;
        if (!source.HasValue())
            return nullptr;
        if (slot->kind != kValueNone && !replace)
            return nullptr;
        if (slot->kind == kValueNone) {
            source.Fill(slot, this);
            if (descriptor != nullptr)
                std::memcpy(entry->descriptor, descriptor, kResourceDescriptorSize);
            if (--m_unresolvedCount == 0) {
                for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
                    if (CPane* pane = ResourcePaneOf(node))
                        pane->OnResourcesBound();
                }
            }
            ++m_resourceCount;
            return slot;
        }
        for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
            if (CPane* pane = ResourcePaneOf(node))
                pane->OnResourceReplaced(slot, const_cast<S_RESOURCE_SOURCE*>(&source));
        }
        const int16_t index = slot->index;
        slot->Release();
        source.Fill(slot, this);
        slot->index = index;
        if (descriptor != nullptr)
            std::memcpy(entry->descriptor, descriptor, kResourceDescriptorSize);
        return slot;
    }

    // A new entry: the dictionary was sized by the storage reservation.
    if (m_dictionary.GetCount() >= m_dictionary.GetCapacity())
        return nullptr;
    const auto index = static_cast<int16_t>(m_dictionary.GetCount());
    S_RESOURCE_VALUE fresh;
    fresh.Init(index);
    prvt::ListNode* node = m_valueSlots.InsertBefore(nullptr, fresh);
    if (node == nullptr)
        return nullptr;
    S_RESOURCE_VALUE* slot = prvt::S_SCL_LIST_EX<S_RESOURCE_VALUE>::ValueOf(node);
    S_RESOURCE_ENTRY entry{};
    std::memcpy(entry.name, name, std::strlen(name) + 1);
    entry.value = slot;
    if (descriptor != nullptr)
        std::memcpy(entry.descriptor, descriptor, kResourceDescriptorSize);
    if (!m_dictionary.Add(entry)) {
        m_valueSlots.Remove(node);
        return nullptr;
    }
    if (!source.HasValue()) {
        ++m_unresolvedCount;
        return slot;
    }
    source.Fill(slot, this);
    ++m_resourceCount;
    return slot;
}

S_RESOURCE_VALUE* CLayout::BindPointer(const char* name, void* const* address, bool replace)
{
    S_RESOURCE_SOURCE source;
    source.FromPointer(address);
    return BindResource(name, source, nullptr, replace);
}

S_RESOURCE_VALUE* CLayout::BindTexture(const char* name, CTextureObject* texture, bool replace)
{
    S_RESOURCE_SOURCE source;
    source.FromTexture(texture);
    S_RESOURCE_VALUE* slot = BindResource(name, source, nullptr, replace);
    source.Release();
    return slot;
}

S_RESOURCE_VALUE* CLayout::BindTexturePart(const char* name, CTexturePart* part, bool replace)
{
    S_RESOURCE_SOURCE source;
    source.FromTexturePart(part);
    S_RESOURCE_VALUE* slot = BindResource(name, source, nullptr, replace);
    source.Release();
    return slot;
}

CTextureObject* CLayout::GetResourceTexture(const S_RESOURCE_VALUE* value, bool allowPart) const
{
    if (value == nullptr || value->owner != this || value->object == nullptr)
        return nullptr;
    if (value->kind == kValueTexture)
        return static_cast<CTextureObject*>(static_cast<CResource*>(value->object));
    if (value->kind == kValueTexturePart && allowPart)
        return value->AsTexturePart()->GetTexture();
    return nullptr;
}

void CLayout::GetResourceSize(uint32_t* width, uint32_t* height, const S_RESOURCE_VALUE* value) const
{
    *width = 0;
    *height = 0;
    if (value == nullptr || value->owner != this || value->object == nullptr)
        return;
    if (value->kind == kValueTexturePart) {
        int32_t w = 0;
        int32_t h = 0;
        value->AsTexturePart()->GetPixelSize(&w, &h);
        *width = static_cast<uint32_t>(w);
        *height = static_cast<uint32_t>(h);
        return;
    }
    if (const S_TEXTURE* record = value->GetTextureRecord()) {
        *width = record->width;
        *height = record->height;
    }
}

const S_RESOURCE_ENTRY* CLayout::GetFirstUnboundResource() const
{
    for (uint32_t i = 0; i < m_dictionary.GetCount(); ++i) {
        const S_RESOURCE_ENTRY* entry = m_dictionary.At(i);
        if (entry->value->kind == kValueNone)
            return entry;
    }
    return nullptr;
}

}  // namespace qmgl::scl
