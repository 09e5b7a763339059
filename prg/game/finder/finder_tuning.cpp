#include "game/finder/finder_tuning.h"

#include <numbers>

namespace Game::Player {
namespace {

constexpr float kDefaultToleranceDegrees = 20.0f;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

}  // namespace

FinderTuning::FinderTuning() : m_angleTolerance(kDefaultToleranceDegrees * kRadiansPerDegree) {}

FinderTuning& FinderTuning::Get()
{
    static FinderTuning tuning;
    return tuning;
}

float FinderTuning::GetSpecialAngleToleranceDegrees() const
{
    return m_angleTolerance / kRadiansPerDegree;
}

void FinderTuning::SetSpecialAngleToleranceDegrees(float degrees)
{
    m_angleTolerance = degrees * kRadiansPerDegree;
}

}  // namespace Game::Player
