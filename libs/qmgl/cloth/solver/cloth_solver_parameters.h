// The parameter record of a solver-object cloth part, the stored block it
// comes from and the conversion between them, with the derived pieces that
// need no part: the angle limits of a frame's depth and the node weight
// curve. Plain data and pure functions.
//
// Stored block: u32 size (counting its 8-byte header), u32 not read, then
// the payload, copied over the file defaults for size - 8 bytes when the
// size lies in 8-288, else for 280 bytes; never past the bytes the cloth
// data holds (ReadClothParameterBlock).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {

struct ClothSolverParameters {
    float reserved0[2];
    float gravityScale;            // gravity = scale x -980 x world up
    float velocityDamping;
    float reserved16[3];
    float bendStiffness;
    float airDrag;
    float settleTime;
    float windDamping;
    uint8_t alwaysLimitDisplacement;
    uint8_t orderListMode;
    uint8_t optionBits;            // bit 1: the second end of a capsule box
    uint8_t reserved47;
    uint8_t jumpDetection;
    uint8_t accelerationClamp;
    uint8_t accelerationLimit;
    uint8_t speedLimit;
    float accelerationClampLimit;
    float reserved56;
    float maxNodeSpeed;
    float accelerationLinearLimit;
    float accelerationAngularLimit;
    float accelerationReplacement;
    float reserved76;
    float rootLinearInertia;
    float rootAngularInertia;
    float reserved88[2];
    uint8_t ConstraintIter;
    uint8_t reserved97[2];
    uint8_t LocalGravityDir;
    float reserved100[4];
    float jumpLinearLimit;
    float jumpAngularLimit;
    float bendStretch;
    float windNoiseStrength;
    float windNoiseFrequency;
    float anchoredBendFactor;
    uint8_t gravityAlongNormal;
    uint8_t DistConstraintCount;
    uint8_t BendConstraintCount;
    uint8_t CollConstraintCount;
    float reserved144;
    float reserved148[7];
    float gustDamping;
    float gustFlutter;
    float reserved184;
    float gustSpeed;
    int32_t reserved192;
    uint8_t optionFlags[4];        // the fourth enables the twist limit
    float angleLimits[4];          // degrees; 180 = no limit
    float angleLimitScale;
    int32_t maxSubsteps;           // 0 = no limit
    float reserved224;
    float windGridStrength;
    float reserved232[3];
    float reserved244;
    float weightCurve[4];          // (x1, y1, x2, y2)
    float weightCurveBlend;
    float reserved268;
    float chainRanges[4];

    // Bytes 0-175 zero, the rest at their defaults.
    void SetDefaults();
};
static_assert(sizeof(ClothSolverParameters) == 288, "the in-memory record is 288 bytes");
static_assert(offsetof(ClothSolverParameters, ConstraintIter) == 96, "iterations at 96");
static_assert(offsetof(ClothSolverParameters, gustDamping) == 176, "the stored head ends at 176");
static_assert(offsetof(ClothSolverParameters, angleLimits) == 200, "angle limits at 200");
static_assert(offsetof(ClothSolverParameters, chainRanges) == 272, "chain ranges at 272");

// The stored payload: its first 192 bytes are those of the record.
struct ClothParameterBlock {
    static constexpr uint32_t kPayloadBytes = 280;
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kLargestSize = 288;  // sizes above copy kPayloadBytes
    uint8_t payload[kPayloadBytes];

    // Bytes 0-175 and 176-191 zero, 192 and beyond the file defaults.
    void SetDefaults();
};

// The payload of a stored block over the file defaults: `available` is what
// the cloth data holds from the block's start (its header included); a
// block that claims more is copied only as far as the data goes. False,
// with the defaults kept, when not even the header fits.
bool ReadClothParameterBlock(const uint8_t* block, uint64_t available, ClothParameterBlock* out);
// The in-memory record of a file record by the payload mapping; fields no
// payload field reaches keep their defaults.
void ClothParametersFromBlock(const ClothParameterBlock& block, ClothSolverParameters* out);

// Angle limit of a frame with depth weight u: (1 - u) x full + u x deep in
// radians, with full = clamp(limit, 0, 180) and deep = clamp(full x scale,
// 0, 180) degrees.
float ClothFrameAngleLimit(float limit, float scale, float u);
// Whether every limit lies within [179.99998, 180.00002] (no limit).
bool ClothAngleLimitsOpen(const float* limits);

// The node weight curve: a cubic Bezier from (0, 0) to (1, 1) with its
// control points clamped to [0, 1], sampled at t = k / 49.
struct ClothWeightCurve {
    static constexpr uint32_t kSamples = 50;
    float x[kSamples];
    float y[kSamples];

    void Build(float x1, float y1, float x2, float y2);
    // w through the table; weights within 1.1920929e-5 of 0 or 1 stay.
    float Map(float w) const;
};

}  // namespace qmgl
