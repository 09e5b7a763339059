// Game::Player::FinderTuning: the Finder's module-wide settings (curves of
// the distance and centring factors, shot multipliers, circle weights). Each
// has a getter and a setter; a new object holds the defaults. The angle
// tolerance is kept in radians, while its accessors speak degrees.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

struct CurvePoint {
    float at;
    float value;
};

class FinderTuning {
public:
    FinderTuning();
    // The settings every Finder reads.
    static FinderTuning& Get();

    float GetSpecialAngleToleranceDegrees() const;
    void SetSpecialAngleToleranceDegrees(float degrees);
    float GetSpecialAngleTolerance() const { return m_angleTolerance; }  // radians

    // Points 0..2 of the distance and centring curves.
    CurvePoint GetDistancePoint(int32_t i) const { return m_distance[Clamp(i)]; }
    void SetDistancePoint(int32_t i, CurvePoint point) { m_distance[Clamp(i)] = point; }
    CurvePoint GetCentringPoint(int32_t i) const { return m_centring[Clamp(i)]; }
    void SetCentringPoint(int32_t i, CurvePoint point) { m_centring[Clamp(i)] = point; }
    float GetAimDistanceOffset() const { return m_aimDistanceOffset; }
    void SetAimDistanceOffset(float value) { m_aimDistanceOffset = value; }
    float GetFragmentCircleWeight() const { return m_fragmentWeight; }
    void SetFragmentCircleWeight(float value) { m_fragmentWeight = value; }
    float GetSpecialFragmentCircleWeight() const { return m_specialFragmentWeight; }
    void SetSpecialFragmentCircleWeight(float value) { m_specialFragmentWeight = value; }
    float GetSpecialShotBonus() const { return m_specialBonus; }
    void SetSpecialShotBonus(float value) { m_specialBonus = value; }
    float GetFullLockBonus() const { return m_fullLockBonus; }
    void SetFullLockBonus(float value) { m_fullLockBonus = value; }
    float GetChainBonus() const { return m_chainBonus; }
    void SetChainBonus(float value) { m_chainBonus = value; }
    float GetChainStep() const { return m_chainStep; }
    void SetChainStep(float value) { m_chainStep = value; }
    int32_t GetChainStepsCounted() const { return m_chainSteps; }
    void SetChainStepsCounted(int32_t value) { m_chainSteps = value; }
    float GetCircleWeightFactor() const { return m_circleWeightFactor; }
    void SetCircleWeightFactor(float value) { m_circleWeightFactor = value; }
    bool GetGripDamageScores() const { return m_gripDamageScores; }
    void SetGripDamageScores(bool value) { m_gripDamageScores = value; }

private:
    static int32_t Clamp(int32_t i) { return i < 0 ? 0 : (i > 2 ? 2 : i); }

    float m_angleTolerance;  // radians; 20 degrees
    CurvePoint m_distance[3] = {{50.0f, 1.5f}, {200.0f, 1.0f}, {1300.0f, 0.5f}};
    CurvePoint m_centring[3] = {{1.0f, 1.0f}, {30.0f, 1.0f}, {225.0f, 0.8f}};
    float m_aimDistanceOffset = 0.2f;
    float m_fragmentWeight = 0.7f;
    float m_specialFragmentWeight = 1.2f;
    float m_specialBonus = 1.0f;
    float m_fullLockBonus = 1.0f;
    float m_chainBonus = 0.7f;
    float m_chainStep = -0.1f;
    int32_t m_chainSteps = 10;
    float m_circleWeightFactor = 0.0f;
    bool m_gripDamageScores = false;
};

}  // namespace Game::Player
