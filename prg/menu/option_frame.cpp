#include "menu/option_frame.h"

namespace Menu {

void ApplyOptionsToFrame(Graphics::RenderFrame* /*frame*/)
{
}

}  // namespace Menu
