#include "layout/resource/layout_texture.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"

namespace Layout {
namespace {

constexpr size_t kTextureEntryNameCapacity = 64;

const LayoutInstance* TextureLayoutInstance(int32_t kind)
{
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager == nullptr || !IsImageLayoutKind(kind))
        return nullptr;
    const LayoutTexture* texture = manager->GetLayout<LayoutTexture>(kind);
    return texture != nullptr ? texture->GetLayoutInstance() : nullptr;
}

}  // namespace

qmgl::scl::S_RESOURCE_VALUE* LayoutTexture::FindTextureEntry(const LayoutInstance* instance, int32_t kind)
{
    const qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    char name[kTextureEntryNameCapacity];
    if (layout == nullptr || !GetEntryName(kind, name, sizeof(name)))
        return nullptr;
    return layout->FindResource(name);
}

qmgl::CTextureObject* LayoutTexture::FindTextureResource(int32_t kind)
{
    const LayoutInstance* instance = TextureLayoutInstance(kind);
    const qmgl::scl::S_RESOURCE_VALUE* entry = FindTextureEntry(instance, kind);
    return entry != nullptr ? instance->GetLayout()->GetResourceTexture(entry, false) : nullptr;
}

const char* LayoutTexture::GetTextureEntryName(int32_t kind)
{
    const LayoutInstance* instance = TextureLayoutInstance(kind);
    const qmgl::scl::S_RESOURCE_VALUE* found = FindTextureEntry(instance, kind);
    if (found == nullptr)
        return nullptr;
    const qmgl::scl::CLayout* layout = instance->GetLayout();
    for (uint32_t i = 0; i < layout->GetDictionaryCount(); ++i)
        if (const qmgl::scl::S_RESOURCE_ENTRY* entry = layout->GetResourceEntry(i); entry->value == found)
            return entry->name;
    return nullptr;
}

}  // namespace Layout
