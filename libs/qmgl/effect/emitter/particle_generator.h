// qmgl::CParticleGenerator: the list-A component of an emitter set. Each
// update it turns its emission rate into a whole number of births (keeping
// the fraction for the next update) and hands each birth to its spawners;
// for GPU-simulated emitters it files an emission request instead. The
// record doubles as the spawn context its spawners' programs read.
//
// Record (416 bytes of effect data, used in place; "offset" = self-relative
// int32, 0 absent): see the fields below. The locator's two target pointers
// are run-time values: Bind and Reset clear them before anything reads them.
//
// Data is not trusted: BindParticleGenerator checks the record once (inside
// the data, at most 64 spawners, shapes of a known kind, a second shape of
// the first's size, modules valid on the generator record, curve and owner
// block inside the data) before anything else runs.
//
// Thread rules: the update thread, inside the emitter set's update; random
// numbers through the effect lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/emitter/particle_locator.h"

namespace qmgl {

class CEffectInstance;
struct CParticleSpawner;
struct ParticleEmitter;
struct S_EMITTER_SHAPE;
struct S_EFFECT_VALUE_SOURCE;
struct S_SPAWN_REQUEST;
struct S_TEXTURE_SOURCE_AREA;
class CTextureObject;

// The payload of message 11: the texture source given to a kind-11 shape
// (and to the second shape when it is one too); see SetTextureSource.
struct S_GENERATOR_SHAPE_REQUEST {
    CTextureObject* textureA;
    CTextureObject* textureB;
    void* user;
    int32_t encoding;
    const int32_t* rectangle;  // x0, y0, x1, y1 or null
    const S_TEXTURE_SOURCE_AREA* area;
    uint8_t flag0;
    uint8_t flag1;
};

// Flags word bits.
constexpr uint32_t kGeneratorRateModeMask = 0x7;
constexpr uint32_t kGeneratorWasReset = 1u << 3;
constexpr uint32_t kGeneratorEnabled = 1u << 4;
constexpr uint32_t kGeneratorRateFades = 1u << 5;
constexpr uint32_t kGeneratorSpread = 1u << 6;
constexpr uint32_t kGeneratorLocatorAxes = 1u << 7;
constexpr uint32_t kGeneratorTimeFromStep = 1u << 8;
constexpr uint32_t kGeneratorForceSpawnerBit7 = 1u << 9;

constexpr uint32_t kGeneratorMaxSpawners = 64;
constexpr uint32_t kGeneratorParameterCount = 12;
// Emitter flag: spawns give the particles no inherited offset.
constexpr uint32_t kEmitterNoInheritance = 1u << 1;

struct alignas(16) CParticleGenerator {
    int32_t size;  // 416
    uint32_t flags;
    float elapsed;
    float parameters[kGeneratorParameterCount];
    float initialParameters[kGeneratorParameterCount];
    float rate;
    float initialRate;
    float fraction;
    uint32_t spawnerCount;
    uint32_t moduleCount;
    int32_t shapeOffset;
    int32_t secondShapeOffset;
    int32_t spawnersOffset;
    int32_t rateCurveOffset;
    int32_t modulesOffset;
    int32_t ownerOffset;  // the emitter set's block
    uint8_t reserved152[8];
    S_PARTICLE_LOCATOR locator;
    uint8_t reserved400[12];
    int32_t reserved412;

    S_EMITTER_SHAPE* Shape() const;
    S_EMITTER_SHAPE* SecondShape() const;
    CParticleSpawner* Spawner(uint32_t index) const;
    uint8_t* Owner() const;
    // The effect instance of the owning emitter set, or null.
    CEffectInstance* GetInstanceContext() const;

    static void Update(CParticleGenerator* generator, float dt);
    static void Advance(CParticleGenerator* generator, float amount, float dt);
    static void Burst(CParticleGenerator* generator, const S_SPAWN_REQUEST* request);
    static uint64_t HandleMessage(CParticleGenerator* generator, uint32_t command, void* payload);
    static void Reset(CParticleGenerator* generator);
    static bool IsActive(const CParticleGenerator* generator);
    static bool IsGpuActive(const CParticleGenerator* generator);
    static void SetParameter(CParticleGenerator* generator, S_EFFECT_VALUE_SOURCE* source);
    // Binds the locator to the owning set's instance (when there is an
    // owner); the second form stores the owner block first (null clears it).
    static void BindLocator(CParticleGenerator* generator);
    static void BindLocator(CParticleGenerator* generator, uint8_t* owner);
    static void UpdateLocator(CParticleGenerator* generator, float dt);
    static void Release(CParticleGenerator* generator) { (void)generator; }
};
static_assert(offsetof(CParticleGenerator, parameters) == 12, "parameters at 12");
static_assert(offsetof(CParticleGenerator, rate) == 108, "rate at 108");
static_assert(offsetof(CParticleGenerator, spawnerCount) == 120, "counts at 120");
static_assert(offsetof(CParticleGenerator, ownerOffset) == 148, "owner at 148");
static_assert(offsetof(CParticleGenerator, locator) == 160, "locator at 160");
static_assert(sizeof(CParticleGenerator) == 416, "a generator is 416 bytes");

// One birth: the spawner's matrix by its mode code, the inherited offset,
// the position scale from parameter 5, then the spawner's burst; returns the
// particles the burst made.
int64_t SpawnOriented(CParticleSpawner* spawner, const Math::Vector4& position, const Math::Vector4& sample,
                   CParticleGenerator* generator, const Math::Matrix44& birthMatrix, float time);

// A stand-alone spawn context: size 416, flags 25, parameters 1.0, the rest 0.
void InitSpawnContext(CParticleGenerator* context);

// The emission requests for GPU-simulated emitters go through
// RequestGpuEmission / RequestGpuEmissionAmount (gpu_emission_request.h).

// The owning emitter set's pending count is raised through this hook when a
// request is filed (the set stays alive while the GPU particles appear).
using GeneratorPendingHook = void (*)(void* emitterSet);
void SetGeneratorPendingHook(GeneratorPendingHook hook);
// Installs the hook only where none is installed.
void InstallGeneratorPendingHookIfUnset(GeneratorPendingHook hook);

// The bind-time check (see above), which writes nothing.
bool ValidateParticleGenerator(const CParticleGenerator* generator, const uint8_t* begin, const uint8_t* end);
// The writes of a bind alone, for a record that passed its check: the
// locator's targets cleared.
void StartParticleGenerator(CParticleGenerator* generator);
// The check, then the writes. False leaves the record unused.
bool BindParticleGenerator(CParticleGenerator* generator, const uint8_t* begin, const uint8_t* end);

}  // namespace qmgl
