// The contacts the characters' bodies met in the stage collision world since
// the last take, by pair of shape kinds (the character's, then the other
// body's), and those the stage's own bodies met among themselves: what the
// world's contact tests found touching in each update. Read by `--stats`,
// which prints the pair kinds that met at all.
//
// Thread rules: update thread only (the collision step tallies after the
// world's update, the application takes once a pass).
#pragma once
#include <cstdint>

namespace qmgl {
class CCollisionWorld;
}

namespace Collision {

// The world's shape kinds, in their type order.
constexpr uint32_t kContactShapeKinds = 8;

struct ContactTally {
    // [character's shape][other's shape]
    uint32_t pairs[kContactShapeKinds][kContactShapeKinds] = {};
    // Two stage bodies (each with its surface attributes: the stage's and
    // the zone's collision), [lower shape kind][higher shape kind].
    uint32_t stagePairs[kContactShapeKinds][kContactShapeKinds] = {};
};

// Adds the touching contact tests of the world's last update in which
// exactly one object is a character body (of the character kind), and
// those between two stage bodies.
void TallyCharacterContacts(qmgl::CCollisionWorld& world);
// The sums since the last take, set back to 0.
ContactTally TakeContactTally();
// The shape kind's name ("capsule", "polyhedron", ...), "?" past the kinds.
const char* ContactShapeName(uint32_t kind);

}  // namespace Collision
