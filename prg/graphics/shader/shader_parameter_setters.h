// Graphics::ShaderParameterSetterTable: what a character's draw sets on a
// model's frame record before queuing it, chosen by the record's shader
// kind: the kind's own parameters, and for ghosts the ghost parameters,
// which also read the character. The game's shader classes fill the
// entries; an empty entry, or a kind outside the table, sets nothing. The
// table hands each setter the drawn object as its caller passed it (the
// character object, for the character draw) and never looks at it.
//
// Thread rules: filled at start-up; read on the update thread.
#pragma once
#include <cstdint>

namespace Graphics {

struct ModelFrameRecord;

class ShaderParameterSetterTable {
public:
    static constexpr int32_t kKindCount = 32;
    using Setter = void (*)(ModelFrameRecord* record, const void* owner);

    static void SetKindSetter(int32_t kind, Setter setter);
    static void SetGhostSetter(int32_t kind, Setter setter);
    // Run the entry of the record's shader kind, when there is one.
    static void ApplyKind(ModelFrameRecord* record, const void* owner);
    static void ApplyGhost(ModelFrameRecord* record, const void* owner);
};

}  // namespace Graphics
