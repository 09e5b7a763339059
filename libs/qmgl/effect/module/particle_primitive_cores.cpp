#include "qmgl/effect/module/particle_primitive_cores.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/particle/particle_attribute_bytes.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_template_ops.h"
#include "qmgl/effect/module/texture_anim_controller.h"

namespace qmgl {

namespace {

// Emitter fields op 0 follows (self-relative int32 unless said otherwise).
constexpr uint32_t kCoreControllerAt = 512;
constexpr uint32_t kCoreTextureListAt = 548;
constexpr uint32_t kCorePickModeAt = 576;  // uint16; variant 7: flag byte, variant 3/5: second controller
constexpr uint32_t kCorePickCountAt = 578; // uint16
constexpr uint32_t kCorePickTableAt = 580; // variant 7: its controller
constexpr uint8_t kCoreCopyMatrixFlag = 1u << 4;
constexpr uint32_t kEmitterUnscaledFlag = 1u << 17;
// Spawner expressions: the scale, and the colour factors R, G, B, A.
constexpr uint32_t kCoreScaleProgram = 0x4c;
constexpr uint32_t kCoreColourPrograms[4] = {0x5c, 0x60, 0x64, 0x68};
// Colour bytes B, G, R, A take the factors R, G, B, A in this order.
constexpr uint32_t kCoreColourFactorOf[4] = {2, 1, 0, 3};
// Track entry fields.
constexpr uint32_t kTrackArmedAt = 8;
constexpr uint32_t kTrackControllerAt = 40;
// Material state (variant 2): the record list and its transform rows.
constexpr uint32_t kMaterialRecordCountAt = 328;
constexpr uint32_t kMaterialRecordsAt = 332;
constexpr uint32_t kMaterialRecordBytes = 12;

constexpr uint8_t kHdrModes[] = {150, 151, 152, 153, 156, 157, 161, 162, 163, 164, 165, 167, 170, 171,
                                 176, 177, 179, 182, 185, 188, 189, 192, 193, 198, 199, 202, 203, 206,
                                 207, 209, 218, 219, 222, 223, 225, 226, 228, 229, 232, 233};

// Record and template extents by variant (spawn and re-derive together).
constexpr uint32_t kCoreRecordEnds[kParticleCoreVariantCount] = {112, 160, 332, 164, 164, 276, 176,
                                                                 380, 224, 0,   0,   192, 208, 192};
constexpr uint32_t kCoreTemplateEnds[kParticleCoreVariantCount] = {64,  52,  332, 88, 88, 136, 156,
                                                                   372, 196, 0,   0,  172, 188, 172};

// The fixed fields each variant writes, spawn and re-derive together (the
// 16-byte command head, colours, cell rectangles, animation states, the
// HDR and pick words, the model draw states and their inverses); the
// material records of variant 2 and the tracks of variant 13 follow the
// template's counts and are checked apart. A field over a pointer slot
// would leave template bytes or state bits there for a kill to follow.
struct CoreField {
    uint16_t at;
    uint16_t bytes;
};
constexpr uint32_t kCoreFieldMax = 5;
constexpr CoreField kCoreWrites[kParticleCoreVariantCount][kCoreFieldMax] = {
    {{32, 16}, {48, 4}, {60, 4}, {64, 16}, {96, 16}},
    {{32, 16}, {48, 4}, {64, 16}, {144, 16}},
    {{96, 224}, {320, 4}, {328, 4}},
    {{32, 32}, {80, 8}, {96, 16}, {160, 4}},
    {{32, 32}, {80, 2}, {84, 4}, {108, 4}, {160, 4}},
    {{32, 32}, {128, 8}, {160, 16}, {272, 4}},
    {{32, 20}, {64, 16}, {152, 24}},
    {{32, 20}, {56, 8}, {128, 252}},
    {{32, 36}, {192, 4}, {220, 4}},
    {},
    {},
    {{32, 6}, {40, 24}, {76, 20}, {160, 12}, {176, 16}},
    {{32, 6}, {40, 38}, {92, 20}, {176, 12}, {192, 16}},
    {{32, 20}, {64, 16}, {152, 20}, {176, 16}},
};

const uint8_t* CoreBlock(const ParticleEmitter* e, uint32_t at)
{
    return e->Resolve<uint8_t>(*reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(e) + at));
}

const uint8_t* Tpl(const ParticleEmitter* e)
{
    return e->Params();
}

template <typename T>
void CopyFromTemplate(const ParticleEmitter* e, uint8_t* p, uint32_t at)
{
    StoreField(p, at, LoadField<T>(Tpl(e), at));
}

void CopyBytesFromTemplate(const ParticleEmitter* e, uint8_t* p, uint32_t at, uint32_t bytes)
{
    std::memcpy(p + at, Tpl(e) + at, bytes);
}

uint32_t SpawnerFrame(const ParticleOpContext& c)
{
    return c.params != nullptr ? CParticleSpawner::RandomFrame(c.params) : 0;
}

uint32_t SpawnerVariant(const ParticleOpContext& c)
{
    return c.params != nullptr ? CParticleSpawner::RandomVariant(c.params) : 0;
}

float SpawnerValue(const ParticleOpContext& c, uint32_t program)
{
    return c.params != nullptr ? CParticleSpawner::EvaluateParameter(c.params, program) : 0.0f;
}

uint8_t ClampColourByte(float v)
{
    if (!(v > 0.0f))
        return 0;  // negative and NaN
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

float UnitOfByte(uint8_t b)
{
    return static_cast<float>((uint32_t{b} * 4096 + 254) / 255) * (1.0f / 4096.0f);
}

// Core(src): the command's first 16 bytes, the frame advanced by RandomFrame.
void Core(const ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c)
{
    CopyBytesFromTemplate(e, p, 32, 16);
    StoreField<uint16_t>(p, 44, static_cast<uint16_t>(LoadField<uint16_t>(Tpl(e), 44) + SpawnerFrame(c)));
}

void Colour(const ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, uint32_t at)
{
    for (uint32_t i = 0; i < 4; ++i) {
        const float factor = SpawnerValue(c, kCoreColourPrograms[kCoreColourFactorOf[i]]);
        p[at + i] = ClampColourByte(static_cast<float>(Tpl(e)[at + i]) * factor);
    }
}

// TexStart(rect, state): elapsed 0, Start with RandomVariant, then the cell.
void TexStart(const ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, uint32_t rect, uint32_t state)
{
    StoreField<float>(p, state + 12, 0.0f);
    const uint8_t* controller = CoreBlock(e, kCoreControllerAt);
    const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(controller);
    if (ops == nullptr)
        return;
    ops->start(controller, p + state, SpawnerVariant(c));
    ops->getCell(controller, reinterpret_cast<float*>(p + rect),
                 TextureAnimCellIndex(LoadField<float>(p, state + 4)), 0.0f);
}

// Re-arms a state: elapsed 0 (when `elapsedAt` is set), position = start.
void Rearm(uint8_t* p, uint32_t state)
{
    StoreField<float>(p, state + 12, 0.0f);
    StoreField<float>(p, state + 4, static_cast<float>(LoadField<uint32_t>(p, state)));
}

void RearmCell(const ParticleEmitter* e, uint8_t* p, uint32_t state)
{
    Rearm(p, state);
    const uint8_t* controller = CoreBlock(e, kCoreControllerAt);
    if (const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(controller))
        ops->getCell(controller, reinterpret_cast<float*>(p + 64),
                     TextureAnimCellIndex(LoadField<float>(p, state + 4)), 0.0f);
}

void HdrIntensity(const ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c)
{
    if (!IsParticleHdrDrawMode(static_cast<uint8_t>(LoadField<uint16_t>(p, 42)))) {
        CopyBytesFromTemplate(e, p, 152, 4);
        return;
    }
    float g = LoadField<float>(Tpl(e), 152);
    if ((e->flags & kEmitterUnscaledFlag) == 0)
        g *= SpawnerValue(c, kCoreScaleProgram);
    uint8_t mantissa = 0;
    int32_t exponent = 0;
    EncodeParticleHdrIntensity(g, &mantissa, &exponent);
    p[47] = mantissa;
    StoreField<int32_t>(p, 152, exponent);
}

void RandomPick(const ParticleEmitter* e, uint8_t* p)
{
    const uint16_t mode = e->TypeField<uint16_t>(kCorePickModeAt);
    const uint16_t n = e->TypeField<uint16_t>(kCorePickCountAt);
    const auto* table = reinterpret_cast<const float*>(CoreBlock(e, kCorePickTableAt));
    float weights[1];
    const float* values = table != nullptr ? table : weights;
    const uint32_t count = table != nullptr ? n : 0;
    if (mode == 1) {
        StoreField<int32_t>(p, 156, PickParticleWeightedIndex(values, count, EffectRandom()));
    } else if (mode == 3 || mode == 5) {
        StoreField<float>(p, 156, PickParticleValue(values, count, EffectRandom()));
    }
}

// One track of the material mesh command (variant 13); returns its span.
uint32_t InitialiseTrack(const ParticleEmitter* e, uint8_t* q, const uint8_t* source, const ParticleOpContext& c)
{
    const int32_t kind = LoadField<int32_t>(q, kTrackKindAt);
    const uint32_t span = ParticleTrackSpan(kind);
    if (span == 0)
        return 0;
    switch (kind) {
    case 1:
    case 9: {
        constexpr uint32_t kBytes[6] = {12, 13, 18, 17, 16, 19};
        for (uint32_t i = 0; i < 6; ++i) {
            const float v = UnitOfByte(q[kBytes[i]]);
            StoreField<float>(q, 24 + 4 * i, v);
            StoreField<float>(q, 48 + 4 * i, v);
        }
        StoreField<float>(q, 72, LoadField<float>(q, 20));
        break;
    }
    case 2:
    case 10:
        StoreField<float>(q, 16, UnitOfByte(q[12]));
        StoreField<float>(q, 20, UnitOfByte(q[12]));
        StoreField<float>(q, 24, UnitOfByte(q[13]));
        StoreField<float>(q, 28, UnitOfByte(q[13]));
        break;
    case 3: {
        StoreField<float>(q, 16, 0.0f);
        const float phase = EffectRandom();
        EffectRandom();
        StoreField<float>(q, 20, phase + static_cast<float>(GetEffectRandomState() >> 16));
        for (uint32_t i = 0; i < 4; ++i) {
            StoreField<float>(q, 24 + 4 * i, UnitOfByte(q[12 + i]));
            StoreField<float>(q, 40 + 4 * i, UnitOfByte(q[12 + i]));
        }
        StoreField<const uint8_t*>(q, 56, CoreBlock(e, kCoreTextureListAt));
        break;
    }
    case 4:
    case 5: {
        const uint8_t* field = source + kTrackControllerAt;
        const int32_t offset = LoadField<int32_t>(field, 0);
        const uint8_t* controller = offset != 0 ? SelfRelative(field, offset) : nullptr;
        StoreField<const uint8_t*>(q, kTrackControllerAt, controller);
        const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(controller);
        if (ops == nullptr)
            break;
        TextureAnimState state{};
        state.start = LoadField<uint32_t>(q, 32);
        state.position = static_cast<float>(state.start);
        ops->start(controller, &state, SpawnerVariant(c));
        ops->getCell(controller, reinterpret_cast<float*>(q + 16), TextureAnimCellIndex(state.position), 0.0f);
        StoreField<uint32_t>(q, 32, state.start);
        StoreField<float>(q, 36, state.position);
        break;
    }
    case 11:
        StoreField<float>(q, 20, LoadField<float>(q, 16));
        break;
    default:  // 0, 6, 7, 8
        StoreField<float>(q, 24, LoadField<float>(q, 16));
        StoreField<float>(q, 28, LoadField<float>(q, 20));
        break;
    }
    StoreField<int32_t>(q, kTrackArmedAt, 1);
    return span;
}

// The track block of a variant-13 template: [start, start + 16 n) of the
// record, or false when it does not fit `limit` bytes.
bool TrackBlock(const uint8_t* image, uint32_t limit, uint32_t* start, uint32_t* units)
{
    const uint32_t n = LoadField<uint32_t>(image, kTemplateTrackCountAt);
    const int64_t at = int64_t{kTemplateCommandAt} + LoadField<int32_t>(image, kTemplateTrackOffsetAt);
    // Tracks hold floats and cell rectangles: they start on a 4-byte boundary.
    if (at < 0 || at % 4 != 0 || static_cast<uint64_t>(at) + uint64_t{n} * kTrackUnitBytes > limit)
        return false;
    *start = static_cast<uint32_t>(at);
    *units = n;
    return true;
}

void ApplyMaterialTracks(const ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c)
{
    CopyFromTemplate<uint32_t>(e, p, kTemplateTrackCountAt);
    CopyFromTemplate<float>(e, p, 160);
    CopyFromTemplate<int32_t>(e, p, kTemplateTrackOffsetAt);
    uint32_t start = 0;
    uint32_t units = 0;
    if (!TrackBlock(Tpl(e), e->Stride(), &start, &units))
        return;
    std::memcpy(p + start, Tpl(e) + start, size_t{units} * kTrackUnitBytes);
    for (uint32_t i = 0; i < units;) {
        const uint32_t at = start + i * kTrackUnitBytes;
        const uint32_t span = InitialiseTrack(e, p + at, Tpl(e) + at, c);
        if (span == 0) {
            CountEffectRefusal(EffectRefusal::UnknownTrackKind);
            return;
        }
        i += span;
    }
}

// Inverse affine of `m` into `out` (rows with w 0, translation w 1); left
// as it was for a determinant of 0.
void WriteInverse(uint8_t* out, const Math::Matrix44& m)
{
    Math::Matrix44 inverse;
    if (Matrix34InverseAffine(&inverse, m))
        std::memcpy(out, &inverse, sizeof(inverse));
}

// Spawn variants.
void Spawn0(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    Core(e, p, c);
    TexStart(e, p, c, 64, 96);
    Colour(e, p, c, 48);
    if (LoadField<uint16_t>(p, 32) == 0)
        CopyFromTemplate<float>(e, p, 60);
}

void Spawn1(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    Core(e, p, c);
    TexStart(e, p, c, 64, 144);
    Colour(e, p, c, 48);
}

void Spawn2(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t)
{
    if (e->Stride() < kMaterialRecordsAt)
        return;
    StoreField<uint32_t>(p, 320, 0);
    const uint32_t n = LoadField<uint32_t>(Tpl(e), kMaterialRecordCountAt);
    StoreField<uint32_t>(p, kMaterialRecordCountAt, n);
    const uint64_t fits = (e->Stride() - kMaterialRecordsAt) / kMaterialRecordBytes;
    for (uint64_t k = 0; k < n && k < fits; ++k) {
        const auto at = static_cast<uint32_t>(kMaterialRecordsAt + k * kMaterialRecordBytes);
        const float v = LoadField<float>(Tpl(e), at);
        StoreField<float>(p, at, v);
        StoreField<float>(p, at + 4, v);
        StoreField<float>(p, at + 8, 0.0f);
    }
    ResetModelDrawState(p + 96);
}

void SpawnSecondState(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, uint32_t state, uint32_t byte,
                      uint32_t colour)
{
    Core(e, p, c);
    CopyBytesFromTemplate(e, p, 48, 16);
    StoreField<float>(p, state + 12, 0.0f);
    const uint32_t variant = SpawnerVariant(c);
    const uint8_t* controller = CoreBlock(e, kCoreControllerAt);
    if (const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(controller))
        ops->start(controller, p + state, variant);
    const uint8_t* second = CoreBlock(e, kCorePickModeAt);
    if (const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(second)) {
        const auto value = static_cast<uint8_t>(ops->cellOfValue(second, variant));
        p[byte] = value;
        p[byte + 1] = value;
    }
    Colour(e, p, c, colour);
}

void Spawn3(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    SpawnSecondState(e, p, c, 96, 82, 84);
}

void Spawn4(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    Core(e, p, c);
    CopyBytesFromTemplate(e, p, 48, 16);
    StoreField<float>(p, 108, 0.0f);
    Colour(e, p, c, 84);
}

void Spawn5(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    SpawnSecondState(e, p, c, 160, 130, 132);
}

void SpawnMesh(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, uint32_t state)
{
    Core(e, p, c);
    TexStart(e, p, c, 64, state);
    Colour(e, p, c, 48);
    HdrIntensity(e, p, c);
    RandomPick(e, p);
}

void Spawn6(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    SpawnMesh(e, p, c, 160);
}

void Spawn7(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    StoreField<uint32_t>(p, 140, 0);
    const float t = LoadField<float>(Tpl(e), 368);
    StoreField<float>(p, 368, t);
    StoreField<float>(p, 372, t);
    StoreField<uint32_t>(p, 376, 0);
    ResetModelDrawState(p + 144);
    Core(e, p, c);
    const uint8_t* controller = CoreBlock(e, kCorePickTableAt);
    StoreField<float>(p, 140, 0.0f);
    if (const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(controller))
        ops->start(controller, p + 128, SpawnerVariant(c));
    Colour(e, p, c, 48);
    if ((e->TypeField<uint8_t>(kCorePickModeAt) & kCoreCopyMatrixFlag) != 0)
        CopyBytesFromTemplate(e, p, 56, 8);
}

void Spawn8(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    Core(e, p, c);
    CopyBytesFromTemplate(e, p, 48, 16);
    StoreField<uint32_t>(p, 220, 0);
    Colour(e, p, c, 64);
    CopyFromTemplate<int32_t>(e, p, 192);
}

void SpawnNothing(ParticleEmitter*, uint8_t*, const ParticleOpContext&, int32_t) {}

void CopyHalfWords(const ParticleEmitter* e, uint8_t* p)
{
    for (uint32_t at : {32u, 34u, 36u, 40u, 42u, 44u, 46u})
        CopyFromTemplate<uint16_t>(e, p, at);
}

void Spawn11(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    CopyHalfWords(e, p);
    TexStart(e, p, c, 80, 176);
    for (uint32_t at : {48u, 52u, 56u, 60u, 76u, 160u, 164u, 168u})
        CopyFromTemplate<uint32_t>(e, p, at);
    StoreField<uint32_t>(p, 188, 0);
}

void Spawn12(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    CopyHalfWords(e, p);
    TexStart(e, p, c, 96, 192);
    CopyBytesFromTemplate(e, p, 48, 28);
    CopyFromTemplate<uint16_t>(e, p, 76);
    for (uint32_t at : {92u, 176u, 180u, 184u})
        CopyFromTemplate<uint32_t>(e, p, at);
    StoreField<uint32_t>(p, 204, 0);
}

void Spawn13(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    SpawnMesh(e, p, c, 176);
    ApplyMaterialTracks(e, p, c);
}

// Re-derive variants.
void Rederive0(ParticleEmitter* e, uint8_t* p, int32_t)
{
    RearmCell(e, p, 96);
}

void Rederive1(ParticleEmitter* e, uint8_t* p, int32_t)
{
    RearmCell(e, p, 144);
}

void Rederive2(ParticleEmitter* e, uint8_t* p, int32_t)
{
    if (e->Stride() < kMaterialRecordsAt)
        return;
    StoreField<uint32_t>(p, 320, 0);
    const uint32_t n = LoadField<uint32_t>(p, kMaterialRecordCountAt);
    const uint64_t fits = (e->Stride() - kMaterialRecordsAt) / kMaterialRecordBytes;
    for (uint64_t k = 0; k < n && k < fits; ++k) {
        const auto at = static_cast<uint32_t>(kMaterialRecordsAt + k * kMaterialRecordBytes);
        StoreField<int32_t>(p, at + 8, 0);
        StoreField<int32_t>(p, at + 4, LoadField<int32_t>(p, at));
    }
    std::memmove(p + 112, p + 32, 48);
    std::memcpy(p + 160, p + 80, 16);
    std::memset(p + 240, 0, 64);
    Math::Matrix44 m;
    std::memcpy(&m, p + 112, sizeof(m));
    WriteInverse(p + 176, m);
}

void RederiveSecondState(uint8_t* p, uint32_t state, uint32_t byte, uint32_t frame, uint32_t scale)
{
    Rearm(p, state);
    p[byte + 1] = p[byte];
    StoreField<uint16_t>(p, frame, 0);
    StoreField<float>(p, scale, -1.0f);
}

void Rederive3(ParticleEmitter*, uint8_t* p, int32_t)
{
    RederiveSecondState(p, 96, 82, 80, 160);
}

void Rederive4(ParticleEmitter*, uint8_t* p, int32_t)
{
    StoreField<uint16_t>(p, 80, 0);
    StoreField<float>(p, 160, -1.0f);
}

void Rederive5(ParticleEmitter*, uint8_t* p, int32_t)
{
    RederiveSecondState(p, 160, 130, 128, 272);
}

void Rederive6(ParticleEmitter* e, uint8_t* p, int32_t)
{
    RearmCell(e, p, 160);
}

void Rederive7(ParticleEmitter*, uint8_t* p, int32_t)
{
    StoreField<float>(p, 132, static_cast<float>(LoadField<uint32_t>(p, 128)));
    StoreField<uint32_t>(p, 140, 0);
    StoreField<uint32_t>(p, 376, 0);
    StoreField<uint32_t>(p, 372, LoadField<uint32_t>(p, 368));
    uint8_t* state = p + 144;
    std::memcpy(state + 16, p + 64, 64);
    std::memset(state + 144, 0, 64);
    Math::Matrix44 m;
    std::memcpy(&m, p + 64, sizeof(m));
    WriteInverse(state + 80, m);
}

void RederiveNone(ParticleEmitter*, uint8_t*, int32_t) {}

bool ControllerInside(const uint8_t* field, const uint8_t* begin, const uint8_t* end, bool required)
{
    if (field < begin || field + 4 > end)
        return false;
    const int32_t offset = LoadField<int32_t>(field, 0);
    if (offset == 0)
        return !required;
    const int64_t at = (field - begin) + int64_t{offset};
    if (at < 0 || at > end - begin)
        return false;
    return ValidateTextureAnimController(begin + at, static_cast<uint64_t>((end - begin) - at));
}

bool BlockInside(const uint8_t* field, const uint8_t* begin, const uint8_t* end, uint64_t bytes)
{
    if (field < begin || field + 4 > end)
        return false;
    const int32_t offset = LoadField<int32_t>(field, 0);
    if (offset == 0)
        return true;
    const int64_t at = (field - begin) + int64_t{offset};
    // Blocks of floats are read in place: 4-byte aligned.
    return at >= 0 && at <= end - begin && bytes <= static_cast<uint64_t>((end - begin) - at) &&
           reinterpret_cast<uintptr_t>(begin + at) % 4 == 0;
}

bool TracksValid(const ParticleEmitter* e, uint32_t templateBytes, const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* image = Tpl(e);
    uint32_t start = 0;
    uint32_t units = 0;
    const uint32_t limit = e->Stride() < templateBytes ? e->Stride() : templateBytes;
    // The track block is copied from the template and armed in place.
    if (!TrackBlock(image, limit, &start, &units) ||
        !ParticleSpanMissesPointerSlots(e, start, uint64_t{units} * kTrackUnitBytes))
        return false;
    for (uint32_t i = 0; i < units;) {
        const uint8_t* q = image + start + i * kTrackUnitBytes;
        const int32_t kind = LoadField<int32_t>(q, kTrackKindAt);
        const uint32_t span = ParticleTrackSpan(kind);
        if (span == 0)
            return true;  // the walk stops here at run time too
        if (uint64_t{i} + span > units)
            return false;  // a track must fit the list
        if ((kind == 4 || kind == 5) && !ControllerInside(q + kTrackControllerAt, begin, end, false))
            return false;
        i += span;
    }
    return true;
}

}  // namespace

bool IsParticleHdrDrawMode(uint8_t mode)
{
    for (uint8_t m : kHdrModes)
        if (m == mode)
            return true;
    return false;
}

void EncodeParticleHdrIntensity(float g, uint8_t* mantissa, int32_t* exponent)
{
    int e = 0;
    const float m = std::frexp(g, &e);
    *mantissa = ClampColourByte((2.0f * m - 1.0f) * 255.0f);
    *exponent = e + 128;
}

int32_t PickParticleWeightedIndex(const float* weights, uint32_t n, float g)
{
    if (n == 0)
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = n - 1 - i;
        if (g < weights[k])
            return static_cast<int32_t>(k);
        g -= weights[k];
    }
    return static_cast<int32_t>(n - 1);
}

float PickParticleValue(const float* values, uint32_t n, float g)
{
    const float scaled = static_cast<float>(n) * g;
    uint32_t h = scaled > 0.0f ? static_cast<uint32_t>(scaled < static_cast<float>(n) ? scaled : n) : 0;
    if (h > n)
        h = n;
    return h == 0 ? 0.0f : values[h - 1];
}

void ResetModelDrawState(uint8_t* state)
{
    std::memset(state, 0, kModelDrawStateBytes);
    StoreField<int32_t>(state, 0, static_cast<int32_t>(kModelDrawStateBytes));
    StoreField<int32_t>(state, 4, 1);
    StoreField<int32_t>(state, 8, 1);
    for (uint32_t matrix : {16u, 80u})
        for (uint32_t i = 0; i < 4; ++i)
            StoreField<float>(state, matrix + 20 * i, 1.0f);
}

ParticleSpawnOp ParticleCoreSpawnTable[kParticleCoreVariantCount] = {
    Spawn0, Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8, SpawnNothing, SpawnNothing,
    Spawn11, Spawn12, Spawn13};
ParticleRederiveOp ParticleCoreRederiveTable[kParticleCoreVariantCount] = {
    Rederive0, Rederive1, Rederive2, Rederive3, Rederive4, Rederive5, Rederive6, Rederive7, RederiveNone,
    RederiveNone, RederiveNone, RederiveNone, RederiveNone, RederiveNone};

bool ValidateParticleCoreOp(const ParticleEmitter* e, int32_t variant, uint32_t templateBytes, const uint8_t* begin,
                            const uint8_t* end)
{
    if (variant < 0 || variant >= kParticleCoreVariantCount)
        return false;
    const uint32_t stride = e->Stride();
    if (stride < kCoreRecordEnds[variant] || templateBytes < kCoreTemplateEnds[variant])
        return false;
    const auto* record = reinterpret_cast<const uint8_t*>(e);
    const bool uses512 = variant <= 1 || variant == 3 || variant == 5 || variant == 6 || variant >= 11;
    if (uses512 && !ControllerInside(record + kCoreControllerAt, begin, end, false))
        return false;
    if ((variant == 3 || variant == 5) && !ControllerInside(record + kCorePickModeAt, begin, end, false))
        return false;
    if (variant == 7 && !ControllerInside(record + kCorePickTableAt, begin, end, false))
        return false;
    for (const CoreField& field : kCoreWrites[variant]) {
        if (!ParticleSpanMissesPointerSlots(e, field.at, field.bytes))
            return false;
    }
    if (variant == 2) {
        const uint32_t n = LoadField<uint32_t>(Tpl(e), kMaterialRecordCountAt);
        const uint64_t needed = kMaterialRecordsAt + uint64_t{n} * kMaterialRecordBytes;
        if (needed > stride || needed > templateBytes ||
            !ParticleSpanMissesPointerSlots(e, kMaterialRecordsAt, needed - kMaterialRecordsAt))
            return false;
    }
    if (variant == 6 || variant == 13) {
        const uint16_t mode = e->TypeField<uint16_t>(kCorePickModeAt);
        const uint16_t n = e->TypeField<uint16_t>(kCorePickCountAt);
        if ((mode == 1 || mode == 3 || mode == 5) && !BlockInside(record + kCorePickTableAt, begin, end, 4u * n))
            return false;
    }
    if (variant == 13) {
        if (!BlockInside(record + kCoreTextureListAt, begin, end, 0) || !TracksValid(e, templateBytes, begin, end))
            return false;
    }
    return true;
}

uint32_t ParticleCoreRecordReach(int32_t variant)
{
    if (variant == 3 || variant == 5)
        return kCorePickModeAt + 4;
    if (variant == 6 || variant == 7 || variant == 13)
        return kCorePickTableAt + 4;
    return 0;
}

bool ParticleCoreWritesAvoid(const ParticleEmitter* e, int32_t variant, int64_t from, int64_t to)
{
    if (variant < 0 || variant >= kParticleCoreVariantCount)
        return true;
    auto misses = [from, to](uint64_t at, uint64_t bytes) {
        return bytes == 0 || !(static_cast<int64_t>(at) < to && from < static_cast<int64_t>(at + bytes));
    };
    for (const CoreField& field : kCoreWrites[variant]) {
        if (!misses(field.at, field.bytes))
            return false;
    }
    if (variant == 2) {
        const uint32_t n = LoadField<uint32_t>(Tpl(e), kMaterialRecordCountAt);
        if (!misses(kMaterialRecordsAt, uint64_t{n} * kMaterialRecordBytes))
            return false;
    }
    if (variant == 13) {
        const uint32_t templateBytes = ParticleTemplateImageBytes(e);
        uint32_t start = 0;
        uint32_t units = 0;
        if (TrackBlock(Tpl(e), e->Stride() < templateBytes ? e->Stride() : templateBytes, &start, &units) &&
            !misses(start, uint64_t{units} * kTrackUnitBytes))
            return false;
    }
    return true;
}

}  // namespace qmgl
