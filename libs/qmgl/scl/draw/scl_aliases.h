// The other names of layout library types: the draw items are also known
// as draw nodes, by interface level. (The operations' other names are
// members of the interfaces themselves, see draw_item.h.)
#pragma once

#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/draw/text_box_draw_item.h"
#include "qmgl/shader/classes/mip_chain_blur_shader.h"

namespace qmgl::scl {

using IDrawNode = IDrawItem;
using ITexturedDrawNode = ITexturedDrawItem;
using IQuadDrawNode = IQuadDrawItem;
using ISpriteDrawNode = ISpriteDrawItem;
using IEffectQuadDrawNode = IEffectQuadDrawItem;
// The text box's quad; the laid-out text run of a text pane (draw kind 2)
// keeps its own name.
using ITextDrawNode = ITextQuadDrawItem;
using CCommandListNode = CCommandListItem;
// The layout's blur shader is the mip-chain blur (see its header for how
// the two name the chain, the starting image and the intermediate texture).
using CBlurShader = qmgl::CMipChainBlurShader;

}  // namespace qmgl::scl
