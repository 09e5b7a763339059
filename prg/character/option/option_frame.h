// The option settings' per-frame values (the brightness parameter and the
// second display vector) into the update-side frame record, once per
// update step: OptionManager::WriteDisplayParameters on the record's
// singleton.
//
// Thread rules: update thread.
#pragma once

namespace Graphics {
class RenderFrame;
}

namespace Menu {

void ApplyOptionsToFrame(Graphics::RenderFrame* frame);

}  // namespace Menu
