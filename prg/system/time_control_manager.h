// TimeControlManager: the process-wide scale of game time. The player's
// Finder slows the game to half speed and back; the in-game scene multiplies
// its time step by GetTimeScale.
//
// One instance, reached through System::SingletonPtr (built as {enabled,
// 1.0} on first use). Used from the update thread only.
#pragma once

class TimeControlManager {
public:
    static TimeControlManager* GetInstance();

    // The scale when scaling is enabled, else 1.0.
    float GetTimeScale() const { return m_scalingEnabled ? m_timeScale : 1.0f; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    void SetScalingEnabled(bool enabled) { m_scalingEnabled = enabled; }
    bool IsScalingEnabled() const { return m_scalingEnabled; }
    // Back to {enabled, 1.0}.
    void Reset();

private:
    bool m_scalingEnabled = true;
    float m_timeScale = 1.0f;
};
