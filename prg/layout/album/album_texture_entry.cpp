#include "layout/album/album_texture_entry.h"

#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"

namespace Layout {
namespace {

// The record an entry names when no placeholder exists: no texture.
void* const kAlbumNoTexture = nullptr;

}  // namespace

void ReplaceTextureEntry(LayoutInstance* instance, const char* entry, const char* placeholder)
{
    qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    if (layout == nullptr || layout->FindResource(entry) == nullptr)
        return;
    qmgl::scl::S_RESOURCE_SOURCE source;
    if (const qmgl::scl::S_RESOURCE_VALUE* value = layout->FindResource(placeholder))
        source.FromValue(*value);
    if (!source.HasValue())
        source.FromPointer(&kAlbumNoTexture);
    layout->BindResource(entry, source, nullptr, true);
    source.Release();
}

}  // namespace Layout
