// The other names of layout library types: the draw items are also known
// as draw nodes, by interface level. (The operations' other names are
// members of the interfaces themselves, see draw_item.h.)
#pragma once

#include "qmgl/scl/draw_item.h"

namespace qmgl::scl {

using IDrawNode = IDrawItem;
using ITexturedDrawNode = ITexturedDrawItem;
using IQuadDrawNode = IQuadDrawItem;
using ISpriteDrawNode = ISpriteDrawItem;
using IEffectQuadDrawNode = IEffectQuadDrawItem;
using ITextDrawNode = ITextRunDrawItem;

}  // namespace qmgl::scl
