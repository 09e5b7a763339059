// Builds effect data for tests: G1FX files ("XF1G", "0025"), the instance
// records inside them (matrix, timing block, object count, objects) and
// object records (kind word, matrix, timing block, then the kind's own data).
// Later effect fixtures extend ObjectSpec with the emitter set's blocks.
//
// The object data written here is what FakeEffectObject reads: a uint32 tag
// and a uint32 byte count followed by that many payload bytes.
#pragma once
#include <array>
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
};
std::vector<uint8_t> BuildEmitterSetBlock(const EmitterSetBlockSpec& block);

}  // namespace testsupport
