// Texture operations look panes up in the whole layout, not under a part
// handle's prefix: a part's own pane is named with its "%02d_" prefix.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {

// The dictionary entry `texture` into slot 0 of the part's own pane.
inline void SetPartPaneTexture(LayoutObject* part, const char* pane, const char* texture)
{
    part->SetPaneTexture(MakePartName(part->GetPartIndex(), pane).c_str(), texture, 0);
}

}  // namespace Layout
