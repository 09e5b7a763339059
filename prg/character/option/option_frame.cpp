#include "character/option/option_frame.h"

#include "character/option/option_manager.h"

namespace Menu {

void ApplyOptionsToFrame(Graphics::RenderFrame* frame)
{
    if (OptionManager* options = OptionManager::GetInstance())
        options->WriteDisplayParameters(frame);
}

}  // namespace Menu
