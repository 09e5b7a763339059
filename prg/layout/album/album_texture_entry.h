// The album page binds photo textures into its layout's texture dictionary
// under names of its own. Once a photo's texture is given back, its entry
// must not name that texture any more: the texture returns to the
// photograph manager and is filled with another photo. ReplaceTextureEntry
// points the entry at the placeholder entry's value instead (or, without a
// placeholder, at an empty record), which also drops the entry's count on
// the texture.
//
// Thread rules: update thread only.
#pragma once

namespace Layout {

class LayoutInstance;

// Nothing without a layout or without the entry.
void ReplaceTextureEntry(LayoutInstance* instance, const char* entry, const char* placeholder);

}  // namespace Layout
