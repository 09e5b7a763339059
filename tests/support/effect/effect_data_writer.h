// Builds effect data for tests: G1FX files ("XF1G", "0025"), the instance
// records inside them (matrix, timing block, object count, objects) and
// object records (kind word, matrix, timing block, then the kind's own data).
// Later effect fixtures extend ObjectSpec with the emitter set's blocks.
//
// The object data written here is what FakeEffectObject reads: a uint32 tag
// and a uint32 byte count followed by that many payload bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

struct EffectTimingSpec {
    float time = 0.0f;
    float startDelay = 0.0f;
    float duration = -1.0f;
    uint32_t flags = 1;
};

struct EffectObjectSpec {
    uint32_t kind = 1;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EffectTimingSpec timing;
    uint32_t tag = 0;              // the fake object's identity
    std::vector<uint8_t> payload;  // after the tag and the byte count
    bool writeData = true;         // false: only kind, matrix and timing
    // When not empty, written after the timing block in place of the fake
    // object's data (an emitter set's component block).
    std::vector<uint8_t> block;
};

struct EffectInstanceSpec {
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EffectTimingSpec timing;
    std::vector<EffectObjectSpec> objects;
    // When set, written as the object count instead of objects.size().
    int64_t countOverride = -1;
};

struct EffectFileSpec {
    std::vector<EffectInstanceSpec> instances;
    uint32_t flags = 0;
    bool trailer = false;  // 32 bytes after the last block (set flags 0x20 too)
    float trailerValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// Appends one object record or one instance record.
void WriteEffectObject(ByteWriter& out, const EffectObjectSpec& object);
void WriteEffectInstance(ByteWriter& out, const EffectInstanceSpec& instance);
std::vector<uint8_t> BuildEffectInstance(const EffectInstanceSpec& instance);

// A whole file: header with the size patched, offset table, blocks back to
// back from 20 + 4n, trailer.
std::vector<uint8_t> BuildEffectFile(const EffectFileSpec& file);

// One record of a value table's stream form: the 16-byte record (id, kind at
// byte 4, a zero pointer field) and the bytes that follow it (its payload,
// or the 32-byte header and blocks of kinds 5 and 6), written as given.
struct ValueRecordSpec {
    int32_t id = 0;
    uint8_t kind = 0;
    std::vector<uint8_t> following;
};
// {block size, n} and the records.
std::vector<uint8_t> BuildValueTable(uint32_t blockSize, const std::vector<ValueRecordSpec>& records);

// G1EM effect models ("ME1G"). The version is given as its digits ("0001")
// and stored last digit first, as the format keeps it.
struct EffectModelElementSpec {
    uint16_t stream = 0;  // ignored by the reader, which uses 0
    uint16_t offset = 0;
    uint8_t type = 2;     // three floats
    uint8_t method = 0;
    uint8_t semantic = 0;
    uint8_t semanticIndex = 0;
};

struct EffectModelMeshSpec {
    std::vector<EffectModelElementSpec> elements{EffectModelElementSpec{}};
    int64_t elementCountOverride = -1;  // written in place of elements.size()
    uint32_t vertexCount = 3;
    uint32_t stride = 12;
    uint32_t indexCount = 3;
    uint32_t indexFormat = 1;
    // Data bytes written: by default count x size of both, byte i of the
    // mesh's data being (seed + i) & 0xFF; set to write fewer or more.
    int64_t vertexBytesOverride = -1;
    int64_t indexBytesOverride = -1;
    uint8_t seed = 0;
    // When not empty, written in place of the seeded bytes (real geometry).
    std::vector<uint8_t> vertexData;
    std::vector<uint8_t> indexData;
};

struct EffectModelPartSpec {
    uint32_t mesh = 0;
    uint32_t primitive = 3;
    uint32_t second = 0;
    uint32_t third = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 3;
};

struct EffectModelSpec {
    std::string version = "0001";  // "0000" writes 16-byte parts
    std::vector<EffectModelMeshSpec> meshes;
    std::vector<EffectModelPartSpec> parts;
    // When set, written in place of the sizes of the lists.
    int32_t meshCountOverride = -1;
    int32_t partCountOverride = -1;
};

// The vertex or index data bytes of a mesh as BuildEffectModel writes them.
std::vector<uint8_t> EffectModelMeshData(const EffectModelMeshSpec& mesh, bool indices);
// The file; `boundaries`, when given, receives the offset of the end of
// every field (for cutting the file short at each one).
std::vector<uint8_t> BuildEffectModel(const EffectModelSpec& model, std::vector<size_t>* boundaries = nullptr);

// A texture animation controller record: kind, rate (kinds 1-3) or the two
// scroll speeds (kind 4), and its cells (uA, vA, uB, vB). `cellCountOverride`
// >= 0 is written in place of the number of cells.
struct TextureAnimControllerSpec {
    int32_t kind = 0;
    float rate = 0.0f;
    int16_t speedU = 0;
    int16_t speedV = 0;
    std::vector<std::array<float, 4>> cells;
    int64_t cellCountOverride = -1;
};
std::vector<uint8_t> BuildTextureAnimController(const TextureAnimControllerSpec& controller);

// One track of a kind-13 template (or of a material mesh command): its kind
// at entry byte 4 and the eight bytes at entry bytes 12-19 (the colour bytes
// of kinds 1 and 9 at 16-19). `units` 16-byte entries are written (0: the
// kind's own span, 2 for a kind of unknown length).
struct ParticleTrackSpec {
    int32_t kind = 0;
    std::array<uint8_t, 8> bytes{};
    uint32_t units = 0;
};
// A particle template image: record size (`size`, also written at byte 0),
// layout kind, draw flags at 34, render-state byte at 46 and the colour
// (red, green, blue, alpha as stored in the file) at the kind's colour
// offset (48; kind 4: 84; kind 5: 132; kind 8: 64). Kind 13 gets its tracks
// at `trackAt` (counted from byte 0), with their length at 164 and offset
// from byte 32 at 168; `trackUnitsOverride` >= 0 replaces the length.
struct ParticleTemplateSpec {
    int16_t kind = 0;
    uint32_t size = 192;
    uint16_t drawFlags = 0;
    uint8_t renderState = 0;
    std::array<uint8_t, 4> colour{};
    std::vector<ParticleTrackSpec> tracks;
    uint32_t trackAt = 176;
    int64_t trackUnitsOverride = -1;
};
// Template byte of the colour of layout `kind` (-1: it has none).
int32_t ParticleTemplateColourAt(int16_t kind);
std::vector<uint8_t> BuildParticleTemplate(const ParticleTemplateSpec& image);
// The tracks alone, as the template and the material mesh command hold them.
std::vector<uint8_t> BuildParticleTracks(const std::vector<ParticleTrackSpec>& tracks);

// Particle modifier records (16-byte header: 0, kind, destination, flags,
// begun 0; then the kind's body). Curve kinds 0-3 and 9-12: input, life and
// scale offsets, period, then the 44-byte curve.
struct ModifierCurveSpec {
    int32_t kind = 0;  // curve kind
    float p[7] = {};
};
std::vector<uint8_t> BuildCurveModifier(int32_t kind, int32_t destination, int32_t input, int32_t life,
                                        int32_t scale, float period, const ModifierCurveSpec& curve);
// Impulse kinds 5 and 14-16: input and scale offsets, period, the keys.
std::vector<uint8_t> BuildImpulseModifier(int32_t kind, int32_t destination, int32_t input, int32_t scale,
                                          float period, const std::vector<std::array<float, 2>>& keys);
// Program kinds 4, 6, 17-20 and 26: the stream from byte 28 (its words are
// copied as given, immediate blocks included).
std::vector<uint8_t> BuildProgramModifier(int32_t kind, int32_t destination, const std::vector<uint8_t>& stream);
// Depth and alpha kinds 27 and 29-37: the link word 0 (kind 27: a null
// pointer), the scale offset (30), the curve (kinds with one).
std::vector<uint8_t> BuildLinkModifier(int32_t kind, int32_t destination, uint8_t flags, int32_t scale,
                                       const ModifierCurveSpec& curve);
// Wrapper kinds: the inner record from byte 16.
std::vector<uint8_t> BuildWrapperModifier(int32_t kind, int32_t destination, const std::vector<uint8_t>& inner);

// A 416-byte generator record: flags, rate (initial and current), the 12
// parameters (initial and current) and its locator (kind 1, no target
// slots); no shapes, spawners, curve, modules or owner.
struct GeneratorSpec {
    uint32_t flags = 0x11;  // enabled, rate per second
    float rate = 0.0f;
    float parameter = 1.0f;
    int16_t locatorKind = 1;
};
std::vector<uint8_t> BuildGeneratorRecord(const GeneratorSpec& generator);

// An emitter-set component block: the 80-byte header, the four offset
// arrays, then each component on 16 bytes (list D entries are 16 zero
// bytes). `sizeOverride` >= 0 is written as the size word.
struct EmitterSetBlockSpec {
    uint16_t fadeMode = 0;
    float fadeDuration = 0.0f;
    uint32_t warmupCount = 0;
    float warmupStep = 0.0f;
    std::vector<std::vector<uint8_t>> generators;
    std::vector<std::vector<uint8_t>> spawners;
    std::vector<std::vector<uint8_t>> emitters;
    uint32_t forceFields = 0;
    int64_t sizeOverride = -1;
    std::vector<std::vector<uint8_t>> forceFieldNodes;
};
std::vector<uint8_t> BuildEmitterSetBlock(const EmitterSetBlockSpec& block);

// --- particle physics records -------------------------------------------------
// An image of effect data, 16-byte aligned and zeroed, in which tests place
// physics records at chosen offsets and link them with self-relative
// offsets, as effect data does.
using Vec4 = std::array<float, 4>;
class EffectRecordImage {
public:
    explicit EffectRecordImage(size_t bytes) : m_storage(bytes + 16, 0), m_size(bytes) {}
    uint8_t* At(size_t offset) { return Base() + offset; }
    const uint8_t* Begin() { return Base(); }
    const uint8_t* End() { return Base() + m_size; }
    size_t Size() const { return m_size; }
    template <typename T>
    void Put(size_t offset, const T& value)
    {
        std::memcpy(At(offset), &value, sizeof(T));
    }
    template <typename T>
    T Get(size_t offset)
    {
        T value;
        std::memcpy(&value, At(offset), sizeof(T));
        return value;
    }
    void PutVec(size_t offset, const Vec4& v) { std::memcpy(At(offset), v.data(), sizeof(float) * 4); }
    Vec4 GetVec(size_t offset) { return Get<Vec4>(offset); }
    // The int32 at `field` := target - field.
    void Link(size_t field, size_t target)
    {
        Put<int32_t>(field, static_cast<int32_t>(static_cast<int64_t>(target) - static_cast<int64_t>(field)));
    }

private:
    uint8_t* Base()
    {
        const auto address = reinterpret_cast<uintptr_t>(m_storage.data());
        return m_storage.data() + ((16 - address % 16) % 16);
    }
    std::vector<uint8_t> m_storage;
    size_t m_size;
};

// A force-field leaf (kinds 1-9 and 11-19) with its current and initial
// parameters equal. c: centre, point or noise scales; a: axis, moment
// (kind 3) or noise offsets; m: the line dipole's moment. `minimum` is Rmin,
// D, R or R2; `strength` S, or the swirl's tangential strength with
// `radial` and `axial`; kinds 7 and 8 use `minimum` as the amplitude and
// `strength` as the time scale. Returns the node's size.
struct ForceFieldSpec {
    int32_t kind = 1;
    Vec4 c{};
    Vec4 a{};
    Vec4 m{};
    float minimum = 0.0f;
    float strength = 0.0f;
    float radial = 0.0f;
    float axial = 0.0f;
    uint32_t octaves = 1;
    uint32_t mask = 15;
};
uint32_t WriteForceFieldLeaf(EffectRecordImage& image, size_t at, const ForceFieldSpec& field);
// A composite (kind 0 or 10): children at the offsets given, a locator at
// `locatorAt` and the holding block at `blockAt` (0: none). Returns its size.
uint32_t WriteForceFieldComposite(EffectRecordImage& image, size_t at, int32_t kind,
                                  const std::vector<size_t>& children, size_t locatorAt = 0, size_t blockAt = 0);
// A locator of kind 1 (matrix copy) with the given local-to-world and
// world-to-local matrices, no targets or slots.
void WriteMatrixLocator(EffectRecordImage& image, size_t at, const float localToWorld[16],
                        const float worldToLocal[16]);
// A weight node of constant value w (a cached scalar distance field with
// `scalarRow`, the scalar kind's row, installed), linked as the weight of
// the node at `nodeAt`.
constexpr int32_t kScalarFieldKind = 7;
void WriteConstantWeight(EffectRecordImage& image, size_t at, size_t nodeAt, float w, const void* scalarRow);

// Samplers: a single-node kind, a list kind (node offsets in list order),
// or a source kind; each returns the sampler's size.
uint32_t WriteNodeSampler(EffectRecordImage& image, size_t at, int16_t kind, size_t nodeAt);
uint32_t WriteListSampler(EffectRecordImage& image, size_t at, int16_t kind, uint32_t endA, uint32_t endB,
                          uint32_t endC, const std::vector<size_t>& nodes);
uint32_t WriteSourceSampler(EffectRecordImage& image, size_t at, int16_t kind, uint32_t index);

// The kind-indexed header {0, kind, row 0} of a contributor, mover, torque
// or motion record, with `body` (16 bytes) at +16.
void WriteKindHeader(EffectRecordImage& image, size_t at, int32_t kind, const Vec4& body = {});
// A record with a count at +16 and s-r links from +20 (a forces mover, a
// spin motion module) or from +36 with the count at +32 (a lever sum).
void WriteLinkList(EffectRecordImage& image, size_t at, int32_t kind, const std::vector<size_t>& targets,
                   size_t countAt = 16);

// A region (action, mask) with a box shape of the given half extents at the
// origin, an identity locator and the offset matrix given.
void WriteBoxRegion(EffectRecordImage& image, size_t at, int32_t action, uint32_t mask, const float offset[16],
                    const Vec4& halfExtents);

// The particle layout of physics emitters: byte offsets in the particle
// record and its stride.
struct PhysicsParticleLayout {
    // From 128 on, past the fixed fields of the billboard types.
    static constexpr int32_t kNoiseInput = 128, kMass = 132, kDrag = 136, kCharge = 140, kWorldSizeX = 144,
                             kWorldSizeY = 148, kSizeX = 152, kSizeY = 156, kRegionCounter = 160,
                             kFollowTarget = 168, kPosition = 176, kVelocity = 192, kWorldPosition = 208,
                             kAngularVelocity = 224, kPivot = 240, kInertia = 256, kTransform = 272,
                             kInverseTransform = 336, kDrawMatrix = 400, kParentMatrix = 464, kOrientation = 528,
                             kLocalMatrix = 592;
    static constexpr uint32_t kStride = 656;
};
// An emitter record of type `type` at `at` with every slot -1 but the
// physics attributes of PhysicsParticleLayout, a parameter block at
// `paramsAt` (stride first) and, when moverAt is not 0, the mover linked at
// type-part byte 516 (512 for types 3 and 8).
void WritePhysicsEmitter(EffectRecordImage& image, size_t at, int32_t type, size_t paramsAt, size_t moverAt);

// A followed object: a use count at 8, its matrix at 16 and world-to-local
// at 80.
struct FakeFollowedObject {
    alignas(16) uint8_t bytes[160] = {};
    void SetMatrix(const float m[16]) { std::memcpy(bytes + 16, m, 64); }
    void SetWorldToLocal(const float m[16]) { std::memcpy(bytes + 80, m, 64); }
};

// --- composite emitters (types 3 and 8) and spawn-on-particle blocks --------

// Links that a spec leaves out.
constexpr size_t kNoRecord = static_cast<size_t>(-1);

// An emitter record head at `at`: record size 608, the type, the state
// word, the capacity (factor 1), the parameter block at `paramsAt` and every
// attribute slot -1. The template is the caller's.
void WriteEmitterHead(EffectRecordImage& image, size_t at, int32_t type, uint32_t state, uint32_t capacity,
                      size_t paramsAt);
// Group `group` of the composite at `emitter` (0 child emission records,
// 1 spawn targets, 2 child emitters, 3 force-field nodes): the count at
// 536 + 4 group and, at `tableAt`, the table of links to `records`.
void WriteCompositeGroup(EffectRecordImage& image, size_t emitter, uint32_t group, size_t tableAt,
                         const std::vector<size_t>& records);
// Type 8's point list: flag byte 576 bit 4 and the capacity at 578.
void WriteType8PointList(EffectRecordImage& image, size_t emitter, uint16_t capacity);
// A child emission record (40 bytes). Flags: bits 0-2 the rate mode, bit 9
// the type-8 owner layout (one slot at 372), else `rateSlot` of type 3's
// slots at 336 + 12 i; its targets' table at `tableAt`.
struct ChildEmissionSpec {
    uint32_t flags = 3;  // per step
    uint32_t rateSlot = 0;
    size_t shape = kNoRecord;
    std::vector<size_t> targets;
    size_t rateCurve = kNoRecord;
    size_t owner = kNoRecord;  // the owning emitter
};
void WriteChildEmission(EffectRecordImage& image, size_t at, size_t tableAt, const ChildEmissionSpec& record);
// A spawn target, the 160-byte spawner: size word, mode word, its emitter
// and its count program.
void WriteSpawnTarget(EffectRecordImage& image, size_t at, size_t emitter, size_t countProgram, uint32_t mode = 0);
// A point shape (kind 10, 80 bytes) at the identity.
void WritePointShape(EffectRecordImage& image, size_t at);
// A spawn-on-particle block (240 bytes on 16): its spawner as a spawn
// target, the advance rate (bursts per second) at 160; `field` is the
// emitter's link to it (540, or 528 for types 3 and 8).
void WriteSpawnBlock(EffectRecordImage& image, size_t at, size_t field, size_t emitter, size_t countProgram,
                     float rate);

}  // namespace testsupport
