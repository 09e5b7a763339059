// The texture operations of a layout handle: dictionary entries assigned to
// a pane's texture slot, textures of texture layouts bound under their
// entry name, and mirrored texture coordinates. Panes are found by the
// layout's own search (whole names, unprefixed).
#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_object.h"
#include "layout/resource/layout_texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"

namespace Layout {
namespace {

using qmgl::scl::CLayout;
using qmgl::scl::S_RESOURCE_VALUE;

constexpr int32_t kQuadCorners = 4;

// Binds `texture` under `name`, growing a full dictionary by one entry.
S_RESOURCE_VALUE* BindGrowing(CLayout* layout, const char* name, qmgl::CTextureObject* texture, bool replace)
{
    if (S_RESOURCE_VALUE* value = layout->BindTexture(name, texture, replace))
        return value;
    if (layout->GetDictionaryCount() < layout->GetDictionaryCapacity() || !layout->GrowResources(1))
        return nullptr;
    return layout->BindTexture(name, texture, replace);
}

void AssignPaneTexture(qmgl::scl::CPane* pane, S_RESOURCE_VALUE* value, int32_t slot)
{
    if (pane == nullptr || value == nullptr)
        return;
    if (qmgl::scl::CTextureSlot* textureSlot = pane->GetTextureSlot(slot, 0))
        textureSlot->SetTextureHandle(value, 0, 0);
}

}  // namespace

void LayoutObject::AssignTexture(const char* paneName, S_RESOURCE_VALUE* value, int32_t slot) const
{
    AssignPaneTexture(FindLayoutPane(paneName), value, slot);
}

void LayoutObject::SetPaneTexture(const char* paneName, const char* resourceName, int32_t slot)
{
    CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr;
    if (layout != nullptr && resourceName != nullptr)
        AssignTexture(paneName, layout->FindResource(resourceName), slot);
}

void LayoutObject::ClearPaneTexture(const char* paneName, int32_t slot)
{
    qmgl::scl::CPane* pane = FindLayoutPane(paneName);
    qmgl::scl::CTextureSlot* textureSlot = pane != nullptr ? pane->GetTextureSlot(slot, 0) : nullptr;
    if (textureSlot != nullptr)
        textureSlot->SetTextureHandle(nullptr, 0, 0);
}

void LayoutObject::SetPaneTextureResource(const char* paneName, S_RESOURCE_VALUE* value, int32_t slot)
{
    AssignTexture(paneName, value, slot);
}

void LayoutObject::SetPaneTextureObject(const char* paneName, qmgl::CTextureObject* texture, const char* resourceName,
                                        int32_t slot)
{
    CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr;
    // One search of the pane list: binding an entry adds or removes no pane.
    qmgl::scl::CPane* pane = layout != nullptr && resourceName != nullptr ? FindLayoutPane(paneName) : nullptr;
    if (pane == nullptr)
        return;
    AssignPaneTexture(pane, BindGrowing(layout, resourceName, texture, true), slot);
}

void LayoutObject::BindChildTexture(const char* paneName, const char* entryName, qmgl::CTextureObject* texture,
                                    bool rebind, int32_t slot)
{
    CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr;
    qmgl::scl::CPane* pane =
        layout != nullptr && entryName != nullptr && texture != nullptr ? FindLayoutPane(paneName) : nullptr;
    if (pane == nullptr)
        return;
    S_RESOURCE_VALUE* value = layout->FindResource(entryName);
    if (value == nullptr || rebind)
        value = BindGrowing(layout, entryName, texture, true);
    AssignPaneTexture(pane, value, slot);
}

void LayoutObject::BindChildLayout(const char* paneName, int32_t textureKind, int32_t slot)
{
    BindChildLayoutEx(paneName, textureKind, false, slot);
}

void LayoutObject::BindChildLayoutEx(const char* paneName, int32_t textureKind, bool rebind, int32_t slot)
{
    // The texture layout's texture under the name its package gives it; a
    // kind not loaded (or no texture kind) binds nothing.
    qmgl::CTextureObject* texture = LayoutTexture::FindTextureResource(textureKind);
    const char* entry = texture != nullptr ? LayoutTexture::GetTextureEntryName(textureKind) : nullptr;
    if (entry == nullptr)
        return;
    BindChildTexture(paneName, entry, texture, rebind, slot);
}

void LayoutObject::SetPaneTexCoordMirror(const char* paneName, bool mirrored, int32_t slot)
{
    qmgl::scl::CPane* pane = FindLayoutPane(paneName);
    if (pane == nullptr)
        return;
    static constexpr qmgl::scl::S_TEXCOORD kPlain[kQuadCorners] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    static constexpr qmgl::scl::S_TEXCOORD kMirrored[kQuadCorners] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        pane->SetTexCoordValue(slot, corner, mirrored ? kMirrored[corner] : kPlain[corner], 0);
}

}  // namespace Layout
