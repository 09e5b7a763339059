// The per-instance vertex streams an entry draws with: the streams of its
// model's instance stream set in the set's current frame, each bound at its
// slot with the set's stride and an offset of stride x the record's first
// instance position in the current range. A stream whose staging copy is
// pending is uploaded first; one whose upload fails is not bound.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
struct S_DRAW_ITEM;
}  // namespace qmgl

namespace Graphics {

// False when the record is not drawn in the range of `phase` (it has
// instances in the other range only). A record without instance counts, or
// whose model has no instance stream set, binds nothing.
bool BindEntryInstanceStreams(qmgl::CGraphicsDevice* device, const qmgl::S_DRAW_ITEM& record, int32_t phase);

}  // namespace Graphics
