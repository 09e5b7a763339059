// A walk over the modules an emitter's two update lists point at: the pre
// list, then the post list, each entry a self-relative offset (0: none).
#pragma once
#include <cstdint>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {

// Calls visit(module) for every module of the pre list, then the post list.
template <typename Visit>
void ForEachUpdateListModule(const ParticleEmitter* emitter, Visit visit)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    const struct {
        uint32_t count;
        const int32_t* table;
    } lists[2] = {{fields.preCount, fields.preTable}, {fields.postCount, fields.postTable}};
    for (const auto& list : lists) {
        for (uint32_t i = 0; list.table != nullptr && i < list.count; ++i) {
            // Module tables need not be aligned in the data.
            const void* at = reinterpret_cast<const uint8_t*>(list.table) + 4 * uint64_t{i};
            const auto entry = LoadField<int32_t>(at, 0);
            if (entry != 0)
                visit(SelfRelative(at, entry));
        }
    }
}

}  // namespace qmgl
