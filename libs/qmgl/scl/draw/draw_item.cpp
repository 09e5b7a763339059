#include "qmgl/scl/draw/draw_item.h"

#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl::scl {

ITexturedDrawItem* IDrawItem::AsTextured()
{
    return HasTextures() ? static_cast<ITexturedDrawItem*>(this) : nullptr;
}

const ITexturedDrawItem* IDrawItem::AsTextured() const
{
    return HasTextures() ? static_cast<const ITexturedDrawItem*>(this) : nullptr;
}

IQuadDrawItem* IDrawItem::AsQuad()
{
    // Every kind-0 item is a textured quad.
    return GetDrawKind() == kDrawKindQuad && HasTextures() ? static_cast<IQuadDrawItem*>(this) : nullptr;
}

void ITexturedDrawItem::CollectTextures(IContainer<const void*>* out) const
{
    if (out == nullptr)
        return;
    const uint32_t count = GetTextureCount();
    for (uint32_t i = 0; i < count && i < kMaxItemTextures; ++i) {
        S_DRAW_TEXTURE_REF ref{};
        GetTexture(i, &ref);
        if (ref.texture != nullptr)
            out->Add(ref.texture);
    }
}

}  // namespace qmgl::scl
