// The particle rain's CPU simulation: the records the jobs share (the
// simulation constants, the 16-byte slice states and results, the 48-byte
// drop and splash records), the random rules, the count transition and the
// job function that advances one slice of 256 drops or the splash pool.
//
// Every random draw is a 32-bit Lcg step. The context's own stream serves
// the initial fill; each job seeds a local stream from the seed source at
// its start (the machine's random device unless a test fixes it).
//
// Thread rules: the job function runs on task workers; it writes only its
// own slice result and its own range of the output buffer.
#pragma once
#include <cstdint>

#include "game/environment/weather_state.h"
#include "qmgl/core/math/math_types.h"
#include "qmx/math/lcg.h"

namespace qmx::task {
struct S_TASK;
}

namespace Game::Environment {

constexpr uint32_t kRainDropCapacity = 8192;
constexpr uint32_t kRainSplashCapacity = 256;
constexpr uint32_t kRainSliceDrops = 256;
constexpr uint32_t kRainMaxDropSlices = 32;
constexpr uint32_t kRainJobCount = kRainMaxDropSlices + 1;
constexpr uint32_t kRainRecordBytes = 48;
// Records the exclusive buffer holds; a job gets at most 256 of them.
constexpr uint32_t kRainExclusiveCapacity = 1024;
constexpr uint32_t kRainJobExclusiveRecords = 256;

struct alignas(16) RainSimConstants {
    Math::Vector4 centre;
    Math::Vector4 eye;
    Math::Vector4 target;
    Math::Vector4 ambient;
    Math::Vector4 offset;
    Math::Matrix44 basis;  // row 2 is the rain direction
    float alphaMin, alphaMax;
    float range;
    float dtFrames;
    float cosSpread;
    float speedMin, speedMax;
    float lengthMin, lengthMax;
    float width;
    uint32_t exclusiveCount;
    float splashAlphaMin, splashAlphaMax;
    float splashSizeMin, splashSizeMax;
    float splashLife;
};
static_assert(sizeof(RainSimConstants) == 208, "the constant block travels as 208 bytes");

struct alignas(16) RainSliceState {
    uint32_t random;
    int32_t dropCount;
    int32_t splashCapacity;
    int32_t splashSpawnCount;
};
struct alignas(16) RainSliceResult {
    int32_t dropsWritten;
    int32_t splashCapacity;
    int32_t splashesSpawned;
    int32_t unused;
};
static_assert(sizeof(RainSliceState) == 16 && sizeof(RainSliceResult) == 16, "16-byte job bindings");

// Also the GPU instance format of the drops.
struct RainDrop {
    Math::Vector4 position;  // w 1
    Math::Vector4 velocity;  // w 0
    float length;
    float speed;
    float updated;  // 0 until the first update, then 1
    float alpha;
};
static_assert(sizeof(RainDrop) == kRainRecordBytes, "drop records are 48 bytes");

// Floats of a splash record: screen u, v (0, 1), 0 at 2, size 4, rotation
// 5, alpha 7, age 8 (-1 free), atlas column 9, spawn index 11 (-1 freed).
struct RainSplash {
    float f[12];
};
static_assert(sizeof(RainSplash) == kRainRecordBytes, "splash records are 48 bytes");
constexpr int kSplashAge = 8;
constexpr int kSplashSpawnIndex = 11;

// Where the jobs' local seeds come from; null restores the random device.
using RainSeedSource = uint32_t (*)();
void SetRainSeedSource(RainSeedSource source);
uint32_t DrawRainSeed();

// b < a gives 0, a = b gives a, else a + u x (b - a) with one draw.
float RainUniform(qmx::math::Lcg& random, float a, float b);
// cos(theta) uniform over [cosSpread, 1] (above 1: 0; exactly 1: 1), phi =
// u x 2 pi: (cos phi sin theta, sin phi sin theta, cos theta).
void RandomConeDirection(qmx::math::Lcg& random, float cosSpread, float out[3]);

// A value approaching its target over a number of frames.
struct TransitionValue {
    float target = 0.0f;
    float framesLeft = 0.0f;
    float current = 0.0f;
    void Init(float v) { target = v, framesLeft = 0.0f, current = v; }
    void Step(float dtFrames);
};

// The constants that follow the parameters (centre, eye and target kept).
void ComputeRainConstants(const RainParameters& params, float dtFrames, RainSimConstants* out);
// A new drop at the origin moving along the rain cone (the initial fill).
void FillDrop(qmx::math::Lcg& random, const RainSimConstants& c, RainDrop* drop);

// One slice: every drop moves by dtFrames; one that left the box is reborn
// in its upper half.
void UpdateDrops(const RainSimConstants& c, const RainDrop* previous, RainDrop* out, int32_t count,
                 qmx::math::Lcg& local);
// The pool: ages, frees and rebirths (`sliceRandom` gives the screen
// positions); answers how many were reborn.
int32_t UpdateSplashes(const RainSimConstants& c, const RainSplash* previous, RainSplash* out,
                       uint32_t* sliceRandom, int32_t spawnCount, qmx::math::Lcg& local);

// Binding tags.
constexpr uint32_t kRainTagSlice = 0;
constexpr uint32_t kRainTagDrops = 1;
constexpr uint32_t kRainTagSplashes = 2;
constexpr uint32_t kRainTagExclusive = 3;
constexpr uint32_t kRainTagOutput = 1;
constexpr uint32_t kRainTagConstants = 0;

// The job record: 3 inputs, 2 outputs, 1 constant block and 19 words whose
// first six hold the tags (inputs from word 0, outputs from 3, the constant
// at 5). A binding is kept when it is 16-byte aligned, a multiple of 16
// and at most 16 KB, and its group has room.
void InitRainJob(qmx::task::S_TASK* job);
bool AddRainJobInput(qmx::task::S_TASK* job, const void* data, uint64_t size, uint32_t tag);
bool AddRainJobOutput(qmx::task::S_TASK* job, void* data, uint64_t size, uint32_t tag);
bool AddRainJobConstant(qmx::task::S_TASK* job, const void* data, uint64_t size, uint32_t tag);
// Group 0 inputs, 1 outputs, 2 the constant; null when no entry has the tag.
void* FindRainJobBinding(const qmx::task::S_TASK* job, uint32_t group, uint32_t tag);

// The task function of every job: 0.
int32_t RainSimJob(void* context, qmx::task::S_TASK* job);
// Called (when set) by every job as it starts (phase 0) and before it
// returns (phase 1); for tests that watch what the render side does
// meanwhile.
using RainJobProbe = void (*)(const qmx::task::S_TASK* job, int phase);
void SetRainJobProbe(RainJobProbe probe);

}  // namespace Game::Environment
