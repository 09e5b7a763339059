// The layout-side objects the layout system makes on request, each from its
// object allocator (layout tag) with one reference for the caller: mask
// elements, scroll views, and scroll lists whose items are copied through
// the system's instance copier and whose slots live in its default holder.
// (The compositor objects are made in layout_compositor.h.)
//
// Thread rules: the thread that owns layouts.
#pragma once

namespace qmgl::scl {

class CLayoutSystem;
class CMaskElement;
class CScrollList;
class CScrollView;

// Null without a system or memory.
CMaskElement* CreateMaskElement(CLayoutSystem* system);
CScrollView* CreateScrollView(CLayoutSystem* system);
CScrollList* CreateScrollList(CLayoutSystem* system);

}  // namespace qmgl::scl
