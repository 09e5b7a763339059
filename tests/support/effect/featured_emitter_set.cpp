#include "support/effect/featured_emitter_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/module/particle_field.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/force_field.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "qmgl/effect/physics/physics_records.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/emitter_set_fixture.h"
#include "support/effect/featured_expression_programs.h"

namespace testsupport {
namespace {

using L = FeaturedEmitterSetLayout;

constexpr uint32_t kListDArray = 92;  // the free word after list C's array
// Spawner program slots the module program reads.
constexpr uint32_t kMassProgram = 0x40, kDragProgram = 0x48, kLifeProgram = 0x54;
// Emitter fields of the type-0 part.
constexpr uint32_t kUvAnimationAt = 512, kMoverAt = 516, kPreCountAt = 520, kDataFlagsAt = 528, kPostCountAt = 532,
                   kSpawnBlockAt = 540;
constexpr uint32_t kSpawnBlockBytes = 240, kSpawnBlockRateAt = 160;
constexpr uint32_t kDieAtLife = 1;
// Attribute slots: world position 6, position 9, velocity 10, the scaled
// template vector 14, mass 28, drag 29, the expression floats 31 and 32,
// the float alpha 39.
constexpr int32_t kSlotPosition = 9, kSlotVelocity = 10, kSlotTemplateVector = 14, kSlotMass = 28, kSlotDrag = 29,
                  kSlotLife = 31, kSlotHalfWidth = 32, kSlotAlphaFloat = 39;
constexpr uint32_t kHalfWidthProgram = 0x58;
constexpr float kStrandHalfWidth = 0.02f;
constexpr int16_t kCallbackCommand = 5;

class BlockImage {
public:
    explicit BlockImage(std::vector<uint8_t> base) : m_bytes(std::move(base)) {}
    // Room for `bytes` more on 16, zeroed; returns its offset.
    uint32_t Append(size_t bytes)
    {
        const auto at = static_cast<uint32_t>((m_bytes.size() + 15) & ~size_t{15});
        m_bytes.resize(at + bytes, 0);
        return at;
    }
    uint32_t Append(const std::vector<uint8_t>& record)
    {
        const uint32_t at = Append(record.size());
        std::memcpy(m_bytes.data() + at, record.data(), record.size());
        return at;
    }
    template <typename T>
    void Put(uint32_t at, const T& value)
    {
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
    }
    template <typename T>
    T Get(uint32_t at) const
    {
        T value;
        std::memcpy(&value, m_bytes.data() + at, sizeof(T));
        return value;
    }
    uint8_t* Data() { return m_bytes.data(); }
    void Link(uint32_t field, uint32_t target)
    {
        Put<int32_t>(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    }
    uint32_t Constant(float value)
    {
        const uint32_t at = Append(20);
        Put(at + 12, int32_t{qmgl::ScalarOp::Const});
        Put(at + 16, value);
        return at;
    }
    // centre +- half, drawn once a particle.
    uint32_t RandomRange(float centre, float half)
    {
        const uint32_t at = Append(24);
        Put(at + 12, int32_t{qmgl::ScalarOp::RandomRange});
        Put(at + 16, centre);
        Put(at + 20, half);
        return at;
    }
    // A program object (its header, stream and blocks) on 16.
    uint32_t Program(const ExpressionAssembler& program)
    {
        const ExpressionAssembler::Program finished = program.Finish(true);
        const uint32_t at = Append(finished.size);
        std::memcpy(m_bytes.data() + at, finished.Data(), finished.size);
        return at;
    }
    std::vector<uint8_t> Finish()
    {
        m_bytes.resize((m_bytes.size() + 15) & ~size_t{15}, 0);
        Put(0, static_cast<uint32_t>(m_bytes.size()));
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
};

// A shape record at the identity: the parameters, then the cached values
// the kind keeps (written with the data: binding only installs the row).
// Of the kinds with cached values the sphere sector, the cylinder sector,
// the sphere surface, the disc sector and the cone surface are written here.
uint32_t WriteShape(BlockImage& block, int32_t kind, const std::vector<float>& parameters)
{
    const int32_t bytes = qmgl::kEmitterShapeRecordBytes[kind];
    const uint32_t at = block.Append(static_cast<size_t>(bytes));
    block.Put(at, bytes);
    block.Put(at + 4, kind);
    for (uint32_t row = 0; row < 4; ++row)
        block.Put(at + 16 + 20 * row, 1.0f);
    for (size_t i = 0; i < parameters.size(); ++i)
        block.Put(at + 80 + 4 * static_cast<uint32_t>(i), parameters[i]);
    if (kind == qmgl::kShapeSphereSector) {
        const float inner = parameters[0], outer = parameters[1];
        block.Put(at + 104, outer * outer * outer - inner * inner * inner);
        block.Put(at + 108, std::cos(parameters[5]));
        block.Put(at + 112, std::cos(parameters[4]));
        block.Put(at + 116, std::tan(parameters[3]));
        block.Put(at + 120, std::tan(parameters[2]));
    } else if (kind == qmgl::kShapeDiscSector) {
        block.Put(at + 96, parameters[1] * parameters[1] - parameters[0] * parameters[0]);
        block.Put(at + 100, std::tan(parameters[3]));
        block.Put(at + 104, std::tan(parameters[2]));
    } else if (kind == qmgl::kShapeCylinderSector) {
        block.Put(at + 100, parameters[1] * parameters[1] - parameters[0] * parameters[0]);
        block.Put(at + 104, std::tan(parameters[3]));
        block.Put(at + 108, std::tan(parameters[2]));
    } else if (kind == qmgl::kShapeSphereSurfaceSector) {
        block.Put(at + 100, std::cos(parameters[4]));
        block.Put(at + 104, std::cos(parameters[3]));
    } else if (kind == qmgl::kShapeConeSurface) {
        block.Put(at + 100, parameters[1] * parameters[1] - parameters[0] * parameters[0]);
        block.Put(at + 104, std::cos(parameters[4]));
    }
    return at;
}

void AddShapes(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    // The second shape is the one a reset copies over the first.
    for (uint32_t field : {L::kGenerator + 128, L::kGenerator + 132})
        block.Link(field, WriteShape(block, spec.shapeKind, spec.shapeParameters));
}

// Turns the generator's rate into one per unit of its first shape's measure,
// the measure taken by the engine's own operation on the record as written.
void SetRatePerMeasure(BlockImage& block, float perSecond)
{
    constexpr uint32_t kGeneratorFlagsAt = 4;
    constexpr uint32_t kRateModePerMeasure = 2;
    const uint32_t field = L::kGenerator + 128;
    const uint32_t at = field + static_cast<uint32_t>(block.Get<int32_t>(field));
    qmgl::S_EMITTER_SHAPE shape{};
    std::memcpy(&shape, block.Data() + at, std::min(sizeof(shape), static_cast<size_t>(block.Get<uint32_t>(at))));
    if (!qmgl::RebindEmitterShape(&shape))
        return;
    const float measure = qmgl::EmitterShapeMeasure(&shape);
    if (!(measure > 0.0f))
        return;
    const uint32_t flags = block.Get<uint32_t>(L::kGenerator + kGeneratorFlagsAt);
    block.Put(L::kGenerator + kGeneratorFlagsAt, (flags & ~qmgl::kGeneratorRateModeMask) | kRateModePerMeasure);
    block.Put(L::kGenerator + 108, perSecond / measure);
    block.Put(L::kGenerator + 112, perSecond / measure);
}

// Alpha in over the first fifth and out over the last two fifths of the
// life, into a float, then into the alpha byte; width and height grow.
// The haze: from 400 to 900 units from the camera the motes lose 60 % of
// their alpha (a ramp of the depth, rate x depth + bias).
constexpr float kHazeRate = 1.0f / 500.0f, kHazeBias = -400.0f / 500.0f, kHazeLoss = 0.6f;

void AddLifeModifiers(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    std::vector<std::vector<uint8_t>> modifiers;
    if (spec.fade) {
        const ModifierCurveSpec inOut{qmgl::kCurveLinearLinear, {0.0f, 5.0f, -1.5f, 2.5f, 0.0f, 1.0f, -1.0f}};
        const auto curve =
            BuildCurveModifier(qmgl::kModifierCurveNormalized, L::kFadeValue, L::kAge, L::kLife, 0, 0.0f, inOut);
        modifiers.push_back(BuildWrapperModifier(qmgl::kModifierColorChannel, L::kAlpha, curve));
    }
    if (spec.fade && spec.haze) {
        // After the fade: the byte alpha is the faded alpha (the float) times
        // the haze over the camera's depth and the effect's fade and
        // visibility.
        const ModifierCurveSpec haze{qmgl::kCurveLinear, {kHazeBias, kHazeRate, 1.0f, -kHazeLoss}};
        modifiers.push_back(BuildLinkModifier(qmgl::kModifierAlphaDepthFadeVisibility, L::kAlpha, 0, 0, haze));
        block.Put(L::kEmitter + 32 + 4 * uint32_t{kSlotAlphaFloat}, L::kFadeValue);
    }
    if (spec.growth != 0.0f) {
        const ModifierCurveSpec grow{qmgl::kCurveLinear, {0.0f, 1.0f, 1.0f, spec.growth}};
        for (int32_t size : {L::kWidth, L::kHeight})
            modifiers.push_back(
                BuildCurveModifier(qmgl::kModifierCurveNormalized, size, L::kAge, L::kLife, 0, 0.0f, grow));
    }
    if (modifiers.empty())
        return;
    const uint32_t table = block.Append(4 * modifiers.size());
    block.Put(L::kEmitter + kPostCountAt, static_cast<uint32_t>(modifiers.size()));
    block.Link(L::kEmitter + kPostCountAt + 4, table);
    for (size_t i = 0; i < modifiers.size(); ++i)
        block.Link(table + 4 * static_cast<uint32_t>(i), block.Append(modifiers[i]));
}

// The swirl: v += (v x (0, k, 0)) dt, a vector program over the particle
// (cross of the velocity field and an immediate vector placed after the
// stream, on 16).
void AddSwirl(BlockImage& block, float rate)
{
    constexpr uint32_t kStreamAt = 28, kImmediateAt = 48, kBytes = 64;
    std::vector<uint8_t> modifier = BuildProgramModifier(qmgl::kModifierVectorExpressionRate, L::kVelocity, {});
    modifier.resize(kBytes, 0);
    const uint32_t words[5] = {qmgl::VectorOp::Cross, qmgl::VectorOp::Field, static_cast<uint32_t>(L::kVelocity),
                               qmgl::VectorOp::Immediate, kImmediateAt - (kStreamAt + 16)};
    std::memcpy(modifier.data() + kStreamAt, words, sizeof(words));
    const float axis[4] = {0.0f, rate, 0.0f, 0.0f};
    std::memcpy(modifier.data() + kImmediateAt, axis, sizeof(axis));
    const uint32_t table = block.Append(4);
    block.Put(L::kEmitter + kPreCountAt, uint32_t{1});
    block.Link(L::kEmitter + kPreCountAt + 4, table);
    block.Link(table, block.Append(modifier));
}

void AddAnimation(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    TextureAnimControllerSpec controller;
    // By time, or by the time over the life (duration, the time state's
    // third word, is the particle's life).
    controller.kind = spec.animationOverLife ? 2 : 1;
    controller.rate = spec.animationOverLife ? static_cast<float>(spec.animationCells) : spec.animationRate;
    const float step = 1.0f / static_cast<float>(spec.animationCells);
    for (uint32_t i = 0; i < spec.animationCells; ++i)
        controller.cells.push_back({step * static_cast<float>(i), 0.0f, step * static_cast<float>(i + 1), 1.0f});
    block.Link(L::kEmitter + kUvAnimationAt, block.Append(BuildTextureAnimController(controller)));
}

struct Forces {
    std::array<float, 4> gravity{};
    float drag = 0.0f;
    std::array<float, 4> wind{};
    bool gusts = false;
    // The wind as a room's air (a tree of fields), when given.
    const FeaturedEmitterSetSpec* air = nullptr;
    // The drag's kind (linear unless given: stable or quadratic), and the
    // quadratic one's linear part.
    int32_t dragKind = qmgl::kContribLinearDrag;
    float dragCore = 0.0f;
    // Not 0: a motion module the mover runs after the forces (the mover
    // then wraps the forces mover as its child).
    uint32_t motion = 0;
    // Not 0: a per-particle noise force of this strength, wavering at
    // `noiseRate` over the particle's age (which its noise input slot must
    // hold).
    float noise = 0.0f;
    float noiseRate = 1.0f;
    // How the wind acts: a force, a drag towards it (plain or stable) or an
    // acceleration (each with its sampler at +16).
    int32_t windKind = qmgl::kContribFieldForce;
    // The forces move the particle in its followed frame's space and a
    // follow-space mover around them places it in the world.
    bool followSpace = false;
};

// Node bytes of a uniform field: its clock and its current vector.
constexpr int32_t kFieldTimeAt = 16, kFieldVectorAt = 32;
constexpr float kGustPeriod = 4.0f;
constexpr float kTurn = 6.2831853f, kHalfTurn = 3.1415927f;

// Where in each gust's loop the puff comes: at the gust's height.
constexpr float kPuffAt = 2.0f;

// The gust: wind x = w + w S(t / 2) over the loop's four seconds; with a
// puff, once a loop the wind's y is `puff` times its x for the one step
// the puff lands in, and 0 otherwise (a looping impulse scaled by the x).
void AddGusts(BlockImage& block, uint32_t node, float strength, float puff)
{
    const ModifierCurveSpec swell{qmgl::kCurveSmooth, {0.0f, 0.5f, strength, strength}};
    const uint32_t count = puff != 0.0f ? 2 : 1;
    const uint32_t table = block.Append(4 * count);
    block.Put(node + qmgl::kForceFieldModuleCountAt, count);
    block.Link(node + qmgl::kForceFieldModulesAt, table);
    block.Link(table, block.Append(BuildCurveModifier(qmgl::kModifierCurveLoop, kFieldVectorAt, kFieldTimeAt, 0, 0,
                                                      kGustPeriod, swell)));
    if (puff != 0.0f)
        block.Link(table + 4, block.Append(BuildImpulseModifier(qmgl::kModifierImpulseLoopScaled, kFieldVectorAt + 4,
                                                                kFieldTimeAt, kFieldVectorAt, kGustPeriod,
                                                                {{kPuffAt, puff}})));
}

// Distance fields (the weights of the air's weighted nodes): a head, then
// an axis or plane field's centre, direction, placing matrix, the offsets
// in its node of a centre and a direction it follows (0: the matrix's
// last and second rows), and its falloff.
constexpr uint32_t kWeightMatrixAt = 48, kWeightFollowCentreAt = 112, kWeightFollowAxisAt = 116,
                   kWeightFalloffAt = 128, kWeightFieldBytes = 152;
constexpr uint32_t kFalloffInnerAt = 16, kFalloffWidthAt = 20;

uint32_t DistanceField(BlockImage& block, int32_t kind, const std::array<float, 4>& up,
                       const std::array<float, 4>& origin, int32_t falloff, float inner, float width)
{
    const uint32_t at = block.Append(kWeightFieldBytes);
    block.Put(at + 4, kind);
    block.Put(at + kWeightMatrixAt, std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.0f});
    block.Put(at + kWeightMatrixAt + 16, up);
    block.Put(at + kWeightMatrixAt + 32, std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.0f});
    block.Put(at + kWeightMatrixAt + 48, origin);
    block.Put(at + kWeightFalloffAt + 4, falloff);
    block.Put(at + kWeightFalloffAt + kFalloffInnerAt, inner);
    block.Put(at + kWeightFalloffAt + kFalloffWidthAt, width);
    return at;
}

// Leaf nodes keep a current copy of their parameters and the initial one a
// reset copies over it: the vortex's centre, axis, minimum and strength at
// 32, 48, 96 and 100 (initial at 64, 80, 104, 108); the noise's scales,
// offsets, amplitude and time scale at 32, 48, 96 and 100 (initial at 64,
// 80, 112, 116), its octaves and lane mask at 104 and 108.
constexpr uint32_t kVortexBytes = 112, kNoiseBytes = 120;
constexpr uint32_t kNoiseOctaves = 2, kNoiseAllLanes = 0xF;
constexpr float kEddyCore = 1.0f;  // the eddy's pull grows no further inside this of its axis

struct AirNodes {
    uint32_t tree = 0;     // the composite the motes sample
    uint32_t draught = 0;  // its uniform child
};

// A leaf's parameter written twice: the current copy and the initial one a
// reset copies over it.
template <typename T>
void PutBoth(BlockImage& block, uint32_t node, uint32_t at, uint32_t initialAt, const T& value)
{
    block.Put(node + at, value);
    block.Put(node + initialAt, value);
}

// A distance from a point (its centre, the same once bound, and no
// position it follows), through a falloff of `falloff` with A and B.
constexpr uint32_t kPointCentreAt = 16, kPointLocalCentreAt = 32, kPointFalloffAt = 64, kPointFieldBytes = 88;
uint32_t PointDistance(BlockImage& block, const std::array<float, 4>& centre, int32_t falloff, float inner, float width)
{
    const uint32_t at = block.Append(kPointFieldBytes);
    block.Put(at + 4, int32_t{qmgl::kFieldPoint});
    block.Put(at + kPointCentreAt, centre);
    block.Put(at + kPointLocalCentreAt, centre);
    block.Put(at + kPointFalloffAt + 4, falloff);
    block.Put(at + kPointFalloffAt + kFalloffInnerAt, inner);
    block.Put(at + kPointFalloffAt + kFalloffWidthAt, width);
    return at;
}

// A combination (kind: max, min by magnitude, or average) of distance fields.
uint32_t Combined(BlockImage& block, int32_t kind, std::initializer_list<uint32_t> children)
{
    constexpr uint32_t kCountAt = 16, kChildrenAt = 20;
    const uint32_t at = block.Append(kChildrenAt + 4 * children.size());
    block.Put(at + 4, kind);
    block.Put(at + kCountAt, static_cast<uint32_t>(children.size()));
    uint32_t i = 0;
    for (uint32_t child : children)
        block.Link(at + kChildrenAt + 4 * i++, child);
    return at;
}

// The breath of the crack in the plaster at `crack` (the effect's own
// space): within `reach` of it, a weighted composite (its weight the
// smaller of a step at the reach and the mean of an inverse and a linear
// fall from the crack) of what the crack does to the air. Its mouth draws
// the air in (a point source of negative strength) while its length, a
// vertical line through it, breathes out (a line source); the air turns
// about that line (a swirl, with a vortex's plain turn besides) and flows
// past it on the north side (a dipole and a line dipole across the wall),
// and flutters (a noise, and a noise's gradient strongest at the mouth).
// Each strength is `breath` or a small share of it.
uint32_t AddCrack(BlockImage& block, const std::array<float, 3>& crack, float breath, float reach)
{
    const std::array<float, 4> at{crack[0], crack[1], crack[2], 1.0f};
    const std::array<float, 4> up{0.0f, 1.0f, 0.0f, 0.0f}, north{0.0f, 0.0f, 1.0f, 0.0f};
    constexpr float kCore = 0.3f;  // the crack's own width: no field grows further inside it
    const auto leaf = [&block](int32_t kind, uint32_t bytes) {
        const uint32_t node = block.Append(bytes);
        block.Put(node + qmgl::kForceFieldKindAt, kind);
        return node;
    };
    const uint32_t mouth = leaf(qmgl::kFieldPointSource, 80);
    PutBoth(block, mouth, 32, 48, at);
    PutBoth(block, mouth, 64, 72, std::array<float, 2>{kCore, -breath});
    const uint32_t length = leaf(qmgl::kFieldLineSource, 112);
    PutBoth(block, length, 32, 64, at);
    PutBoth(block, length, 48, 80, up);
    PutBoth(block, length, 96, 104, std::array<float, 2>{kCore * kCore, 0.25f * breath});
    const uint32_t swirl = leaf(qmgl::kFieldSwirl, 128);
    PutBoth(block, swirl, 32, 64, at);
    PutBoth(block, swirl, 48, 80, up);
    PutBoth(block, swirl, 96, 112, std::array<float, 4>{kCore * kCore, 0.75f * breath, -0.25f * breath, 0.5f * breath});
    const uint32_t turn = leaf(qmgl::kFieldVortex, 112);
    PutBoth(block, turn, 32, 64, at);
    PutBoth(block, turn, 48, 80, up);
    PutBoth(block, turn, 96, 104, std::array<float, 2>{kCore * kCore, 0.5f * breath});
    const uint32_t past = leaf(qmgl::kFieldDipole, 112);
    PutBoth(block, past, 32, 64, at);
    PutBoth(block, past, 48, 80, north);
    PutBoth(block, past, 96, 104, std::array<float, 2>{kCore, 0.25f * breath});
    const uint32_t along = leaf(qmgl::kFieldLineDipole, 144);
    PutBoth(block, along, 32, 80, at);
    PutBoth(block, along, 48, 96, up);
    PutBoth(block, along, 64, 112, north);
    PutBoth(block, along, 128, 136, std::array<float, 2>{kCore * kCore, 0.25f * breath});
    const std::array<float, 4> flutterScales{2.0f, 2.0f, 2.0f, 1.0f};
    const uint32_t flutter = leaf(qmgl::kFieldNoise, 120);
    PutBoth(block, flutter, 32, 64, flutterScales);
    PutBoth(block, flutter, 96, 112, std::array<float, 2>{0.1f * breath, 1.0f});
    block.Put(flutter + 104, kNoiseOctaves);
    block.Put(flutter + 108, kNoiseAllLanes);
    const uint32_t shimmer = leaf(qmgl::kFieldNoiseGradient + qmgl::kForceFieldWeightedBase, 120);
    PutBoth(block, shimmer, 32, 64, flutterScales);
    PutBoth(block, shimmer, 96, 112, std::array<float, 2>{0.05f * breath, 1.0f});
    block.Put(shimmer + 104, kNoiseOctaves);
    block.Link(shimmer + qmgl::kForceFieldWeightAt,
               Combined(block, qmgl::kFieldMaxAbs,
                        {PointDistance(block, at, qmgl::kFalloffExp, 0.2f, 0.5f),
                         PointDistance(block, at, qmgl::kFalloffSmooth, kCore, 2.0f * kCore)}));

    const uint32_t children[] = {mouth, length, swirl, turn, past, along, flutter, shimmer};
    constexpr uint32_t kChildren = sizeof(children) / sizeof(children[0]);
    const uint32_t node = block.Append(qmgl::kFieldChildrenAt + 4 * kChildren);
    block.Put(node + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldWeightedComposite});
    block.Put(node + qmgl::kFieldChildCountAt, kChildren);
    for (uint32_t i = 0; i < kChildren; ++i)
        block.Link(node + qmgl::kFieldChildrenAt + 4 * i, children[i]);
    const uint32_t fall = Combined(block, qmgl::kFieldAverage,
                                   {PointDistance(block, at, qmgl::kFalloffInverse, kCore, 0.5f),
                                    PointDistance(block, at, qmgl::kFalloffLinear, 0.5f, reach)});
    block.Link(node + qmgl::kForceFieldWeightAt,
               Combined(block, qmgl::kFieldMinAbs, {PointDistance(block, at, qmgl::kFalloffStep, reach, 0.0f), fall}));
    return node;
}

// The room's air: a composite of the draught (uniform, gusting), the eddy
// (a weighted vortex, weighted by the distance from its own axis, which it
// follows) and the turbulence (a weighted noise, weighted by the product
// of the depth under the stirred plane and the distance from the eddy's
// axis).
AirNodes AddAirTree(BlockImage& block, const Forces& forces)
{
    const FeaturedEmitterSetSpec& air = *forces.air;
    const std::array<float, 4> up{0.0f, 1.0f, 0.0f, 0.0f}, down{0.0f, -1.0f, 0.0f, 0.0f};
    const std::array<float, 4> centre{air.eddyCentre[0], air.eddyCentre[1], air.eddyCentre[2], 1.0f};
    AirNodes nodes;
    const uint32_t count = air.crackBreath != 0.0f ? 4 : 3;
    nodes.tree = block.Append(qmgl::kFieldChildrenAt + 4 * count);
    block.Put(nodes.tree + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldComposite});
    block.Put(nodes.tree + qmgl::kFieldChildCountAt, count);

    nodes.draught = block.Append(64);
    block.Put(nodes.draught + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldUniform});
    block.Put(nodes.draught + 32, forces.wind);
    block.Put(nodes.draught + 48, forces.wind);
    if (forces.gusts)
        AddGusts(block, nodes.draught, forces.wind[0], air.puff);

    const uint32_t eddy = block.Append(kVortexBytes);
    block.Put(eddy + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldVortex + qmgl::kForceFieldWeightedBase});
    for (uint32_t copy : {0u, 32u}) {
        block.Put(eddy + 32 + copy, centre);
        block.Put(eddy + 48 + copy, up);
    }
    for (uint32_t copy : {0u, 8u}) {
        block.Put(eddy + 96 + copy, kEddyCore * kEddyCore);
        block.Put(eddy + 100 + copy, air.eddyStrength);
    }
    // The eddy's weight follows the eddy's own centre and axis, through
    // the identity.
    const uint32_t eddyWeight = DistanceField(block, qmgl::kFieldAxis, up, {0.0f, 0.0f, 0.0f, 1.0f},
                                              qmgl::kFalloffSmooth, 0.5f * air.eddyReach, air.eddyReach);
    block.Put(eddyWeight + kWeightFollowCentreAt, int32_t{32});
    block.Put(eddyWeight + kWeightFollowAxisAt, int32_t{48});
    block.Link(eddy + qmgl::kForceFieldWeightAt, eddyWeight);

    const uint32_t stir = block.Append(kNoiseBytes);
    block.Put(stir + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldNoise + qmgl::kForceFieldWeightedBase});
    for (uint32_t copy : {0u, 32u})
        block.Put(stir + 32 + copy, std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.3f});
    for (uint32_t copy : {0u, 16u}) {
        block.Put(stir + 96 + copy, air.turbulence);
        block.Put(stir + 100 + copy, 1.0f);
    }
    block.Put(stir + 104, kNoiseOctaves);
    block.Put(stir + 108, kNoiseAllLanes);
    constexpr uint32_t kProductChildrenAt = 20;
    const uint32_t both = block.Append(kProductChildrenAt + 8);
    block.Put(both + 4, int32_t{qmgl::kFieldProduct});
    block.Put(both + 16, uint32_t{2});
    const std::array<float, 4> plane{centre[0], air.stirHeight, centre[2], 1.0f};
    block.Link(both + kProductChildrenAt,
               DistanceField(block, qmgl::kFieldPlane, down, plane, qmgl::kFalloffLinear, air.stirDepth,
                             air.stirDepth));
    block.Link(both + kProductChildrenAt + 4,
               DistanceField(block, qmgl::kFieldAxis, up, centre, qmgl::kFalloffExp, air.eddyReach, air.eddyReach));
    block.Link(stir + qmgl::kForceFieldWeightAt, both);

    const uint32_t children[4] = {nodes.draught, eddy, stir,
                                  count > 3 ? AddCrack(block, air.crack, air.crackBreath, air.crackReach) : 0};
    for (uint32_t i = 0; i < count; ++i)
        block.Link(nodes.tree + qmgl::kFieldChildrenAt + 4 * i, children[i]);
    return nodes;
}

// The forces mover of the emitter at `emitter`: gravity, drag and the wind
// field's force, each present only when given. Returns the node of the
// wind's draught (0 without a wind).
uint32_t AddMover(BlockImage& block, uint32_t emitter, const Forces& forces)
{
    uint32_t draught = 0;
    std::vector<uint32_t> contributors;
    const auto header = [&block](uint32_t at, int32_t kind) { block.Put(at + qmgl::kContribKindAt, kind); };
    if (forces.gravity != std::array<float, 4>{}) {
        const uint32_t at = block.Append(32);
        header(at, qmgl::kContribGravity);
        block.Put(at + 16, forces.gravity);
        contributors.push_back(at);
    }
    if (forces.drag != 0.0f) {
        // The linear and stable drags are their head alone; the quadratic
        // one holds its linear part.
        const bool quadratic = forces.dragKind == qmgl::kContribQuadraticDrag;
        const uint32_t at = block.Append(quadratic ? 32 : 16);
        header(at, forces.dragKind);
        if (quadratic)
            block.Put(at + 16, forces.dragCore);
        contributors.push_back(at);
    }
    if (forces.noise != 0.0f) {
        constexpr uint32_t kNoiseForceOctaves = 2;
        const uint32_t at = block.Append(32);
        header(at, qmgl::kContribNoise);
        block.Put(at + 16, kNoiseForceOctaves);
        block.Put(at + 20, forces.noiseRate);
        block.Put(at + 24, forces.noise);
        contributors.push_back(at);
    }
    if (forces.wind != std::array<float, 4>{}) {
        // The set's field list holds the wind; a sampler at the particle's
        // position reads it.
        uint32_t node = 0;
        if (forces.air != nullptr) {
            const AirNodes air = AddAirTree(block, forces);
            node = air.tree;
            draught = air.draught;
        } else {
            node = block.Append(64);
            block.Put(node + qmgl::kForceFieldKindAt, int32_t{qmgl::kFieldUniform});
            block.Put(node + 32, forces.wind);
            block.Put(node + 48, forces.wind);
            if (forces.gusts)
                AddGusts(block, node, forces.wind[0], 0.0f);
            draught = node;
        }
        block.Put(20, uint32_t{1});
        block.Link(36, kListDArray);
        block.Link(kListDArray, node);
        const uint32_t at = block.Append(48);
        header(at, forces.windKind);
        block.Link(at + 32, node);  // the sampler at +16 (kind 0), its node link at its +16
        contributors.push_back(at);
    }
    // With a motion module: the module at +16, the forces mover at +32; in
    // a followed frame's space: the forces mover at +16.
    constexpr uint32_t kModuleAt = 16, kChildAt = 32, kFollowChildAt = 16;
    const uint32_t childAt = forces.followSpace ? kFollowChildAt : kChildAt;
    const bool wraps = forces.motion != 0 || forces.followSpace;
    const uint32_t wrapper = wraps ? block.Append(childAt + 20 + 4 * contributors.size()) : 0;
    const uint32_t mover = wrapper != 0 ? wrapper + childAt : block.Append(20 + 4 * contributors.size());
    block.Put(mover + qmgl::kMoverKindAt, int32_t{qmgl::kMoverForces});
    block.Put(mover + 16, static_cast<uint32_t>(contributors.size()));
    for (size_t i = 0; i < contributors.size(); ++i)
        block.Link(mover + 20 + 4 * static_cast<uint32_t>(i), contributors[i]);
    if (forces.followSpace) {
        block.Put(wrapper + qmgl::kMoverKindAt, int32_t{qmgl::kMoverFollowSpace});
    } else if (wrapper != 0) {
        block.Put(wrapper + qmgl::kMoverKindAt, int32_t{qmgl::kMoverWithMotionModule});
        block.Link(wrapper + kModuleAt, forces.motion);
    }
    block.Link(emitter + kMoverAt, wrapper != 0 ? wrapper : mover);
    return draught;
}

// A motion module that turns the particle's frame along its velocity: kind
// 6 turns axis row `forward` onto it (`third` the row a half turn turns
// with it), kind 7 rebuilds the frame looking along it (`up` the row it
// keeps upright).
uint32_t AlongPath(BlockImage& block, int32_t kind, uint8_t forward, uint8_t up, uint8_t third)
{
    constexpr uint32_t kRowsAt = 16, kBytes = 20;
    const uint32_t at = block.Append(kBytes);
    block.Put(at + qmgl::kMotionKindAt, kind);
    block.Put(at + kRowsAt, forward);
    block.Put(at + kRowsAt + 1, up);
    block.Put(at + kRowsAt + 2, third);
    return at;
}

void SetSlot(BlockImage& block, int32_t slot, int32_t offset, uint32_t emitter = L::kEmitter)
{
    block.Put(emitter + 32 + 4 * static_cast<uint32_t>(slot), offset);
}

void WriteModuleProgram(BlockImage& block, uint32_t emitter, const std::vector<std::array<int16_t, 2>>& ops)
{
    const uint32_t program = block.Append(4 + 4 * ops.size());
    block.Put(program, static_cast<uint32_t>(ops.size()));
    for (size_t i = 0; i < ops.size(); ++i)
        block.Put(program + 4 + 4 * static_cast<uint32_t>(i), ops[i]);
    block.Link(emitter + 28, program);
}

// The strands: a second spawner into a type-5 trail emitter whose particles
// fly off, fall and drag a ring of points behind them. List C gets an array
// of two past the base block's; the spawner is list B's second (a new
// array of two, the generator bursting both at each birth) or heads the
// main emitter's spawn-on-particle block.
void AddStrands(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    using T = FeaturedTrailLayout;
    using E = FeaturedEdgeTrailLayout;
    const bool edges = spec.strandEdges;
    const uint16_t points = spec.trailPoints;
    const uint32_t stride = edges ? E::StrideOf(points) : T::StrideOf(points);
    const int32_t velocity = edges ? E::VelocityAt(points) : T::VelocityAt(points);
    const bool fromParticles = spec.strandsFromParticles;
    const uint32_t emitters = block.Append(8);
    // From particles: the spawner heads the main emitter's spawn-on-particle
    // block, the owner's advance rate behind it.
    const uint32_t spawner = block.Append(fromParticles ? kSpawnBlockBytes : 160);
    const uint32_t emitter = block.Append(608), params = block.Append(stride);
    block.Put(16, uint32_t{2});
    block.Link(32, emitters);
    block.Link(emitters, L::kEmitter);
    block.Link(emitters + 4, emitter);
    if (fromParticles) {
        block.Put(spawner + kSpawnBlockRateAt, spec.ownerBurstsPerSecond);
        block.Link(L::kEmitter + kSpawnBlockAt, spawner);
    } else {
        const uint32_t spawners = block.Append(8);
        block.Put(12, uint32_t{2});
        block.Link(28, spawners);
        block.Link(spawners, L::kSpawner);
        block.Link(spawners + 4, spawner);
        block.Put(L::kGenerator + 120, uint32_t{2});
        block.Link(L::kGenerator + 136, spawners);
    }

    block.Put(spawner, int32_t{160});
    block.Link(spawner + 32, emitter);
    block.Link(spawner + 36, block.Constant(spec.strandsPerBirth));
    const uint32_t one = block.Constant(1.0f);
    for (uint32_t program : {0x40u, 0x4Cu, 0x5Cu, 0x60u, 0x64u, 0x68u})
        block.Link(spawner + program, one);
    block.Link(spawner + kDragProgram, block.Constant(spec.drag));
    block.Link(spawner + kLifeProgram, block.Constant(spec.strandLife));
    block.Link(spawner + kHalfWidthProgram, block.Constant(kStrandHalfWidth));

    block.Put(emitter, int32_t{608});
    block.Put(emitter + 4, int32_t{edges ? 6 : spec.strandBands ? 4 : 5});
    block.Put(emitter + 12, uint32_t{64});
    block.Put(emitter + 16, uint32_t{1});
    block.Link(emitter + 20, params);
    block.Link(emitter + 24, 0);  // the set block
    for (int32_t slot = 0; slot < 80; ++slot)
        SetSlot(block, slot, -1, emitter);
    for (int32_t slot : {6, kSlotPosition})
        SetSlot(block, slot, edges ? E::kPosition : T::kPosition, emitter);
    // The ribbon's frame, its position its last row.
    if (edges)
        SetSlot(block, qmgl::kAttributeOrientation, E::kMatrix, emitter);
    SetSlot(block, kSlotVelocity, velocity, emitter);
    SetSlot(block, kSlotTemplateVector, velocity, emitter);
    SetSlot(block, kSlotMass, velocity + 16, emitter);
    SetSlot(block, kSlotDrag, velocity + 20, emitter);
    SetSlot(block, kSlotLife, edges ? E::kLife : T::kLife, emitter);
    SetSlot(block, kSlotHalfWidth, edges ? E::kHalfWidth : T::kHalfWidth, emitter);
    SetSlot(block, kSlotAlphaFloat, edges ? E::kInitialFade : T::kInitialFade, emitter);
    block.Put(emitter + kDataFlagsAt, kDieAtLife);
    block.Put(emitter + qmgl::kTrailPointCountAt, points);
    block.Put(emitter + qmgl::kTrailIntervalAt, spec.trailInterval);
    block.Put(emitter + qmgl::kTrailFadeRateAt, 4.0f);
    uint16_t trailFlags = spec.strandBands ? qmgl::kTrailHeadSprite : uint16_t{0};
    if (spec.trailSmoothing != 0.0f) {
        trailFlags |= qmgl::kTrailSmoothed;
        block.Put(emitter + qmgl::kTrailSmoothingAt, spec.trailSmoothing);
    }
    block.Put(emitter + qmgl::kTrailFlagsAt, trailFlags);
    // The trail's draw command and colour, the reset of its ring, where it
    // is born (a two-edge trail: the frame it is born with) and how it
    // flies, its life, width and first fade.
    constexpr int16_t kEdgeTrailCore = 5, kEdgeTrailReset = 1, kBirthFrame = 8;
    constexpr int16_t kEdgeTemplateKind = 5;  // its colour at 132
    WriteModuleProgram(block, emitter,
                       {{0, edges ? kEdgeTrailCore : int16_t{4}},
                        {16, edges ? kEdgeTrailReset : int16_t{0}},
                        {1, edges ? kBirthFrame : int16_t{0}},
                        {6, 4},
                        {5, 1},
                        {5, 2},
                        {5, 6},
                        {5, 7},
                        {11, 3}});
    block.Put(params, stride);
    block.Put(params + 4, edges ? kEdgeTemplateKind : int16_t{4});
    // A callback command: the type puts its line routine beside it.
    block.Put(params + 32, int16_t{kCallbackCommand});
    block.Put(params + (edges ? E::kColour : T::kColour), uint32_t{0xFFFFFFFF});
    block.Put(params + static_cast<uint32_t>(velocity), spec.strandVelocity);
    AddMover(block, emitter, Forces{spec.gravity, spec.drag, {}, false});
}

// The clumps: a second spawner of the generator's list into an emitter of
// emitter-particles (type 3), each of which, while it lives, sheds motes
// through a child emission record, its spawn target and a sprite child
// emitter (the plain set's sprite). Each clump is placed by its birth
// matrix, flies out with its template's velocity under gravity and drag
// (its position is its matrix's last row, which the mover moves), and
// carries its shedding rate in its first rate slot.
void AddClumps(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    using C = FeaturedClumpLayout;
    // Emitter-particle fields past the type's own: velocity, mass, drag.
    constexpr int32_t kClumpVelocity = C::kVelocity, kClumpMass = 368, kClumpDrag = 372;
    constexpr float kClumpDragCore = 1.0f;  // the quadratic drag's linear part
    constexpr int32_t kSlotRate = 30;  // op 5's expression slot of spawner program 0x50
    constexpr uint32_t kRateProgram = 0x50, kScaleProgram = 0x4C;
    constexpr uint32_t kCompositeDataFlagsAt = 524, kCompositeMoverAt = 512;
    constexpr uint32_t kChildRatePerSecond = 1;
    const std::vector<uint8_t> base = BuildOneOfEachEmitterSetBlock();

    const uint32_t emitters = block.Append(8), spawners = block.Append(8);
    const uint32_t spawner = block.Append(160), clumps = block.Append(608), clumpParams = block.Append(C::kStride);
    const uint32_t emission = block.Append(40), target = block.Append(160), motes = block.Append(608);
    const uint32_t moteParams = block.Append(L::kStride), tables = block.Append(16);
    const uint32_t shape = WriteShape(block, qmgl::kShapePoint, {});
    block.Put(16, uint32_t{2});
    block.Link(32, emitters);
    block.Link(emitters + (spec.clumpsFirst ? 4 : 0), L::kEmitter);
    block.Link(emitters + (spec.clumpsFirst ? 0 : 4), clumps);
    block.Put(12, uint32_t{2});
    block.Link(28, spawners);
    block.Link(spawners, L::kSpawner);
    block.Link(spawners + 4, spawner);
    block.Put(L::kGenerator + 120, uint32_t{2});
    block.Link(L::kGenerator + 136, spawners);

    // The clumps' spawner: a share of each birth, the clump's life, its
    // shedding rate, unit mass and the drag.
    block.Put(spawner, int32_t{160});
    block.Link(spawner + 32, clumps);
    block.Link(spawner + 36, block.Constant(spec.clumpsPerSecond / spec.rate));
    block.Link(spawner + kMassProgram, block.Constant(1.0f));
    // Unit scale: the template's velocity is scaled by it (without it each
    // clump was born still).
    block.Link(spawner + kScaleProgram, block.Constant(1.0f));
    block.Link(spawner + kDragProgram, block.Constant(spec.drag));
    block.Link(spawner + kLifeProgram, block.Constant(spec.clumpLife));
    block.Link(spawner + kRateProgram, block.Constant(spec.motesPerSecond));

    block.Put(clumps, int32_t{608});
    block.Put(clumps + 4, int32_t{3});
    block.Put(clumps + 8, block.Get<uint32_t>(L::kEmitter + 8));
    block.Put(clumps + 12, uint32_t{16});
    block.Put(clumps + 16, uint32_t{1});
    block.Link(clumps + 20, clumpParams);
    block.Link(clumps + 24, 0);
    for (int32_t slot = 0; slot < 80; ++slot)
        SetSlot(block, slot, -1, clumps);
    SetSlot(block, qmgl::kAttributeOrientation, C::kMatrix, clumps);
    SetSlot(block, kSlotPosition, C::kMatrix + 48, clumps);
    SetSlot(block, kSlotVelocity, kClumpVelocity, clumps);
    SetSlot(block, kSlotTemplateVector, kClumpVelocity, clumps);
    SetSlot(block, kSlotMass, kClumpMass, clumps);
    SetSlot(block, kSlotDrag, kClumpDrag, clumps);
    SetSlot(block, kSlotLife, C::kLife, clumps);
    SetSlot(block, kSlotRate, C::kRate, clumps);
    block.Put(clumps + kCompositeDataFlagsAt, kDieAtLife);
    // The transform state and age (the core's variant 2), the birth matrix,
    // the template's velocity, mass, drag, life and rate.
    WriteModuleProgram(block, clumps, {{0, 2}, {1, 8}, {6, 4}, {5, 1}, {5, 2}, {5, 6}, {5, 3}});
    block.Put(clumpParams, C::kStride);
    block.Put(clumpParams + static_cast<uint32_t>(kClumpVelocity), spec.clumpVelocity);
    block.Put(clumpParams + static_cast<uint32_t>(C::kRate), spec.motesPerSecond);
    // Each clump rolls its frame's z axis along its path and meets the air
    // with a drag that grows with its speed.
    SetSlot(block, qmgl::kPhysTransform, C::kMatrix, clumps);
    Forces clumpForces{spec.gravity, spec.drag, {}, false};
    clumpForces.dragKind = qmgl::kContribQuadraticDrag;
    clumpForces.dragCore = kClumpDragCore;
    clumpForces.motion = AlongPath(block, qmgl::kMotionAlignAxisToVelocity, 2, 1, 0);
    AddMover(block, clumps, clumpForces);
    // The mover of a composite is its motion block at 512, not type 0's 516.
    block.Put(clumps + kCompositeMoverAt, block.Get<int32_t>(clumps + kMoverAt) + 4);
    block.Put(clumps + kMoverAt, int32_t{0});

    // Group A: the child emission record; B: its spawn target; C: the motes.
    const uint32_t groups[3] = {emission, target, motes};
    for (uint32_t group = 0; group < 3; ++group) {
        block.Put(clumps + 536 + 4 * group, uint32_t{1});
        block.Link(clumps + 552 + 4 * group, tables + 4 * group);
        block.Link(tables + 4 * group, groups[group]);
    }
    block.Put(emission, int32_t{40});
    block.Put(emission + 4, kChildRatePerSecond);
    block.Put(emission + 8, uint32_t{1});
    block.Link(emission + 16, shape);
    block.Link(emission + 20, tables + 12);
    block.Link(tables + 12, target);
    block.Link(emission + 28, clumps);

    block.Put(target, int32_t{160});
    block.Link(target + 32, motes);
    const uint32_t one = block.Constant(1.0f);
    block.Link(target + 36, one);
    for (uint32_t program : {kScaleProgram, 0x5Cu, 0x60u, 0x64u, 0x68u})
        block.Link(target + program, one);
    block.Link(target + kLifeProgram, block.Constant(spec.moteLife));

    // The motes: the plain set's sprite (its slots and template), dying at
    // their life.
    std::memcpy(block.Data() + motes, base.data() + L::kEmitter, 32);
    block.Link(motes + 20, moteParams);
    block.Link(motes + 24, 0);
    std::memcpy(block.Data() + motes + 32, base.data() + L::kEmitter + 32, 4 * 80);
    SetSlot(block, kSlotLife, L::kLife, motes);
    block.Put(motes + kDataFlagsAt, kDieAtLife);
    // A child emitter runs its particles' update only with its update bit
    // set in its record's state word (the set's own emitters are updated
    // by the set whatever it holds): without it the motes never aged, moved
    // or died at their life.
    block.Put(motes + 8, block.Get<uint32_t>(motes + 8) | qmgl::kEmitterStateUpdateEnabled);
    block.Put(motes + 12, uint32_t{64});
    std::vector<std::array<int16_t, 2>> moteOps = {{0, 0}, {1, 0}, {6, 2}, {5, 6}};
    if (spec.motesSettle) {
        // Shed at rest (the template's velocity, 0), unit mass and the drag.
        SetSlot(block, kSlotPosition, L::kPosition, motes);
        SetSlot(block, kSlotVelocity, L::kVelocity, motes);
        SetSlot(block, kSlotTemplateVector, L::kVelocity, motes);
        SetSlot(block, kSlotMass, L::kMass, motes);
        SetSlot(block, kSlotDrag, L::kDrag, motes);
        block.Link(target + kMassProgram, one);
        block.Link(target + kDragProgram, block.Constant(spec.drag));
        moteOps.insert(moteOps.end(), {{6, 4}, {5, 1}, {5, 2}});
        // The motes' drag is the stable form: they are light, and settle
        // at once whatever the step.
        Forces moteForces{spec.gravity, spec.drag, {}, false};
        moteForces.dragKind = qmgl::kContribStableDrag;
        AddMover(block, motes, moteForces);
    }
    WriteModuleProgram(block, motes, moteOps);
    std::memcpy(block.Data() + moteParams, base.data() + L::kParams, L::kStride);
    if (spec.motesSettle)
        block.Put(moteParams + static_cast<uint32_t>(L::kVelocity), std::array<float, 4>{});
}

// The ribbon: a second spawner of the generator's list into an emitter of
// emitter-particles of type 8 (the heads), each of which, while it lives,
// lays points through a child emission record and its spawn target into a
// ribbon child emitter (type 9) that joins its live points into one strip.
// Each point holds its head as its ribbon record (the head gives the strip
// its width and colour) and the head's transform state as its resource
// reference, so the points go when their head goes.
void AddRibbon(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    using R = FeaturedRibbonLayout;
    constexpr int32_t kHeadMass = 400, kHeadDrag = 404;
    constexpr int32_t kSlotScaledFirst = 33;  // op 6 variant 1: scale x the template's float
    constexpr uint32_t kHeadRateTemplateAt = 368;  // op 0 variant 7 copies it into the rate slot
    constexpr uint32_t kScaleProgram = 0x4C, kCompositeDataFlagsAt = 524, kCompositeMoverAt = 512;
    constexpr uint32_t kChildRatePerSecond = 1, kChildOwnerType8 = 1u << 9;
    constexpr int16_t kRibbonTemplateKind = 9;   // no colour for the data's preparation to exchange
    constexpr uint32_t kRibbonFacingCamera = 0;  // orientation mode: edges turned to the eye
    constexpr uint32_t kRibbonCapacity = 64;
    const std::vector<uint8_t> base = BuildOneOfEachEmitterSetBlock();

    const uint32_t emitters = block.Append(8), spawners = block.Append(8);
    const uint32_t spawner = block.Append(160), heads = block.Append(608), headParams = block.Append(R::kHeadStride);
    const uint32_t emission = block.Append(40), target = block.Append(160), ribbon = block.Append(608);
    const uint32_t ribbonParams = block.Append(R::kPointStride), tables = block.Append(16);
    const uint32_t shape = WriteShape(block, qmgl::kShapePoint, {});
    block.Put(16, uint32_t{2});
    block.Link(32, emitters);
    block.Link(emitters, L::kEmitter);
    block.Link(emitters + 4, heads);
    block.Put(12, uint32_t{2});
    block.Link(28, spawners);
    block.Link(spawners, L::kSpawner);
    block.Link(spawners + 4, spawner);
    block.Put(L::kGenerator + 120, uint32_t{2});
    block.Link(L::kGenerator + 136, spawners);

    // The heads' spawner: a share of each birth, unit scale, mass and
    // colour, the drag and the head's life.
    const uint32_t one = block.Constant(1.0f);
    block.Put(spawner, int32_t{160});
    block.Link(spawner + 32, heads);
    block.Link(spawner + 36, block.Constant(spec.ribbonHeadsPerSecond / spec.rate));
    for (uint32_t program : {kMassProgram, kScaleProgram, 0x5Cu, 0x60u, 0x64u, 0x68u})
        block.Link(spawner + program, one);
    block.Link(spawner + kDragProgram, block.Constant(spec.drag));
    block.Link(spawner + kLifeProgram, block.Constant(spec.ribbonHeadLife));

    block.Put(heads, int32_t{608});
    block.Put(heads + 4, int32_t{8});
    block.Put(heads + 8, block.Get<uint32_t>(L::kEmitter + 8));
    block.Put(heads + 12, uint32_t{16});
    block.Put(heads + 16, uint32_t{1});
    block.Link(heads + 20, headParams);
    block.Link(heads + 24, 0);
    for (int32_t slot = 0; slot < 80; ++slot)
        SetSlot(block, slot, -1, heads);
    SetSlot(block, qmgl::kAttributeOrientation, R::kHeadMatrix, heads);
    SetSlot(block, kSlotPosition, R::kHeadMatrix + 48, heads);
    SetSlot(block, kSlotVelocity, R::kHeadVelocity, heads);
    SetSlot(block, kSlotTemplateVector, R::kHeadVelocity, heads);
    SetSlot(block, kSlotMass, kHeadMass, heads);
    SetSlot(block, kSlotDrag, kHeadDrag, heads);
    SetSlot(block, kSlotLife, R::kHeadLife, heads);
    SetSlot(block, kSlotScaledFirst, R::kHeadWidth, heads);
    block.Put(heads + kCompositeDataFlagsAt, kDieAtLife);
    // The head's draw command, colour, time and transform state and rate
    // (the type's variant 7), the birth matrix, the template's velocity,
    // mass, drag, life and the ribbon's width.
    WriteModuleProgram(block, heads, {{0, 7}, {1, 8}, {6, 4}, {5, 1}, {5, 2}, {5, 6}, {6, 1}});
    block.Put(headParams, R::kHeadStride);
    block.Put(headParams + 48, uint32_t{0xFFFFFFFF});
    block.Put(headParams + static_cast<uint32_t>(R::kHeadWidth), spec.ribbonWidth);
    block.Put(headParams + kHeadRateTemplateAt, spec.ribbonPointsPerSecond);
    block.Put(headParams + static_cast<uint32_t>(R::kHeadVelocity), spec.ribbonHeadVelocity);
    // Each glint's frame looks along its path, z forward and y kept up.
    SetSlot(block, qmgl::kPhysTransform, R::kHeadMatrix, heads);
    Forces headForces{spec.gravity, spec.drag, {}, false};
    headForces.motion = AlongPath(block, qmgl::kMotionLookAlongVelocity, 2, 1, 0);
    AddMover(block, heads, headForces);
    // The mover of a composite is its motion block at 512, not type 0's 516.
    block.Put(heads + kCompositeMoverAt, block.Get<int32_t>(heads + kMoverAt) + 4);
    block.Put(heads + kMoverAt, int32_t{0});

    // Group A: the child emission record; B: its spawn target; C: the ribbon.
    const uint32_t groups[3] = {emission, target, ribbon};
    for (uint32_t group = 0; group < 3; ++group) {
        block.Put(heads + 536 + 4 * group, uint32_t{1});
        block.Link(heads + 552 + 4 * group, tables + 4 * group);
        block.Link(tables + 4 * group, groups[group]);
    }
    block.Put(emission, int32_t{40});
    block.Put(emission + 4, kChildRatePerSecond | kChildOwnerType8);
    block.Put(emission + 8, uint32_t{1});
    block.Link(emission + 16, shape);
    block.Link(emission + 20, tables + 12);
    block.Link(tables + 12, target);
    block.Link(emission + 28, heads);

    block.Put(target, int32_t{160});
    block.Link(target + 32, ribbon);
    block.Link(target + 36, one);
    for (uint32_t program : {kScaleProgram, 0x5Cu, 0x60u, 0x64u, 0x68u})
        block.Link(target + program, one);
    block.Link(target + kLifeProgram, block.Constant(spec.ribbonPointLife));

    block.Put(ribbon, int32_t{608});
    block.Put(ribbon + 4, int32_t{9});
    block.Put(ribbon + 8, block.Get<uint32_t>(L::kEmitter + 8) | qmgl::kEmitterStateUpdateEnabled);
    block.Put(ribbon + 12, kRibbonCapacity);
    block.Put(ribbon + 16, uint32_t{1});
    block.Link(ribbon + 20, ribbonParams);
    block.Link(ribbon + 24, 0);
    for (int32_t slot = 0; slot < 80; ++slot)
        SetSlot(block, slot, -1, ribbon);
    SetSlot(block, qmgl::kAttributePosition, R::kPointPosition, ribbon);
    SetSlot(block, kSlotTemplateVector, R::kPointSide, ribbon);
    SetSlot(block, kSlotScaledFirst, R::kPointScale, ribbon);
    SetSlot(block, kSlotLife, R::kPointLife, ribbon);
    SetSlot(block, qmgl::kAttributeResource, R::kPointResource, ribbon);
    block.Put(ribbon + kDataFlagsAt, kDieAtLife);
    // The point's draw command and colour (the type's variant 8), where it
    // is laid, its side axis and scale, its life, the head's transform state
    // it holds and the head itself as its ribbon record.
    WriteModuleProgram(block, ribbon, {{0, 8}, {1, 0}, {6, 4}, {6, 1}, {5, 6}, {4, 0}, {16, 2}});
    block.Put(ribbonParams, R::kPointStride);
    block.Put(ribbonParams + 4, kRibbonTemplateKind);
    // A callback command: the type puts its segment routine beside it.
    block.Put(ribbonParams + 32, int16_t{kCallbackCommand});
    block.Put(ribbonParams + 64, uint32_t{0xFFFFFFFF});
    block.Put(ribbonParams + static_cast<uint32_t>(R::kPointScale), 1.0f);
    block.Put(ribbonParams + static_cast<uint32_t>(R::kPointSide), std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f});
    block.Put(ribbonParams + static_cast<uint32_t>(R::kPointMode), kRibbonFacingCamera);
}

// A second spawner of the generator's list (`perBirth` of each birth, unit
// scale, mass and colour factors) into a second emitter of `type` holding
// `capacity` particles of `stride` bytes, every attribute slot unset.
struct SecondEmitter {
    uint32_t spawner, emitter, params;
};
SecondEmitter AddSecondEmitter(BlockImage& block, float perBirth, int32_t type, uint32_t capacity, uint32_t stride)
{
    constexpr uint32_t kScaleProgram = 0x4C;
    const uint32_t emitters = block.Append(8), spawners = block.Append(8);
    const SecondEmitter second{block.Append(160), block.Append(608), block.Append(stride)};
    block.Put(16, uint32_t{2});
    block.Link(32, emitters);
    block.Link(emitters, L::kEmitter);
    block.Link(emitters + 4, second.emitter);
    block.Put(12, uint32_t{2});
    block.Link(28, spawners);
    block.Link(spawners, L::kSpawner);
    block.Link(spawners + 4, second.spawner);
    block.Put(L::kGenerator + 120, uint32_t{2});
    block.Link(L::kGenerator + 136, spawners);

    const uint32_t one = block.Constant(1.0f);
    block.Put(second.spawner, int32_t{160});
    block.Link(second.spawner + 32, second.emitter);
    block.Link(second.spawner + 36, block.Constant(perBirth));
    for (uint32_t program : {kMassProgram, kScaleProgram, 0x5Cu, 0x60u, 0x64u, 0x68u})
        block.Link(second.spawner + program, one);

    block.Put(second.emitter, int32_t{608});
    block.Put(second.emitter + 4, type);
    block.Put(second.emitter + 8, block.Get<uint32_t>(L::kEmitter + 8));
    block.Put(second.emitter + 12, capacity);
    block.Put(second.emitter + 16, uint32_t{1});
    block.Link(second.emitter + 20, second.params);
    block.Link(second.emitter + 24, 0);
    for (int32_t slot = 0; slot < 80; ++slot)
        SetSlot(block, slot, -1, second.emitter);
    block.Put(second.params, stride);
    return second;
}

// The chips: a second spawner of the generator's list into a mesh emitter
// (type 7) whose particles each draw the first part of the package's effect
// model, placed by their own world matrix and scaled by their size, and
// fall.
// The tumble of a chip: a mover that runs the forces (gravity and a drag
// against the draught by the chip's own axes) and then a rigid spin whose
// torques are the air's damping of the spin, the draught and the chip's own
// drags pushing on it off its middle, a flutter scaled by the chip's size,
// its curl's twist, the draught on its edge and in its axes, and the spin
// settling; the spin nested in a turn about the chip's pivot when it has one.
// The chip's world matrix is also its transform (one slot for both), so
// that the spin turns what is drawn.
constexpr float kChipDragCore = 0.5f;                              // the quadratic drag's linear part
constexpr std::array<float, 4> kChipSpinDamping{1.5f, 1.5f, 1.5f, 0.0f};  // per own axis, a second
constexpr std::array<float, 4> kChipEdge{1.0f, 0.0f, 0.5f, 0.0f};  // where the air pushes, in the chip's axes
constexpr uint32_t kFlutterOctaves = 2;
constexpr float kFlutterRate = 3.0f, kFlutterPerSize = 50.0f;

uint32_t WriteSampler(BlockImage& block, uint32_t at, uint32_t node)
{
    block.Link(at + 16, node);  // kind 0: at the particle's position
    return at;
}

// A sampler at `at` (kind 2) of the node at the world position, turned into
// the particle's own axes.
uint32_t WriteOwnAxesSampler(BlockImage& block, uint32_t at, uint32_t node)
{
    block.Put(at + qmgl::kSamplerKindAt, int16_t{2});
    block.Link(at + 16, node);
    return at;
}

// Where the chip's drag acts across and along its face (per own axis; its
// normal is y), its curl's twist and the lever of the draught on its lower
// edge (world axes), and how fast its spin settles towards none.
constexpr std::array<float, 4> kChipFaceDrag{1.0f, 3.0f, 1.0f, 0.0f};
constexpr std::array<float, 4> kChipCurl{0.0f, 0.3f, 0.0f, 0.0f};
constexpr std::array<float, 4> kChipLowerEdge{0.0f, -0.02f, 0.0f, 0.0f};
constexpr std::array<float, 4> kChipSettle{0.3f, 0.3f, 0.3f, 0.0f};
// Sampler kinds: a vector source (0: none, the zero vector) plus a nested
// sampler, and no sampler at all.
constexpr int16_t kSamplerSourcePlus = 17, kSamplerNothing = 21;

void AddChipTumble(BlockImage& block, uint32_t chips, const FeaturedEmitterSetSpec& spec, uint32_t draught)
{
    using M = FeaturedChipLayout;
    // Gravity, and the drag against the draught (a sampler at +32).
    const auto airDrag = [&block, draught]() {
        const uint32_t at = block.Append(64);
        block.Put(at + qmgl::kContribKindAt, int32_t{qmgl::kContribQuadraticFieldDrag});
        block.Put(at + 16, kChipDragCore);
        WriteSampler(block, at + 32, draught);
        return at;
    };
    const uint32_t gravity = block.Append(32);
    block.Put(gravity + qmgl::kContribKindAt, int32_t{qmgl::kContribGravity});
    block.Put(gravity + 16, spec.chipGravity);
    // The fall's drag: against the draught, by the chip's own axes.
    const uint32_t drag = block.Append(64);
    block.Put(drag + qmgl::kContribKindAt, int32_t{qmgl::kContribAnisotropicFieldDrag});
    block.Put(drag + 16, kChipFaceDrag);
    WriteSampler(block, drag + 32, draught);

    // Damping; the draught on the chip's edge (a lever in its axes);
    // its drag there (a lever sum of one contributor); the flutter, a
    // noise torque scaled by the chip's size.
    const uint32_t damping = block.Append(32);
    block.Put(damping + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueDamping});
    block.Put(damping + 16, kChipSpinDamping);
    const uint32_t push = block.Append(64);
    block.Put(push + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueLeverLocal});
    block.Put(push + 16, kChipEdge);
    WriteSampler(block, push + 32, draught);
    // Its drag there: against the draught, and against its own motion by
    // its own axes.
    const uint32_t turn = block.Append(48);
    block.Put(turn + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueLeverSum});
    block.Put(turn + 16, kChipEdge);
    block.Put(turn + 32, uint32_t{2});
    block.Link(turn + 36, airDrag());
    const uint32_t ownDrag = block.Append(32);
    block.Put(ownDrag + qmgl::kContribKindAt, int32_t{qmgl::kContribAnisotropicDrag});
    block.Put(ownDrag + 16, kChipFaceDrag);
    block.Link(turn + 40, ownDrag);
    const uint32_t flutter = block.Append(64);
    block.Put(flutter + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueScaled});
    block.Put(flutter + 16, M::kScale);
    block.Put(flutter + 32 + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueNoise});
    block.Put(flutter + 32 + 16, kFlutterOctaves);
    block.Put(flutter + 32 + 20, kFlutterRate);
    block.Put(flutter + 32 + 24, kFlutterPerSize);
    // The curl's twist about its own normal; the draught on its lower edge;
    // the draught as it meets the chip's axes, brought back to the world's;
    // the spin settling towards none (a source of nothing as its target).
    const uint32_t curl = block.Append(32);
    block.Put(curl + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueConstantLocal});
    block.Put(curl + 16, kChipCurl);
    const uint32_t edge = block.Append(32 + 20);
    block.Put(edge + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueLeverWorld});
    block.Put(edge + 16, kChipLowerEdge);
    WriteSampler(block, edge + 32, draught);
    const uint32_t meet = block.Append(32 + 20);
    block.Put(meet + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueSourceLocal});
    WriteOwnAxesSampler(block, meet + 32, draught);
    const uint32_t settle = block.Append(32 + 32 + 16);
    block.Put(settle + qmgl::kTorqueKindAt, int32_t{qmgl::kTorqueTrackSource});
    block.Put(settle + 16, kChipSettle);
    block.Put(settle + 32 + qmgl::kSamplerKindAt, kSamplerSourcePlus);
    block.Put(settle + 32 + 32 + qmgl::kSamplerKindAt, kSamplerNothing);
    const uint32_t torques[] = {damping, push, turn, flutter, curl, edge, meet, settle};
    constexpr uint32_t kTorques = sizeof(torques) / sizeof(torques[0]);
    // Turning about the corner it broke off at (when it has a pivot): the
    // spin nested in a turn about the pivot.
    constexpr uint32_t kNestedAt = 16;
    const bool pivots = spec.chipPivot != std::array<float, 3>{};
    const uint32_t about = pivots ? block.Append(kNestedAt + 20 + 4 * kTorques) : 0;
    const uint32_t spin = pivots ? about + kNestedAt : block.Append(20 + 4 * kTorques);
    if (pivots)
        block.Put(about + qmgl::kMotionKindAt, int32_t{qmgl::kMotionAboutPivot});
    block.Put(spin + qmgl::kMotionKindAt, int32_t{qmgl::kMotionRigidSpin});
    block.Put(spin + 16, kTorques);
    for (uint32_t i = 0; i < kTorques; ++i)
        block.Link(spin + 20 + 4 * i, torques[i]);

    // The mover: the motion module at +16, the forces mover embedded at +32.
    constexpr uint32_t kModuleAt = 16, kChildAt = 32;
    const uint32_t mover = block.Append(kChildAt + 20 + 8);
    block.Put(mover + qmgl::kMoverKindAt, int32_t{qmgl::kMoverWithMotionModule});
    block.Link(mover + kModuleAt, pivots ? about : spin);
    block.Put(mover + kChildAt + qmgl::kMoverKindAt, int32_t{qmgl::kMoverForces});
    block.Put(mover + kChildAt + 16, uint32_t{2});
    block.Link(mover + kChildAt + 20, gravity);
    block.Link(mover + kChildAt + 24, drag);
    block.Link(chips + kMoverAt, mover);
}

void AddChips(BlockImage& block, const FeaturedEmitterSetSpec& spec, uint32_t draught)
{
    using M = FeaturedChipLayout;
    constexpr int32_t kChipMass = 192, kChipDrag = 196;
    constexpr int32_t kSlotScaledFirst = 33;  // op 6 variant 3: slots 33-35 := scale x the template's
    // Mesh fields of the emitter: the bounds' half extents, the choice of
    // part (mode 0, by distance: with one choice every chip draws its id),
    // the thresholds and the part ids.
    constexpr uint32_t kBoundsAt = 560, kChoiceModeAt = 576, kChoiceCountAt = 578, kThresholdsAt = 580, kIdsAt = 584;
    constexpr int16_t kMeshInstanceCommand = 6;
    // A mesh draw mode in the byte form mesh commands hold (128-233): the
    // first of the mesh techniques.
    constexpr uint16_t kChipDrawMode = 128;
    constexpr float kAnyDistance = 1.0e6f;
    // Spawner fields of the attitude and the spin: the axis shape, the angle
    // program, the direction shape and its scale.
    constexpr uint32_t kAxisShapeAt = 48, kAngleProgramAt = 52, kDirectionShapeAt = 56, kDirectionScaleAt = 60;

    const SecondEmitter second = AddSecondEmitter(block, spec.chipsPerSecond / spec.rate, 7, 32, M::kStride);
    const uint32_t spawner = second.spawner, chips = second.emitter, params = second.params;
    const uint32_t thresholds = block.Append(4), ids = block.Append(4);
    block.Link(spawner + kDragProgram, block.Constant(spec.chipDrag));
    block.Link(spawner + kLifeProgram, block.Constant(spec.chipLife));

    SetSlot(block, qmgl::kAttributeOrientation, M::kMatrix, chips);
    SetSlot(block, kSlotPosition, M::kMatrix + 48, chips);
    const bool tumbles = spec.chipSpin > 0.0f && draught != 0;
    if (tumbles) {
        // The world matrix is the transform the spin turns; the flutter's
        // noise runs on the chip's age.
        SetSlot(block, qmgl::kPhysTransform, M::kMatrix, chips);
        SetSlot(block, qmgl::kPhysInverseTransform, M::kInverse, chips);
        SetSlot(block, qmgl::kPhysAngularVelocity, M::kSpin, chips);
        SetSlot(block, qmgl::kPhysInertia, M::kInertia, chips);
        SetSlot(block, qmgl::kPhysNoiseInput, M::kAge, chips);
        // Where it is and how it lies, for the samplers that take the air
        // into its own axes.
        SetSlot(block, qmgl::kPhysWorldPosition, M::kMatrix + 48, chips);
        SetSlot(block, qmgl::kPhysOrientation, M::kMatrix, chips);
        if (spec.chipPivot != std::array<float, 3>{})
            SetSlot(block, qmgl::kPhysPivot, M::kPivot, chips);
    }
    SetSlot(block, kSlotVelocity, M::kVelocity, chips);
    SetSlot(block, kSlotTemplateVector, M::kVelocity, chips);
    SetSlot(block, kSlotMass, kChipMass, chips);
    SetSlot(block, kSlotDrag, kChipDrag, chips);
    SetSlot(block, kSlotLife, M::kLife, chips);
    for (int32_t axis = 0; axis < 3; ++axis)
        SetSlot(block, kSlotScaledFirst + axis, M::kScale + 4 * axis, chips);
    block.Put(chips + kDataFlagsAt, kDieAtLife);
    for (uint32_t axis = 0; axis < 3; ++axis)
        block.Put(chips + kBoundsAt + 4 * axis, spec.chipBounds);
    block.Put(chips + kChoiceModeAt, uint16_t{0});
    block.Put(chips + kChoiceCountAt, uint16_t{1});
    block.Put(thresholds, kAnyDistance);
    block.Put(ids, uint32_t{0});
    block.Link(chips + kThresholdsAt, thresholds);
    block.Link(chips + kIdsAt, ids);
    block.Put(params + 32, kMeshInstanceCommand);
    block.Put(params + 42, kChipDrawMode);
    block.Put(params + 48, uint32_t{0xFFFFFFFF});
    for (uint32_t axis = 0; axis < 3; ++axis)
        block.Put(params + static_cast<uint32_t>(M::kScale) + 4 * axis, spec.chipSize);
    if (!tumbles) {
        // The mesh command, colour and intensity (the type's variant 6), the
        // birth matrix, the size on three axes, the life, the template's
        // velocity, mass and drag.
        WriteModuleProgram(block, chips, {{0, 6}, {1, 8}, {6, 3}, {5, 6}, {6, 4}, {5, 1}, {5, 2}});
        AddMover(block, chips, Forces{spec.chipGravity, spec.chipDrag, {}, false});
        return;
    }
    // A random attitude (an angle about an axis off a sphere's surface)
    // and a spin about another such axis at the chip's rate.
    const std::vector<float> anyAxis{1.0f, -kHalfTurn, kHalfTurn, 0.0f, kHalfTurn};
    block.Link(spawner + kAxisShapeAt, WriteShape(block, qmgl::kShapeSphereSurfaceSector, anyAxis));
    block.Link(spawner + kAngleProgramAt, block.RandomRange(0.0f, kHalfTurn));
    block.Link(spawner + kDirectionShapeAt, WriteShape(block, qmgl::kShapeSphereSurfaceSector, anyAxis));
    block.Link(spawner + kDirectionScaleAt, block.Constant(spec.chipSpin));
    // As above, with the transform's inverse after the birth matrix, the
    // spin drawn, and the size and the moments (the template's times mass
    // times size squared) in place of the size alone.
    // With a pivot the size and moments step also places the chip's middle
    // off its corner at the birth point (op 9, in place of 8: the scaled
    // offset besides).
    const int16_t sizeOp = spec.chipPivot != std::array<float, 3>{} ? 9 : 8;
    WriteModuleProgram(block, chips,
                       {{0, 6}, {1, 8}, {12, int16_t{qmgl::kPhysInverseTransform}}, {3, 2}, {5, 6}, {6, 4}, {5, 1}, {5, 2}, {sizeOp, 3}});
    // A flat chip: it turns most easily about its own flat axes.
    block.Put(params + static_cast<uint32_t>(M::kInertia), std::array<float, 4>{0.5f, 1.0f, 0.5f, 0.0f});
    block.Put(params + static_cast<uint32_t>(M::kPivot),
              std::array<float, 4>{spec.chipPivot[0], spec.chipPivot[1], spec.chipPivot[2], 0.0f});
    AddChipTumble(block, chips, spec, draught);
}

// The boxes: a second spawner of the generator's list into a box emitter
// (type 13) whose particles are oriented boxes placed by their birth matrix,
// each handing its record to the draw as a kind-9 effect record (a box
// light with a cone).
void AddBoxes(BlockImage& block, const FeaturedEmitterSetSpec& spec)
{
    using B = FeaturedBoxLayout;
    constexpr int32_t kSlotScaledFirst = 33;  // op 6 variant 3: slots 33-35 := scale x the template's
    constexpr uint16_t kBoxLightRecord = 9;   // the effect record's kind: 160 bytes, a box light with a cone
    constexpr uint8_t kBothViewModes = 3;     // the record's view mask: seen in view modes 0 and 1
    constexpr uint32_t kViewMaskAt = 34, kLightScalarAt = 72;
    const SecondEmitter second = AddSecondEmitter(block, spec.boxesPerSecond / spec.rate, 13, 8, B::kStride);
    block.Link(second.spawner + kLifeProgram, block.Constant(spec.boxLife));
    const uint32_t boxes = second.emitter, params = second.params;
    SetSlot(block, qmgl::kAttributeOrientation, B::kMatrix, boxes);
    SetSlot(block, kSlotLife, B::kLife, boxes);
    for (int32_t axis = 0; axis < 3; ++axis)
        SetSlot(block, kSlotScaledFirst + axis, B::kSize + 4 * axis, boxes);
    block.Put(boxes + kDataFlagsAt, kDieAtLife);
    // The record's head, colour and light values (the type's variant 12),
    // the birth matrix, the size on three axes and the life.
    WriteModuleProgram(block, boxes, {{0, 12}, {1, 8}, {6, 3}, {5, 6}});
    block.Put(params + static_cast<uint32_t>(B::kRecord), kBoxLightRecord);
    block.Put(params + kViewMaskAt, kBothViewModes);
    block.Put(params + static_cast<uint32_t>(B::kColour), spec.boxColour);
    block.Put(params + static_cast<uint32_t>(B::kCone), spec.boxCone);
    block.Put(params + kLightScalarAt, 1.0f);
    for (uint32_t axis = 0; axis < 3; ++axis)
        block.Put(params + static_cast<uint32_t>(B::kSize) + 4 * axis, spec.boxSize[axis]);
}

}  // namespace

bool HasMover(const FeaturedEmitterSetSpec& spec)
{
    return spec.velocity != std::array<float, 4>{} || spec.gravity != std::array<float, 4>{} || spec.drag != 0.0f ||
           spec.wind != std::array<float, 4>{} || spec.velocitySpread > 0.0f;
}

std::vector<uint8_t> BuildFeaturedEmitterSetBlock(const FeaturedEmitterSetSpec& spec)
{
    BlockImage block(BuildOneOfEachEmitterSetBlock());
    block.Put(L::kGenerator + 108, spec.rate);
    block.Put(L::kGenerator + 112, spec.rate);
    if (spec.shapeKind >= 0)
        AddShapes(block, spec);
    if (spec.shapeKind >= 0 && spec.ratePerMeasure)
        SetRatePerMeasure(block, spec.rate);
    // The module program (in place of the base block's, whose bytes stay
    // unused): the draw command, the birth position, width and height, then
    // what the features add.
    std::vector<std::array<int16_t, 2>> ops = {{0, 0}, {1, 0}, {6, 2}};
    uint32_t draught = 0;  // the wind's draught node, when the set has a wind
    if (spec.life > 0.0f) {
        SetSlot(block, kSlotLife, L::kLife);
        uint32_t life = 0;
        if (spec.lifeSpread <= 0.0f)
            life = block.Constant(spec.life);
        else if (spec.shapedLife)
            life = block.Program(ShapedSpreadProgram(spec.life, spec.lifeSpread));
        else
            life = block.RandomRange(spec.life, spec.lifeSpread);
        block.Link(L::kSpawner + kLifeProgram, life);
        block.Put(L::kEmitter + kDataFlagsAt, kDieAtLife);
        ops.push_back({5, 6});
    }
    if (HasMover(spec)) {
        SetSlot(block, kSlotPosition, spec.followOwner ? L::kFollowPosition : L::kPosition);
        if (spec.followOwner) {
            // Born at its place in the generator's frame (kept in slot 9,
            // the world position from it), holding that frame as the
            // object it follows.
            SetSlot(block, qmgl::kPhysFollowTarget, L::kFollowed);
            ops[1] = {1, 1};
            ops.push_back({4, 0});
        }
        SetSlot(block, kSlotVelocity, L::kVelocity);
        SetSlot(block, kSlotTemplateVector, L::kVelocity);
        SetSlot(block, kSlotMass, L::kMass);
        SetSlot(block, kSlotDrag, L::kDrag);
        block.Put(L::kParams + L::kVelocity, spec.velocity);
        block.Link(L::kSpawner + kMassProgram, block.Constant(1.0f));
        block.Link(L::kSpawner + kDragProgram,
                   spec.variedDrag ? block.Program(VariedValueProgram(spec.drag)) : block.Constant(spec.drag));
        if (spec.velocitySpread > 0.0f) {
            // The spawner's position shape, sampled into slot 10, the velocity.
            block.Link(L::kSpawner + 44, WriteShape(block, qmgl::kShapeSphereSector,
                                                    {0.0f, spec.velocitySpread, 0.0f, kTurn, 0.0f, kHalfTurn}));
            ops.push_back({2, 1});
        } else {
            ops.push_back({6, 4});
        }
        ops.insert(ops.end(), {{5, 1}, {5, 2}});
        Forces forces{spec.gravity, spec.drag, spec.wind, spec.gusts, spec.airCurrents ? &spec : nullptr};
        forces.windKind = spec.windKind;
        forces.followSpace = spec.followOwner;
        if (spec.waver != 0.0f) {
            SetSlot(block, qmgl::kPhysNoiseInput, L::kAge);
            forces.noise = spec.waver;
            forces.noiseRate = spec.waverRate;
        }
        draught = AddMover(block, L::kEmitter, forces);
        if (spec.swirl != 0.0f)
            AddSwirl(block, spec.swirl);
    }
    if (spec.fade || spec.growth != 0.0f)
        AddLifeModifiers(block, spec);
    if (spec.animationCells > 0)
        AddAnimation(block, spec);
    WriteModuleProgram(block, L::kEmitter, ops);
    if (spec.strandsPerBirth > 0.0f)
        AddStrands(block, spec);
    else if (spec.clumpsPerSecond > 0.0f)
        AddClumps(block, spec);
    else if (spec.ribbonHeadsPerSecond > 0.0f)
        AddRibbon(block, spec);
    else if (spec.chipsPerSecond > 0.0f)
        AddChips(block, spec, draught);
    else if (spec.boxesPerSecond > 0.0f)
        AddBoxes(block, spec);
    return block.Finish();
}

std::vector<const uint8_t*> LiveParticles(const qmgl::ParticleEmitter* emitter)
{
    std::vector<const uint8_t*> out;
    for (const qmgl::S_PARTICLE_CHUNK* chunk = emitter->firstBlock; chunk != nullptr; chunk = chunk->next)
        for (const auto* p = chunk->liveHead; p != nullptr; p = p->next)
            out.push_back(reinterpret_cast<const uint8_t*>(p));
    return out;
}

}  // namespace testsupport
