// The wind that sways a tree model: every update step gives a power and a
// direction. The power rests at the base value, rises in a gust towards a
// random target, holds it, falls back and waits a random interval before
// the next gust (calm -> rising -> holding -> falling -> calm). The direction
// blends towards a newly given one over a blend time and may swirl about the
// vertical axis by gradient noise over the elapsed time.
//
// A plain record embedded in its owner; its draws come from the process-wide
// gust generator (wind_random.h). Thread rules: the owner's update thread.
#pragma once
#include <cstdint>

namespace qmgl {

enum class WindState : int32_t {
    kCalm = 0,
    kRising = 1,
    kHolding = 2,
    kFalling = 3,
};

// The parameter block, set as a whole.
// The running part of a wind state: gust phase, timers, power and the
// direction blend's progress.
struct S_WIND_PHASE {
    float phase;
    float timer;
    float wait;
    float gustTarget;
    float power;
    float lastDt;
    float blendTime;
    float blendElapsed;
    float elapsed;
    int32_t state;
    float reserved;
};
static_assert(sizeof(S_WIND_PHASE) == 44, "a phase block is 44 bytes");

struct S_WIND_PARAMS {
    float powerCentre;     // gust targets lie in centre +- range / 2
    float powerRange;
    float riseTime;        // seconds
    float fallTime;
    float holdTime;
    float basePower;       // the power between gusts
    float intervalCentre;  // waits between gusts lie in centre +- range / 2
    float intervalRange;
};

class CWind {
public:
    CWind();
    // Clears the state as the constructor does; true.
    bool Init();

    // Copies the block; the base power is then kept below the lowest gust
    // target (centre - range / 2) and at 0 or above.
    void SetParams(const S_WIND_PARAMS& params);
    // Blends towards the normalised direction over `blendTime` seconds (at
    // once for 0 or less). A zero (or non-finite) direction is ignored.
    void SetDirection(const float direction[3], float blendTime);
    void SetCurrentDirection(const float direction[4]);
    // Takes the running state from a phase block (all zeros: a calm start).
    void CopyPhase(const S_WIND_PHASE& phase);
    void SetSwirlAmplitude(float amplitude) { m_swirlAmplitude = amplitude; }
    void SetSwirlFrequency(float frequency) { m_swirlFrequency = frequency; }

    // One step of dt seconds; *gustStarted (when given) is 1 when a gust
    // began in this step. Always true.
    bool Update(float dt, int32_t* gustStarted = nullptr);
    // The output direction from the current one (the swirl step alone).
    void ApplySwirl();

    float GetMaxPower() const { return m_params.powerCentre + m_params.powerRange * 0.5f; }
    float GetMinPower() const { return m_params.powerCentre - m_params.powerRange * 0.5f; }
    float GetPower() const { return m_power; }
    float GetPhase() const { return m_phase; }
    float GetTimer() const { return m_timer; }
    float GetWait() const { return m_wait; }
    float GetGustTarget() const { return m_gustTarget; }
    float GetElapsed() const { return m_elapsed; }
    float GetLastDt() const { return m_lastDt; }
    WindState GetState() const { return static_cast<WindState>(m_state); }
    const S_WIND_PARAMS& GetParams() const { return m_params; }
    const float* GetDirection() const { return m_output; }
    const float* GetCurrentDirection() const { return m_current; }
    const float* GetTargetDirection() const { return m_target; }

private:
    void Clear();
    // (sin(phase - pi/2) + 1) (target - base) / 2 + base.
    float GustPower() const;

    S_WIND_PARAMS m_params{0, 0, 0, 0, 0, 0, 0, 0};
    float m_phase = 0;
    float m_timer = 0;
    float m_wait = 0;
    float m_gustTarget = 0;
    float m_power = 0;
    float m_lastDt = 0;
    float m_blendTime = 0;
    float m_blendElapsed = 0;
    float m_elapsed = 0;
    float m_current[4] = {};
    float m_target[4] = {};
    float m_swirlAmplitude = 0;
    float m_swirlFrequency = 0;
    float m_output[4] = {};
    int32_t m_state = 0;
};

}  // namespace qmgl
