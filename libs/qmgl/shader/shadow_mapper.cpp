#include "qmgl/shader/shadow_mapper.h"

namespace qmgl {

// The base mapper has no receiver constants of its own; the fitted mappers
// write theirs.
void CShadowMapper::ApplyReceiverConstants(CShader*) {}

}  // namespace qmgl
