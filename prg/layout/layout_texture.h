// Layout::LayoutTexture: the layout of one texture (kinds 164-1051). Its
// texture is the resource-dictionary entry named after the kind's file
// stem; other layouts take it through LayoutObject::BindChildLayout. The
// class has no behaviour of its own yet beyond naming its entry.
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/layout_kinds.h"

namespace Layout {

class LayoutTexture : public LayoutBase {
public:
    explicit LayoutTexture(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutTexture() override = default;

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
};

}  // namespace Layout
