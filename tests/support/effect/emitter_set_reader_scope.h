// Registers the emitter set's readers for a scope, as the effect system's
// creation does, for tests that read effect files without a system (the
// content checks); takes them away again at its end, so no later test
// inherits them.
#pragma once
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/particle_generator.h"

namespace testsupport {

class EmitterSetReaderScope {
public:
    EmitterSetReaderScope() { qmgl::RegisterEffectEmitterSet(); }
    ~EmitterSetReaderScope()
    {
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
    }
    EmitterSetReaderScope(const EmitterSetReaderScope&) = delete;
    EmitterSetReaderScope& operator=(const EmitterSetReaderScope&) = delete;
};

}  // namespace testsupport
