// How a wind becomes the ten tree parameters of the tree shaders.
//
// TreeSway sits next to a tree model's CWind: every update it takes the
// wind's power and direction and advances four sway oscillators (amplitudes
// grow with the square root of the power, phase speeds too). CTreeSwayBlend
// blends a calm and a strong parameter set by the wind strength and can
// follow a CWind or a CWindPulse.
//
// Phases are kept in one turn: an accumulator past (1 - shift) turns is
// wrapped back, and a non-finite one restarts at 0. A zero-length leaf card
// direction keeps the previous one.
//
// Thread rules: the owner's update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CWind;
class CWindPulse;
class IMemoryAllocator;

// A model's bounds: the leaf cards face along maximum - minimum.
struct S_TREE_BOUNDS {
    Math::Vector4 minimum;
    Math::Vector4 maximum;
};

struct S_TREE_SWAY_PARAMS {
    float amplitudeScale;
    float boxOffset;
    float heightOffset;
    struct {
        float amplitude;
        float frequency;
    } oscillator[4];
};
static_assert(sizeof(S_TREE_SWAY_PARAMS) == 11 * sizeof(float), "eleven floats");

// Wraps each accumulator into (limit - 2 pi, limit] with limit = (1 - shift)
// 2 pi and writes phase = shift 2 pi + accumulator.
void WrapTreePhases(float shift, float accumulators[4], float phases[4]);

struct TreeSway {
    // Zeroes the wind, the phase shift and every output.
    void Reset();
    // One step: the power `p`, the wind direction, dt seconds and the
    // model's bounds (null: the leaf cards face the wind).
    void Update(float p, const float direction[4], float dt, const S_TREE_BOUNDS* bounds);
    void WrapPhases() { WrapTreePhases(phaseShift, accumulators, phases); }

    S_TREE_SWAY_PARAMS params{};
    float windDirection[4] = {};
    float windPower = 0;
    float phaseShift = 0;
    float phases[4] = {};        // "tree_vPhase"
    float accumulators[4] = {};
    float attribute1[4] = {};    // "tree_vAttribute1"
    float attribute2[4] = {};    // "tree_vAttribute2"
    float leafCardDirection[4] = {};  // "tree_vLeafCardDir"
};

void CopySwayParams(TreeSway* destination, const TreeSway& source);

// One of a model's material parameter lists: a count, then {name, value}
// entries; a value points at one float or four.
struct S_MATERIAL_PARAMETER_ENTRY {
    const char* name;
    float* value;
};
struct S_MATERIAL_PARAMETER_LIST {
    int32_t count;
    const S_MATERIAL_PARAMETER_ENTRY* entries;
};
// Writes the sway into every list of more than eight entries, each tree
// name at most once per list ("tree_fScale" gets 100). False without lists.
bool WriteMaterialParams(const TreeSway& sway, const S_MATERIAL_PARAMETER_LIST* lists, uint32_t listCount);

// One channel of the blend: a weight, calm and strong values of its
// attribute component(s), calm and strong phase speeds.
struct S_TREE_SWAY_BLEND_PARAMS {
    float strengthScale;  // 1.0 after construction
    float boxOffset;
    float heightOffset;
    float scale;          // 100.0 after construction
    // Channel 0 drives attribute 1 x and y.
    float weight0;
    float calm1x, strong1x, calm1y, strong1y;
    float calmSpeed0, strongSpeed0;
    // Channels 1-3 drive attribute 1 z, attribute 2 x and attribute 2 y.
    struct {
        float weight;
        float calm, strong;
        float calmSpeed, strongSpeed;
    } channel[3];
};
static_assert(sizeof(S_TREE_SWAY_BLEND_PARAMS) == 26 * sizeof(float), "26 floats");

class CTreeSwayBlend : public CResource {
public:
    // One reference; the engine context's allocator when null.
    static CTreeSwayBlend* Create(IMemoryAllocator* allocator);
    void Destroy() override;
    bool Init();
    void ResetState();
    void SetParams(const S_TREE_SWAY_BLEND_PARAMS& params) { m_params = params; }
    // One step after the wind's (or the pulse's) own update; its last dt.
    void UpdateFromWind(const CWind& wind, const S_TREE_BOUNDS* bounds);
    void UpdateFromPulse(const CWindPulse& pulse, const S_TREE_BOUNDS* bounds);
    void WrapPhases() { WrapTreePhases(m_phaseShift, m_accumulators, m_phases); }

    const S_TREE_SWAY_BLEND_PARAMS& GetParams() const { return m_params; }
    const float* GetWindDirection() const { return m_windDirection; }
    float GetWindPower() const { return m_windPower; }
    const float* GetPhases() const { return m_phases; }
    const float* GetAccumulators() const { return m_accumulators; }
    const float* GetAttribute1() const { return m_attribute1; }
    const float* GetAttribute2() const { return m_attribute2; }
    const float* GetLeafCardDirection() const { return m_leafCardDirection; }

private:
    explicit CTreeSwayBlend(IMemoryAllocator* allocator) : m_allocator(allocator) { Init(); }
    // The shared steps: e the blend factor, g the gain, dtScale the phase step.
    void Advance(float e, float g, float dtScale, const S_TREE_BOUNDS* bounds);

    IMemoryAllocator* m_allocator = nullptr;
    S_TREE_SWAY_BLEND_PARAMS m_params{};
    float m_windDirection[4] = {};
    float m_windPower = 0;
    float m_phaseShift = 0;
    float m_phases[4] = {};
    float m_accumulators[4] = {};
    float m_attribute1[4] = {};
    float m_attribute2[4] = {};
    float m_leafCardDirection[4] = {};
};

}  // namespace qmgl
