// Layout::LayoutTexture: the layout of one texture kind (164-1051), a small
// package whose only job is to carry one texture for the menu screens
// (names and portraits, item and ghost pictures, mission images, map
// sheets, movie icons, photo hints). It draws nothing and does nothing per
// frame. Its texture is the resource-dictionary entry named after the
// kind (the kind table's file stem); screens bind it into a pane through
// LayoutObject::BindChildLayout.
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/layout_kinds.h"

namespace qmgl {
class CTextureObject;
}
namespace qmgl::scl {
struct S_RESOURCE_VALUE;
}

namespace Layout {

class LayoutTexture : public LayoutBase {
public:
    explicit LayoutTexture(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutTexture() override = default;

    // Carries a texture only: nothing to queue.
    void Draw(Graphics::RenderFrame* /*frame*/) override {}

    // The dictionary entry of a texture kind; false (out empty) for any
    // other kind or too small a buffer.
    static bool GetEntryName(int32_t kind, char* out, size_t capacity)
    {
        if (!IsImageLayoutKind(kind)) {
            if (out != nullptr && capacity > 0)
                out[0] = '\0';
            return false;
        }
        return GetLayoutKindName(kind, out, capacity);
    }

    // The texture of the kind's entry in the kind's texture layout (built
    // on first use through the layout manager); null without a manager, a
    // loaded kind or the entry, and for a kind outside 164-1051.
    static qmgl::CTextureObject* FindTextureResource(int32_t kind);
    // The name the entry found is registered under in its package, or null
    // as above. The text lives as long as the texture layout.
    static const char* GetTextureEntryName(int32_t kind);
    // The value slot of the kind's entry in a given layout instance; null
    // without a screen layout, the entry, or for a kind outside 164-1051.
    static qmgl::scl::S_RESOURCE_VALUE* FindTextureEntry(const LayoutInstance* instance, int32_t kind);
};

}  // namespace Layout
