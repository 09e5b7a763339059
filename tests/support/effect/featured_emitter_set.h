// An emitter-set component block with the features real effects carry, built
// byte by byte on the layout of BuildOneOfEachEmitterSetBlock (one generator,
// one spawner, one type-0 sprite emitter): a spawn shape on the generator, a
// particle life, modifiers over that life (alpha in and out through a colour
// channel, width and height growing), a texture animation, and a forces
// mover with gravity, drag and a wind from a uniform force field in the set's
// own field list; and, when asked, strands that fly off each birth drawing
// trails (a second spawner and a trail emitter).
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qmgl {
struct ParticleEmitter;
}

namespace testsupport {

struct FeaturedEmitterSetSpec {
    float rate = 30.0f;  // births per second
    // The generator's spawn shape (kind < 0: none, births at its origin) and
    // the shape's parameters from record byte 80 (its cached values are
    // computed when the shape is bound).
    int32_t shapeKind = -1;
    std::vector<float> shapeParameters;
    // The generator's rate is per unit of its shape's measure (volume, area
    // or length; rate mode 2), so that `rate` births a second come from the
    // shape as written.
    bool ratePerMeasure = false;
    // Above 0: particles die at this age (seconds), give or take the spread
    // (a random range).
    float life = 0.0f;
    float lifeSpread = 0.0f;
    // The spread eased by a program: a draw u in [-1, 1] carried between its
    // cube and sin(u pi / 2) by a noise of u, so the lives bunch unevenly
    // (still within life +- spread).
    bool shapedLife = false;
    // The drag (of the forces mover below) varied by a program of two
    // random draws through most of the scalar, vector and matrix operations
    // of the expression set: each particle's drag within 20 % of `drag`.
    bool variedDrag = false;
    // Alpha over the life: up over the first fifth, down over the last two.
    bool fade = false;
    // With the fade: far motes fade in the room's haze (the alpha falls by
    // the camera's depth), and all with the effect's fade and its object's
    // visibility (an alpha modifier after the fade).
    bool haze = false;
    // Width and height grow by this much (times the template's) over the life.
    float growth = 0.0f;
    // A texture animation over the sheet's cells (0: none), cells per second.
    uint32_t animationCells = 0;
    float animationRate = 0.0f;
    // The flip-book runs through every cell once over the particle's life
    // (by normalised time) in place of at the rate.
    bool animationOverLife = false;
    // The forces mover (when any of these is not zero): the template's
    // velocity, gravity as an acceleration, linear drag and a wind force
    // from the set's uniform field.
    std::array<float, 4> velocity{};
    std::array<float, 4> gravity{};
    float drag = 0.0f;
    std::array<float, 4> wind{};
    // How the wind acts on the particles (a force contributor kind with a
    // sampler): a force (8), a drag towards the air's motion (3, or 11 its
    // stable form) or an acceleration (4).
    int32_t windKind = 8;
    // The wind's x swells to twice its strength and back every four seconds
    // (a looping curve modifier on the field).
    bool gusts = false;
    // The wind as the air of a room (with `wind` set): a tree of fields in
    // place of the one uniform draught, the draught (gusting as above), an
    // eddy about the vertical through `eddyCentre` whose pull,
    // `eddyStrength` at one unit from its axis, fades smoothly past
    // `eddyReach` of it, and turbulence of `turbulence` (a noise field) where
    // the air is within `stirDepth` under the plane `stirHeight` high and
    // near the eddy's axis. All in the effect's own space, where its
    // particles move (its origin where the effect is put).
    bool airCurrents = false;
    std::array<float, 3> eddyCentre{};
    float eddyStrength = 0.0f;
    float eddyReach = 1.0f;
    float turbulence = 0.0f;
    float stirHeight = 0.0f;
    float stirDepth = 1.0f;
    // Not 0: a crack in the plaster at `crack` breathes into that air, each
    // of its fields (a tree's fourth child, weighted to nothing past
    // `crackReach` of the crack) this strong or a small share of it.
    // Not 0 (with gusts): once a gust, at its height, the draught lifts the
    // air by this much of its own strength for one step (a door slamming
    // somewhere in the house).
    float puff = 0.0f;
    std::array<float, 3> crack{};
    float crackBreath = 0.0f;
    float crackReach = 1.0f;
    // Not 0: each particle wavers, a noise force of this strength of its
    // own, changing `waverRate` times a second over its age.
    float waver = 0.0f;
    float waverRate = 1.0f;
    // Not 0: the velocity turns about the y axis at this rate (radians a
    // second; a vector-program modifier of the first list, v += v x (0, k, 0) dt).
    float swirl = 0.0f;
    // The particles ride with the effect's owner (with a mover): each holds
    // its generator's frame as the object it follows, moves in that frame's
    // space (its position apart from its world position) and is put into the
    // world through the frame's matrix of the moment at each update (a
    // follow-space mover around the forces), so that they keep their place
    // about a body that walks on.
    bool followOwner = false;
    // Above 0: each particle's velocity is a random point of a ball of this
    // radius (the spawner's position shape) in place of the template's.
    float velocitySpread = 0.0f;
    // Above 0: a second spawner and a single-edge trail emitter (type 5):
    // strands that leave each birth with `strandVelocity` at this many a
    // birth (on average), move under the gravity and drag above and draw a
    // trail of `trailPoints` points a `trailInterval` apart, living
    // `strandLife` seconds.
    float strandsPerBirth = 0.0f;
    // The strands' spawner in the main emitter's spawn-on-particle block in
    // place of the generator's list: every live particle bursts it each
    // update (strandsPerBirth is then the count a burst), and the owner's
    // advance bursts it at its origin this many times a second.
    bool strandsFromParticles = false;
    float ownerBurstsPerSecond = 0.0f;
    std::array<float, 4> strandVelocity{};
    uint16_t trailPoints = 8;
    float trailInterval = 0.03f;
    float strandLife = 0.5f;
    // Not 0: the trails are smoothed by a spline through their control
    // points, the velocity change weighted by this much.
    float trailSmoothing = 0.0f;
    // The strands are bands (a camera-facing ribbon trail, type 4, with a
    // sprite at each head) in place of lines (type 5).
    bool strandBands = false;
    // The strands are flat ribbons (a two-edge trail, type 6) in place of
    // lines: each spans from its path to a second edge a half-width along
    // its frame's up axis, the frame it was born with.
    bool strandEdges = false;
    // Above 0: clumps, this many a second from a second spawner of the
    // generator's list into an emitter of emitter-particles (type 3), each
    // living `clumpLife` seconds and shedding `motesPerSecond` motes a
    // second along its path (a child emission record into a sprite child
    // emitter, whose motes live `moteLife` seconds); the clumps leave with
    // `clumpVelocity` under the gravity and drag above. Not with strands: both
    // take the set's second emitter.
    float clumpsPerSecond = 0.0f;
    float clumpLife = 0.5f;
    std::array<float, 4> clumpVelocity{};
    float motesPerSecond = 0.0f;
    float moteLife = 0.4f;
    // The clumps are the set's first emitter (the sprite emitter its
    // second), so that a kind that hooks the particles of an effect's
    // emitter-particles hooks their motes; and the motes settle under the
    // gravity and drag above (a forces mover of their own, whose hooked row
    // hands each mote it moves to the hook).
    bool clumpsFirst = false;
    bool motesSettle = false;
    // Above 0: ribbon heads, this many a second from a second spawner of the
    // generator's list into an emitter of emitter-particles of type 8, each
    // living `ribbonHeadLife` seconds, leaving with `ribbonHeadVelocity`
    // under the gravity and drag above and laying `ribbonPointsPerSecond`
    // points a second along its path into a ribbon child emitter (type 9),
    // whose points live `ribbonPointLife` seconds (and no longer than their
    // head) and join into one strip `ribbonWidth` wide. Not with strands or
    // clumps: all three take the set's second emitter.
    float ribbonHeadsPerSecond = 0.0f;
    float ribbonHeadLife = 0.5f;
    std::array<float, 4> ribbonHeadVelocity{};
    float ribbonPointsPerSecond = 30.0f;
    float ribbonPointLife = 0.3f;
    float ribbonWidth = 0.05f;
    // Above 0: chips, this many a second from a second spawner of the
    // generator's list into a mesh emitter (type 7), each drawing part 0 of
    // the package's effect model (a unit mesh, bounds of half-extent
    // `chipBounds`) scaled by `chipSize`, living `chipLife` seconds and
    // falling under `chipGravity` and `chipDrag` of their own. Not with
    // strands, clumps or a ribbon.
    float chipsPerSecond = 0.0f;
    float chipLife = 2.0f;
    float chipSize = 0.02f;
    float chipBounds = 1.0f;
    std::array<float, 4> chipGravity{};
    float chipDrag = 0.0f;
    // Above 0: the chips tumble as they fall: each leaves at a random
    // attitude spinning at this rate (radians a second) about a random axis,
    // its moments those of a flat chip; the air slows the spin, and the
    // draught and the chip's own drag, acting off its middle, and a flutter
    // as strong as the chip is large turn it (a rigid spin with its torques).
    // Their drag is then against the draught, stronger across the chip's
    // face than along it; the chip's curl twists it about its own normal,
    // the draught turns it, on its lower edge and as it meets its axes, and
    // its spin settles towards none.
    float chipSpin = 0.0f;
    // Not 0 (with a tumble): each chip turns about the corner it broke off
    // at, its middle this far off that corner in its own axes (born with
    // its corner at the birth point).
    std::array<float, 3> chipPivot{};
    // Above 0: boxes, this many a second from a second spawner of the
    // generator's list into a box emitter (type 13), each an oriented box of
    // `boxSize` (full extents) placed by its birth matrix and living
    // `boxLife` seconds, whose record (from particle byte 32) is a kind-9
    // effect record: a box light of `boxColour` (alpha the second float)
    // with cone angles `boxCone`. Not with strands, clumps, a ribbon or
    // chips.
    float boxesPerSecond = 0.0f;
    float boxLife = 0.2f;
    std::array<float, 3> boxSize{1.0f, 1.0f, 1.0f};
    std::array<float, 4> boxColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 2> boxCone{0.5f, 0.6f};
};

// Record offsets inside the block, for tests that look at what it holds.
struct FeaturedEmitterSetLayout {
    static constexpr uint32_t kGenerator = 112, kSpawner = 528, kEmitter = 704, kParams = 1312;
    // Particle bytes: colour (alpha at 51), width, height, UV rectangle,
    // position (the world position too), time state (life at 104, age at
    // 108), velocity, mass, drag, the faded alpha before it becomes a byte.
    static constexpr int32_t kAlpha = 51, kWidth = 52, kHeight = 56, kUv = 64, kPosition = 80, kLife = 104,
                             kAge = 108, kVelocity = 112, kMass = 128, kDrag = 132, kFadeValue = 136;
    // With followOwner: the position in the followed frame's space and the
    // followed frame (a pointer).
    static constexpr int32_t kFollowPosition = 144, kFollowed = 160;
    static constexpr uint32_t kStride = 192;
};

// The emitter-particle of the clumps (type 3): its world matrix, age,
// life, first rate slot and velocity; the motes are type-0 sprites of the
// plain layout above.
struct FeaturedClumpLayout {
    static constexpr int32_t kMatrix = 32, kAge = 320, kLife = 324, kRate = 336, kVelocity = 352;
    static constexpr uint32_t kStride = 512;
};

// The ribbon's head (type 8): its world matrix (its position the last row),
// time state (life at 136, age at 140), transform state, rate slot, the
// ribbon's width at 52 (read by the ribbon's segments through their
// record), then its velocity, mass and drag. The ribbon's points (type 9):
// position, the head they hang from (their ribbon record), their resource
// reference (the head's transform state), life and age.
struct FeaturedRibbonLayout {
    static constexpr int32_t kHeadWidth = 52, kHeadMatrix = 64, kHeadLife = 136, kHeadAge = 140,
                             kHeadTransform = 144, kHeadRate = 372, kHeadVelocity = 384;
    static constexpr uint32_t kHeadStride = 416;
    static constexpr int32_t kPointScale = 72, kPointSide = 96, kPointPosition = 128, kPointMode = 192,
                             kPointHead = 200, kPointResource = 208, kPointLife = 216, kPointAge = 220;
    static constexpr uint32_t kPointStride = 256;
};

// The chip (type 7): its scale, world matrix (its position the last row,
// also its transform, which a tumble turns), chosen mesh part, time state
// (life at 168, age at 172), then its velocity, mass and drag, the
// transform's inverse, the angular velocity, the moments of inertia and the
// pivot (its middle off the corner it turns about).
struct FeaturedChipLayout {
    static constexpr int32_t kScale = 52, kMatrix = 80, kPart = 144, kLife = 168, kAge = 172, kVelocity = 176,
                             kInverse = 208, kSpin = 272, kInertia = 288, kPivot = 304;
    static constexpr uint32_t kStride = 320;
};

// The box (type 13): its record's kind at 32, colour floats from 48, cone
// angles at 64 and 68, size (full extents), UV rectangle, world matrix
// (axis rows and the position last), time state (life at 200, age at 204).
struct FeaturedBoxLayout {
    static constexpr int32_t kRecord = 32, kColour = 48, kCone = 64, kSize = 80, kUv = 96, kMatrix = 112,
                             kLife = 200, kAge = 204;
    static constexpr uint32_t kStride = 208;
};

// The trail emitter's particle: position, head and tail, colour (alpha at
// 87), initial fade, half-width, time state, the ring from 144, then the
// strand's velocity, mass and drag past the ring.
struct FeaturedTrailLayout {
    static constexpr int32_t kPosition = 64, kHead = 80, kTail = 81, kColour = 84, kInitialFade = 88,
                             kHalfWidth = 92, kLife = 104, kAge = 108, kRing = 144, kPointBytes = 32;
    static constexpr int32_t VelocityAt(uint16_t points) { return kRing + kPointBytes * points; }
    static constexpr uint32_t StrideOf(uint16_t points) { return static_cast<uint32_t>(VelocityAt(points)) + 32; }
};

// The two-edge trail's particle (type 6): its frame (the edge's direction
// its row 1 at 80, its position row 3 at 112), head and tail, colour,
// initial fade, half-width, time state (life at 168), the ring of two-edge
// points from 240 (the second edge at 16 of each, its age at 32), then the
// strand's velocity, mass and drag past the ring.
struct FeaturedEdgeTrailLayout {
    static constexpr int32_t kMatrix = 64, kDirection = 80, kPosition = 112, kHead = 128, kTail = 129,
                             kColour = 132, kInitialFade = 136, kHalfWidth = 140, kLife = 168, kAge = 172,
                             kRing = 240, kPointBytes = 48, kPointEdge = 16, kPointAge = 32;
    static constexpr int32_t VelocityAt(uint16_t points) { return kRing + kPointBytes * points; }
    static constexpr uint32_t StrideOf(uint16_t points) { return static_cast<uint32_t>(VelocityAt(points)) + 32; }
};

bool HasMover(const FeaturedEmitterSetSpec& spec);
std::vector<uint8_t> BuildFeaturedEmitterSetBlock(const FeaturedEmitterSetSpec& spec);

// For the tests that look at what the set made: the live records of an
// emitter, chunk by chunk, and a field of one record.
std::vector<const uint8_t*> LiveParticles(const qmgl::ParticleEmitter* emitter);
template <typename V>
V ParticleField(const uint8_t* record, int32_t at)
{
    V value;
    std::memcpy(&value, record + at, sizeof(V));
    return value;
}

}  // namespace testsupport
