// The option settings' per-frame values (brightness and the like) into the
// update-side frame record, once per update step. The values come with the
// option screens; until then the record keeps its display defaults.
//
// Thread rules: update thread.
#pragma once

namespace Graphics {
class RenderFrame;
}

namespace Menu {

void ApplyOptionsToFrame(Graphics::RenderFrame* frame);

}  // namespace Menu
