// What the particle types hand their visible particles to, and the camera
// record they cull against.
//
// EffectViewRecord is the camera record of the effect draw: camera position
// at 16, the camera's axes and position rows at 128, near and far at 320
// and 324, the projection at 368 and the view-projection at 432 (row
// vectors: clip = (x, y, z, w) x M).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {

struct EffectViewRecord {
    uint8_t head[16];
    float cameraPosition[4];
    uint8_t gap32[96];
    float cameraRows[16];
    uint8_t gap192[128];
    float nearDistance;
    float farDistance;
    uint8_t gap328[40];
    float projection[16];
    float viewProjection[16];
};
static_assert(offsetof(EffectViewRecord, cameraRows) == 128, "camera rows at 128");
static_assert(offsetof(EffectViewRecord, nearDistance) == 320, "near at 320");
static_assert(offsetof(EffectViewRecord, projection) == 368, "projection at 368");
static_assert(offsetof(EffectViewRecord, viewProjection) == 432, "view-projection at 432");

// Operation 1 of the draw sink: queue a particle's draw item (its address)
// for drawing in key order. Operation 2: copy an effect record (kind 8: 144
// bytes, else 160) into the frame, as the box particles (types 12, 13) hand
// over their draw-sort entries; a sink that takes no records ignores it.
class ParticleDrawSink {
public:
    virtual ~ParticleDrawSink() = default;
    virtual void Add(void* drawItem, float key, uint32_t zero) = 0;
    virtual void AddEffectRecord(const void* record) { (void)record; }
};

}  // namespace qmgl
