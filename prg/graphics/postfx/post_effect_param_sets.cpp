#include "graphics/postfx/post_effect_param_sets.h"

namespace Graphics {

const HdrParams kDefaultHdrParams = {0.18f, 0.05f, 1.0f, 1.0f, 0.7f, 1.0f, 1.0f};

const ColorCorrectParams kDefaultColorCorrectParams = {1.0f, 1.0f, 1.0f, 0.1f, {1.0f, 1.0f, 1.0f, 1.0f}, 0, {}};

const GhostParams kDefaultGhostParams = {{{
    12.0f, 28.0f, 0.008f, 0.01f, 18.0f, 32.0f, 12.8f, 22.4f, 64.0f, 0.03f, 1.0f, 0.011f,  //
    100.0f, 1000.0f, 100000.0f, 0.0f,                                                   //
    1.0f, 0.8f, 0.5f, 0.32f, 1.0f, 0.8f, 0.5f, 0.32f, 1.0f, 0.8f, 0.5f, 0.32f,          //
    0.0f, 0.0f, 0.0f, 0.0f,
}}};

}  // namespace Graphics
