// The volume field an effect handle keeps for the GPU update passes: the
// volume texture (null: none, the passes then sample the manager's neutral
// one) and the scale and offset that map a world position into it.
#pragma once
#include <cstdint>

namespace qmgl {

class CResource;

struct S_GPU_VOLUME_FIELD {
    uint64_t key;
    CResource* texture;  // one reference held by the owner, or null
    float scale[4];
    float offset[4];
};
static_assert(sizeof(S_GPU_VOLUME_FIELD) == 48, "three 16-byte rows: the passes read the second and third");

}  // namespace qmgl
