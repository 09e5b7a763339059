// Names in the post-effect system (functor classes, parameters, semantics,
// render targets, passes, entries) are compared by the engine's x31 name
// hash of the whole text: several functor class names are longer than the
// 33 characters other engine names are cut to.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/name_hash.h"

namespace qmgl {

// Null and "" hash to 0.
inline uint32_t HashPostEffectName(const char* text)
{
    return text == nullptr ? 0 : HashName(text, static_cast<uint32_t>(std::strlen(text)));
}

}  // namespace qmgl
