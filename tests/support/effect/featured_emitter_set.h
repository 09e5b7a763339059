// An emitter-set component block with the features real effects carry, built
// byte by byte on the layout of BuildOneOfEachEmitterSetBlock (one generator,
// one spawner, one type-0 sprite emitter): a spawn shape on the generator, a
// particle life, modifiers over that life (alpha in and out through a colour
// channel, width and height growing), a texture animation, and a forces
// mover with gravity, drag and a wind from a uniform force field in the set's
// own field list.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

struct FeaturedEmitterSetSpec {
    float rate = 30.0f;  // births per second
    // The generator's spawn shape (kind < 0: none, births at its origin) and
    // the shape's parameters from record byte 80 (its cached values are
    // computed when the shape is bound).
    int32_t shapeKind = -1;
    std::vector<float> shapeParameters;
    // Above 0: particles die at this age (seconds).
    float life = 0.0f;
    // Alpha over the life: up over the first fifth, down over the last two.
    bool fade = false;
    // Width and height grow by this much (times the template's) over the life.
    float growth = 0.0f;
    // A texture animation over the sheet's cells (0: none), cells per second.
    uint32_t animationCells = 0;
    float animationRate = 0.0f;
    // The forces mover (when any of these is not zero): the template's
    // velocity, gravity as an acceleration, linear drag and a wind force
    // from the set's uniform field.
    std::array<float, 4> velocity{};
    std::array<float, 4> gravity{};
    float drag = 0.0f;
    std::array<float, 4> wind{};
};

// Record offsets inside the block, for tests that look at what it holds.
struct FeaturedEmitterSetLayout {
    static constexpr uint32_t kGenerator = 112, kSpawner = 528, kEmitter = 704, kParams = 1312;
    // Particle bytes: colour (alpha at 51), width, height, UV rectangle,
    // position (the world position too), time state (life at 104, age at
    // 108), velocity, mass, drag, the faded alpha before it becomes a byte.
    static constexpr int32_t kAlpha = 51, kWidth = 52, kHeight = 56, kUv = 64, kPosition = 80, kLife = 104,
                             kAge = 108, kVelocity = 112, kMass = 128, kDrag = 132, kFadeValue = 136;
    static constexpr uint32_t kStride = 192;
};

bool HasMover(const FeaturedEmitterSetSpec& spec);
std::vector<uint8_t> BuildFeaturedEmitterSetBlock(const FeaturedEmitterSetSpec& spec);

}  // namespace testsupport
